// Runs the program's entry as `pagra` does and, once start-up is over,
// prints what it opened and quits. Names are printed in hex, so that any
// byte of a file name comes back intact:
//   about                      the About box came up (answered at once)
//   window <name> <caption> <offset>
//                              one line per viewer window, oldest first;
//                              <name> is the reader's file name or "-",
//                              <offset> where its current block starts
//   size <bytes> <block>       after each window line: the size it knows
//                              and the bytes of its block, in hex
//   active <n>                 the active window's line, from 0
//   entries <name>,<name>...   the items of the file list, in order
//   hint <text>                the hint panel's text, in hex
// With PAGRA_PROBE_HINT=TEXT start-up lasts until the hint panel's text
// starts with TEXT, and with PAGRA_PROBE_SIZE=N until the window on standard
// input knows its file as N bytes long (while it may still be arriving).
// With PAGRA_PROBE_CLOSE set it closes the main window instead, as soon as
// the window is on screen, and prints
//   shown <windows> <names>    the viewer windows open and the names still
//                              to open when it came on screen
//   ended                      once the program's entry has returned
// With PAGRA_PROBE_EXIT_WHEN=PATH it runs the Exit command once the file
// PATH exists, whatever the windows are doing, and prints "ended" as above.

#include "AboutBox.h"
#include "Entry.h"
#include "MainWindow.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

MainWindow *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<MainWindow *>(w))
            return main;
    return nullptr;
}

void report(MainWindow *main)
{
    const QList<QMdiSubWindow *> windows = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    int active = -1;
    for (int i = 0; i < windows.size(); ++i) {
        auto *child = qobject_cast<ViewerWindow *>(windows.at(i));
        if (!child)
            continue;
        const QByteArray name = child->reader() ? QByteArray::fromStdString(child->reader()->fileName()).toHex() : "-";
        std::printf("window %s %s %lld\n", name.constData(), child->caption().toHex().constData(),
            static_cast<long long>(child->blockOffset()));
        const FileState *file = child->reader();
        const QByteArray block
            = file ? QByteArray(reinterpret_cast<const char *>(file->data()), file->bytesRead()) : "";
        std::printf("size %lld %s\n", static_cast<long long>(file ? file->fileSize() : 0), block.toHex().constData());
        if (child == main->activeViewer())
            active = i;
    }
    std::printf("active %d\n", active);
    QByteArrayList entries;
    for (int i = 0; i < main->fileList()->count(); ++i)
        entries.append(main->fileList()->itemData(i).toByteArray().toHex());
    std::printf("entries %s\n", entries.join(',').constData());
    std::printf("hint %s\n", main->panelText(0).toUtf8().toHex().constData());
    std::fflush(stdout);
}

// Whether the window on standard input knows its file as PAGRA_PROBE_SIZE
// bytes long.
bool standardInputSize(MainWindow *main)
{
    for (int i = 0; i < main->viewerCount(); ++i) {
        const ViewerWindow *v = main->viewer(i);
        if (v->caption() == "(standard input)" && v->reader())
            return v->reader()->fileSize() == qEnvironmentVariableIntValue("PAGRA_PROBE_SIZE");
    }
    return false;
}

// Closes the main window the first time it is found on screen.
void closeWhenShown()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        MainWindow *main = mainWindow();
        if (!main || !main->isVisible() || !main->windowHandle() || !main->windowHandle()->isExposed())
            return;
        timer->stop();
        std::printf("shown %d %d\n", main->viewerCount(), main->pendingFileCount());
        std::fflush(stdout);
        main->close();
    });
    timer->start();
}

// Exits as a person does from the File menu, when the test says so.
void exitWhenTold(const QString &signalFile)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, signalFile] {
        MainWindow *main = mainWindow();
        if (!main || !QFile::exists(signalFile))
            return;
        timer->stop();
        main->controls().exit->trigger();
    });
    timer->start();
}

bool reportsEnd()
{
    return qEnvironmentVariableIsSet("PAGRA_PROBE_CLOSE") || qEnvironmentVariableIsSet("PAGRA_PROBE_EXIT_WHEN");
}

void watchStartUp()
{
    if (qEnvironmentVariableIsSet("PAGRA_PROBE_CLOSE")) {
        closeWhenShown();
        return;
    }
    if (qEnvironmentVariableIsSet("PAGRA_PROBE_EXIT_WHEN")) {
        exitWhenTold(qEnvironmentVariable("PAGRA_PROBE_EXIT_WHEN"));
        return;
    }
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto *about = qobject_cast<AboutBox *>(QApplication::activeModalWidget())) {
            if (about->isVisible()) {
                std::puts("about");
                about->okButton()->click();
            }
            return;
        }
        // Start-up is over once the main window shows, the names are used up
        // and each window shows its first page.
        MainWindow *main = mainWindow();
        if (!main || !main->isVisible() || main->pendingFileCount() > 0)
            return;
        for (int i = 0; i < main->viewerCount(); ++i)
            if (main->viewer(i)->isReading())
                return;
        if (!main->panelText(0).startsWith(qEnvironmentVariable("PAGRA_PROBE_HINT")))
            return;
        if (qEnvironmentVariableIsSet("PAGRA_PROBE_SIZE") && !standardInputSize(main))
            return;
        timer->stop();
        report(main);
        QCoreApplication::exit(0);
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchStartUp)

int main(int argc, char **argv)
{
    const int status = runPagra(argc, argv);
    if (reportsEnd()) {
        std::puts("ended");
        std::fflush(stdout);
    }
    return endPagra(status);
}
