// More windows than the process may hold descriptors: the windows past
// the limit show their file as one that cannot be opened, events keep
// running, and closing them all gives every descriptor back.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <string>
#include <vector>

using testsupport::Files;

namespace {
// The descriptor limit the test runs under: low, so that going past it takes
// a few hundred windows rather than thousands (each window opened costs the
// toolkit's window area more the more windows it holds, and the sanitizers
// slow it further).
constexpr int Limit = 256;
// What opening files leaves to the toolkit, as the block reader keeps it.
constexpr int Reserved = 64;
} // namespace

class TestManyWindows : public QObject {
    Q_OBJECT

private:
    Files files;
    rlimit oldLimit{};

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &oldLimit) == 0);
        rlimit limit = oldLimit;
        limit.rlim_cur = Limit;
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
    }

    void cleanupTestCase() { ::setrlimit(RLIMIT_NOFILE, &oldLimit); }

    void windowsPastTheDescriptorLimit()
    {
        const int count = qEnvironmentVariableIntValue("PAGRA_MANY_WINDOWS") > 0
            ? qEnvironmentVariableIntValue("PAGRA_MANY_WINDOWS")
            : Limit + Limit / 2;
        const QByteArray name = files.pattern("shared", 1000);
        // Opened as names from the command line are, one at a time from the
        // event loop.
        auto *form = new MainWindow(testsupport::desktop());
        form->startWith(std::vector<std::string>(static_cast<size_t>(count), name.toStdString()));

        // A timer that must keep firing while the windows open.
        int ticks = 0;
        int ticksWhileOpening = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, [&ticks, &ticksWhileOpening, form] {
            ++ticks;
            if (form->viewerCount() > 0 && form->pendingFileCount() > 0)
                ++ticksWhileOpening;
        });
        ticker.start();

        QElapsedTimer clock;
        clock.start();
        form->show();
        const int descriptors = testsupport::openDescriptors(); // none of the files open yet
        QCOMPARE(form->pendingFileCount(), count);
        QTRY_COMPARE_WITH_TIMEOUT(form->pendingFileCount(), 0, 600000);
        const qint64 openMs = clock.elapsed();
        int opened = 0;
        int notOpen = 0;
        const QList<QMdiSubWindow *> windows = form->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow *window : windows) {
            auto *w = qobject_cast<ViewerWindow *>(window);
            QVERIFY(w);
            testsupport::settle(w);
            QCOMPARE(w->caption(), name);
            QVERIFY(w->reader());
            if (!w->reader()->isOpen()) {
                ++notOpen;
                // Once the descriptors are gone, a window shows the file as
                // one that cannot be opened.
                QCOMPARE(w->reader()->fileSize(), qint64(0));
                QCOMPARE(w->reader()->bytesRead(), 0);
                QVERIFY(w->hexPage());
                QCOMPARE(w->hexPage()->lineCount(), 0);
                QVERIFY(!w->pageDown());
                QVERIFY(!w->goToPosition(500));
            } else {
                ++opened;
                QCOMPARE(w->reader()->fileSize(), qint64(1000));
                QCOMPARE(w->hexPage()->lineCount(), 24);
            }
        }
        qInfo("opened %d windows in %lld ms: %d with the file open, %d past the descriptor limit", count,
              openMs, opened, notOpen);
        QCOMPARE(form->viewerCount(), count);
        QCOMPARE(form->fileList()->count(), count);
        QCOMPARE(form->fileTabs()->count(), count);
        QVERIFY(opened > Limit - 2 * Reserved);
        if (count > Limit)
            QVERIFY(notOpen >= count - Limit);
        QVERIFY(ticksWhileOpening > 0);
        // Descriptors are left for the toolkit and for anything else: one is
        // needed here to list them.
        const int inUse = testsupport::openDescriptors();
        QVERIFY(inUse > opened);
        QVERIFY(inUse < Limit);

        // Still responsive: a key goes to the active window.
        ViewerWindow *active = form->activeViewer();
        QVERIFY(active);
        QVERIFY(!active->isTextMode());
        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(active->isTextMode());
        const int ticksBefore = ticks;
        QTRY_VERIFY(ticks > ticksBefore);

        clock.restart();
        form->closeAll();
        qInfo("closed them all in %lld ms", clock.elapsed());
        QTRY_COMPARE(form->viewerCount(), 0);
        QTRY_VERIFY(form->findChildren<ViewerWindow *>().isEmpty());
        QCOMPARE(form->fileList()->count(), 0);
        QCOMPARE(form->fileTabs()->count(), 0);
        QTRY_COMPARE(testsupport::openDescriptors(), descriptors); // closed by the readers' threads
        delete form;
    }
};

QTEST_MAIN(TestManyWindows)
#include "tst_manywindows.moc"
