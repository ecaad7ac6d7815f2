/*
 * Hands the run's status to endPagra(), whose result the process returns.
 */
#include "Entry.h"

int main(int argc, char **argv) { return endPagra(runPagra(argc, argv)); }
