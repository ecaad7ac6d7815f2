/*
 * Takes the program from its arguments to its exit status. Options are settled first, so help,
 * version and usage errors are answered before any window system is needed; an Open action goes on
 * to the application object, the main window and the event loop. The status then passes through
 * endPagra(), which leaves the process at once if a reader thread is still running.
 */
#include "Entry.h"

#include "AccessibleTextRanges.h"
#include "Desktop.h"
#include "FileAccess.h"
#include "FileReader.h"
#include "MainWindow.h"
#include "Platform.h"
#include "ProgramOptions.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int runPagra(int argc, char **argv)
{
    ProgramOptions options = ParseProgramOptions(argc, argv);
    takeStandardInputWhenNothingNamed(options, descriptorKind(STDIN_FILENO));
    switch (options.action) {
    case ProgramOptions::Action::Help:
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    case ProgramOptions::Action::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case ProgramOptions::Action::Error:
        std::fputs(options.error.c_str(), stderr);
        return UsageErrorStatus;
    case ProgramOptions::Action::Open:
        break;
    }

    std::string why;
    if (!platform::CanOpenWindows(why)) {
        std::fprintf(stderr, "pagra: %s\n", why.c_str());
        return 1;
    }

    // The toolkit sees no arguments: every one of them is a file name.
    int qtArgc = 1;
    // QApplication keeps references to the count and the array, so both are locals that outlive
    // app.
    char *qtArgv[] = {argv[0], nullptr};
    platform::GuardWindowSystemStart(true);
    QApplication app(qtArgc, qtArgv);
    platform::GuardWindowSystemStart(false);
    platform::InitApplication(QStringLiteral("Pagra"), QString::fromLatin1(ProgramVersion()));
    platform::GuardAccessibleTextRanges();

    QtDesktop desktop;
    auto *window = new MainWindow(desktop);
    window->startWith(std::move(options.names), options.offset);
    window->show();
    app.exec();
    // Deleted here, while app and the desktop it was built on still exist.
    delete window;
    return 0;
}

int endPagra(int status)
{
    if (FileReader::runningThreads() > 0) {
        // Only the program's own output: a stream a stuck reader holds would
        // hold its flush too.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}
