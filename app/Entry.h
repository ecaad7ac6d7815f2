#pragma once
// The program's entry: options, the file names, the main window and the
// event loop. Returns the exit status.

int runPagra(int argc, char **argv);
