// Actions that arrive while another is still running. Searches over a long
// file while two timers and the events they post, from a fixed seed, page,
// jump, switch views, open files, find again and close windows one by one
// and all at once in the middle of them. Nothing may crash or leak a descriptor, every offset
// reported must be a true match, and every page left on screen must be the
// file's bytes. A window closed while its activation is being reported, and
// a close while the command line's names open, end cleanly.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"

#include <QComboBox>
#include <QTabBar>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

using testsupport::Files;
using testsupport::MessageCatcher;

namespace {

const QByteArray Needle = QByteArrayLiteral("needle:7f3a");

} // namespace

class TestReentrancy : public QObject {
    Q_OBJECT

private:
    Files files;

    static QByteArray readAt(int fd, qint64 offset, int count)
    {
        QByteArray b(count, '\0');
        const ssize_t got = ::pread(fd, b.data(), static_cast<size_t>(count), static_cast<off_t>(offset));
        b.resize(got > 0 ? static_cast<int>(got) : 0);
        return b;
    }

private slots:
    void initTestCase() { testsupport::initApplication(); }

    void searchesUnderFire()
    {
        // 24 MB of the usual pattern with the text planted in a few places,
        // one of them across a block boundary, one in the first MiB, which a
        // search reaches before the next action even where it runs slowly
        // (under valgrind).
        const qint64 size = 24 << 20;
        const QByteArray big = files.pattern("big", size);
        {
            QFile f(QFile::decodeName(big));
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (qint64 at : {qint64(100 << 10) + 7, qint64(3 << 20) + 380, qint64(11 << 20) + 5,
                              qint64(17 << 20) + 200, size - 100}) {
                QVERIFY(f.seek(at));
                QCOMPARE(f.write(Needle), qint64(Needle.size()));
            }
        }
        const QByteArray small = files.pattern("small", 5000);
        const int bigFd = ::open(big.constData(), O_RDONLY | O_CLOEXEC);
        const int smallFd = ::open(small.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(bigFd >= 0 && smallFd >= 0);

        MainWindow *form = testsupport::newMainWindow();
        const int descriptors = testsupport::openDescriptors();
        form->setLastSearchText(Needle);
        MessageCatcher catcher;

        std::mt19937 random(20241215);
        auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto anyWindow = [&]() -> ViewerWindow * {
            const int n = form->viewerCount();
            return n ? form->viewer(pick(n)) : nullptr;
        };

        const int steps = qEnvironmentVariableIntValue("PAGRA_REENTRANCY_STEPS") > 0
            ? qEnvironmentVariableIntValue("PAGRA_REENTRANCY_STEPS")
            : 3000;
        int step = 0;
        int nested = 0;
        int searches = 0;
        int posted = 0;
        std::array<int, 13> counts{};
        QObject poster;
        int depth = 0;
        int inside = 0; // actions run while another was running
        std::function<void()> act = [&] {
            if (step >= steps)
                return;
            ++step;
            inside += depth > 0 ? 1 : 0;
            ++depth;
            const auto leave = qScopeGuard([&depth] { --depth; });
            // One action in four posts another, which runs wherever events
            // run next: often inside this action's own search, rebuild or
            // Close All.
            if (pick(4) == 0) {
                ++posted;
                QMetaObject::invokeMethod(&poster, [&act] { act(); }, Qt::QueuedConnection);
            }
            const int action = pick(100) < 2 ? 8 : pick(13);
            ++counts[static_cast<size_t>(action)];
            switch (action) {
            case 0:
                form->pageDown(); // Page Down
                break;
            case 1:
                form->pageUp(); // Page Up
                break;
            case 2:
                if (ViewerWindow *w = anyWindow())
                    w->goToPosition(static_cast<qint64>(random() % static_cast<unsigned>(size + 1)));
                break;
            case 3:
                form->toggleView();
                break;
            case 4:
            case 5:
                if (form->viewerCount() < 8)
                    testsupport::openSettled(form, action == 4 ? big : small);
                break;
            case 6:
                form->mdiArea()->closeActiveSubWindow();
                break;
            case 7:
                if (ViewerWindow *w = anyWindow())
                    w->close();
                break;
            case 8:
                form->closeAll();
                break;
            case 9:
                // Find Again while another search runs, not too deep.
                if (nested < 2) {
                    ++nested;
                    ++searches;
                    form->findAgain();
                    --nested;
                }
                break;
            case 10:
                form->stopSearch();
                break;
            case 11:
                if (ViewerWindow *w = anyWindow())
                    form->mdiArea()->setActiveSubWindow(w);
                break;
            case 12:
                if (form->fileList()->count() > 0) {
                    form->fileList()->setCurrentIndex(pick(form->fileList()->count()));
                    emit form->fileList()->activated(form->fileList()->currentIndex());
                }
                break;
            }
        };
        // Two timers besides the posted actions, so that one timer's action
        // runs inside the other's.
        QTimer fire;
        fire.setInterval(0);
        connect(&fire, &QTimer::timeout, act);
        QTimer second;
        second.setInterval(1);
        connect(&second, &QTimer::timeout, act);
        fire.start();
        second.start();

        QElapsedTimer clock;
        clock.start();
        while (step < steps) {
            if (ViewerWindow *w = form->activeViewer()) {
                ++searches;
                w->find(Needle);
            } else {
                testsupport::openSettled(form, big);
            }
            QCoreApplication::processEvents();
        }
        fire.stop();
        second.stop();
        const qint64 elapsed = clock.elapsed();

        // Every offset reported is where the text stands in the long file.
        int found = 0;
        for (const QString &message : catcher.messages()) {
            if (message == QLatin1String("Not found"))
                continue;
            QVERIFY2(message.startsWith(QLatin1String("Found at: ")), qPrintable(message));
            bool ok = false;
            const qint64 offset = message.mid(10).toLongLong(&ok);
            QVERIFY(ok);
            QCOMPARE(readAt(bigFd, offset, Needle.size()), Needle);
            ++found;
        }
        qInfo("%d steps in %lld ms, %d of them posted, %d inside another: %d searches, %d reports, %d of them "
              "found; actions %d %d %d %d %d %d %d %d %d %d %d %d %d",
              step, elapsed, posted, inside, searches, int(catcher.messages().size()), found, counts[0], counts[1], counts[2],
              counts[3], counts[4], counts[5], counts[6], counts[7], counts[8], counts[9], counts[10], counts[11],
              counts[12]);
        QVERIFY(found > 0);
        QVERIFY(posted > 0);
        QVERIFY(inside > 0);

        // The pages left on screen are the files' bytes.
        QVERIFY(testsupport::settle(form));
        for (int i = 0; i < form->viewerCount(); ++i) {
            ViewerWindow *w = form->viewer(i);
            QVERIFY(w && w->reader() && w->reader()->isOpen());
            if (w->isTextMode())
                continue;
            const int fd = w->caption() == big ? bigFd : smallFd;
            QCOMPARE(testsupport::shownBytes(w), readAt(fd, w->blockOffset(), 384));
        }

        form->closeAll();
        QTRY_VERIFY(form->findChildren<ViewerWindow *>().isEmpty());
        // The readers close their files on their own threads.
        QTRY_COMPARE(testsupport::openDescriptors(), descriptors);
        delete form;
        ::close(bigFd);
        ::close(smallFd);
    }

    // A window closed while its activation is being reported: answering the
    // activation runs no pending events, so the close waits for the event
    // loop and the other window takes over (before, the window was freed
    // while the area was still activating it).
    void closeDuringActivation()
    {
        MainWindow *form = testsupport::newMainWindow();
        QPointer<ViewerWindow> a = testsupport::openSettled(form, files.pattern("first", 1000));
        QPointer<ViewerWindow> b = testsupport::openSettled(form, files.pattern("second", 500));
        QTRY_COMPARE(form->activeViewer(), b.data());
        QTimer::singleShot(0, a, [a] { a->close(); });
        form->mdiArea()->setActiveSubWindow(a);
        QCOMPARE(form->activeViewer(), a.data());
        QTRY_VERIFY(!a);
        QVERIFY(b);
        QCOMPARE(form->viewerCount(), 1);
        QTRY_COMPARE(form->activeViewer(), b.data());
        QCOMPARE(form->fileList()->count(), 1);
        QCOMPARE(form->fileTabs()->count(), 1);
        QCOMPARE(form->panelText(3), QStringLiteral("500"));
        delete form;
    }

    // A choice in the file list or the tabs closes a window meanwhile: the
    // choice is answered without running pending events, and the list
    // follows the windows left.
    void closeDuringChoice_data()
    {
        QTest::addColumn<bool>("fromTabs");
        QTest::newRow("list") << false;
        QTest::newRow("tabs") << true;
    }

    void closeDuringChoice()
    {
        QFETCH(bool, fromTabs);
        MainWindow *form = testsupport::newMainWindow();
        QPointer<ViewerWindow> a = testsupport::openSettled(form, files.pattern("first", 1000));
        QPointer<ViewerWindow> b = testsupport::openSettled(form, files.pattern("second", 500));
        QTRY_COMPARE(form->activeViewer(), b.data());
        QCOMPARE(form->fileList()->count(), 2);
        QTimer::singleShot(0, b, [b] { b->close(); });
        if (fromTabs) {
            form->fileTabs()->setCurrentIndex(1);
        } else {
            form->fileList()->setCurrentIndex(1);
            emit form->fileList()->activated(1);
        }
        QCOMPARE(form->activeViewer(), a.data());
        QTRY_VERIFY(!b);
        QTRY_COMPARE(form->fileList()->count(), 1);
        QCOMPARE(form->fileTabs()->count(), 1);
        QCOMPARE(form->activeViewer(), a.data());
        QCOMPARE(form->panelText(3), QStringLiteral("1000"));
        delete form;
    }

    // Many names on the command line: the main window is on screen before
    // the first opens, they open one at a time from the event loop, and a
    // close meanwhile ends the opening there (before, every name opened
    // inside the window's show, and the window came only after the last).
    void closeWhileCommandLineOpens()
    {
        const QByteArray name = files.pattern("named", 700);
        const int count = 1500;
        auto *form = new MainWindow(testsupport::desktop());
        form->startWith(std::vector<std::string>(count, name.toStdString()));
        form->show();
        QCOMPARE(form->viewerCount(), 0);
        QCOMPARE(form->pendingFileCount(), count);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->pendingFileCount() > 0);
        QTRY_VERIFY(form->viewerCount() > 0);
        QTimer::singleShot(0, form, &QWidget::close);
        QTRY_VERIFY(!form->isVisible());
        QCOMPARE(form->pendingFileCount(), 0);
        const int opened = form->viewerCount();
        QVERIFY2(opened < count, qPrintable(QString::number(opened)));
        // Nothing queued opens more.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(form->viewerCount(), opened);
        delete form;
    }
};

QTEST_MAIN(TestReentrancy)
#include "tst_reentrancy.moc"
