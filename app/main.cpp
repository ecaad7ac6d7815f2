#include "Entry.h"
#include "FileReader.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const int status = runPagra(argc, argv);
    // A reader still stuck in a read of a slow or dead disk is not waited
    // for, nor is anything torn down under it.
    if (FileReader::runningThreads() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
