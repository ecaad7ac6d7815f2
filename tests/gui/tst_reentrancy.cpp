// Searches over a long file while a timer, from a fixed seed, pages, jumps,
// switches views, opens files, finds again and closes windows one by one and
// all at once in the middle of them. Nothing may crash or leak a descriptor,
// every offset reported must be a true match, and every page left on screen
// must be the file's bytes.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "PageViews.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <random>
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
        std::array<int, 13> counts{};
        QTimer fire;
        fire.setInterval(0);
        connect(&fire, &QTimer::timeout, [&] {
            if (step >= steps)
                return;
            ++step;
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
                    form->openFile(action == 4 ? big : small);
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
        });
        fire.start();

        QElapsedTimer clock;
        clock.start();
        while (step < steps) {
            QVERIFY2(clock.elapsed() < 300000, "the run did not end");
            if (ViewerWindow *w = form->activeViewer()) {
                ++searches;
                w->find(Needle);
            } else {
                form->openFile(big);
            }
            QCoreApplication::processEvents();
        }
        fire.stop();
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
        qInfo("%d steps in %lld ms: %d searches, %d reports, %d of them found; actions %d %d %d %d %d %d %d %d %d %d %d %d %d",
              step, elapsed, searches, int(catcher.messages().size()), found, counts[0], counts[1], counts[2],
              counts[3], counts[4], counts[5], counts[6], counts[7], counts[8], counts[9], counts[10], counts[11],
              counts[12]);
        QVERIFY(found > 0);

        // The pages left on screen are the files' bytes.
        QCoreApplication::processEvents();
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
        QCOMPARE(testsupport::openDescriptors(), descriptors);
        delete form;
        ::close(bigFd);
        ::close(smallFd);
    }
};

QTEST_MAIN(TestReentrancy)
#include "tst_reentrancy.moc"
