// Runs the program's entry as `pagra` does and, once start-up is over,
// prints what it opened and quits. Names are printed in hex, so that any
// byte of a file name comes back intact:
//   about                      the About box came up (answered at once)
//   window <name> <caption>    one line per viewer window, oldest first;
//                              <name> is the reader's file name or "-"
//   active <n>                 the active window's line, from 0
//   entries <name>,<name>...   the items of the file list, in order

#include "ChildWin.h"
#include "Main.h"
#include "about.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void report()
{
    const QList<QMdiSubWindow *> windows = MainForm->MDIArea()->subWindowList(QMdiArea::CreationOrder);
    int active = -1;
    for (int i = 0; i < windows.size(); ++i) {
        auto *child = qobject_cast<TMDIChild *>(windows.at(i));
        if (!child)
            continue;
        const QByteArray name = child->Reader ? QByteArray::fromStdString(child->Reader->fileName).toHex() : "-";
        std::printf("window %s %s\n", name.constData(), child->Caption().toHex().constData());
        if (child == MainForm->ActiveMDIChild())
            active = i;
    }
    std::printf("active %d\n", active);
    QByteArrayList entries;
    for (int i = 0; i < MainForm->lfichs->count(); ++i)
        entries.append(MainForm->lfichs->itemData(i).toByteArray().toHex());
    std::printf("entries %s\n", entries.join(',').constData());
    std::fflush(stdout);
}

void watchStartUp()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto *about = qobject_cast<TAboutBox *>(QApplication::activeModalWidget())) {
            if (about->isVisible()) {
                std::puts("about");
                about->OKButton->click();
            }
            return;
        }
        // Start-up is over once the main window shows and the names are used up.
        if (!MainForm || !MainForm->isVisible() || !CommandLineFiles.empty())
            return;
        timer->stop();
        report();
        QCoreApplication::exit(0);
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchStartUp)

int main(int argc, char **argv) { return PagraMain(argc, argv); }
