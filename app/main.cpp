#include "Entry.h"

int main(int argc, char **argv) { return runPagra(argc, argv); }
