#pragma once
// The program's entry: options, the file names, the main window and the
// event loop. Returns the exit status.

int runPagra(int argc, char **argv);

// Ends the process with status once runPagra() has returned. A reader still
// stuck in a read of a slow or dead disk is not waited for, nor is anything
// torn down under it (the exit handlers are skipped then). Returns status
// when nothing is left running, for main() to return.
int endPagra(int status);
