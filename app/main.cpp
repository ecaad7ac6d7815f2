#include "Main.h"

int main(int argc, char **argv) { return PagraMain(argc, argv); }
