// Memory does not grow with use: switching views and showing the About box
// over and over leave the heap as they found it, within a constant that
// does not grow with the count.

#include "AboutBox.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <malloc.h>

using testsupport::Files;

namespace {

// Heap in use, after giving free pages back so that the figure is the
// live allocations only.
qint64 heapInUse()
{
    malloc_trim(0);
    return qint64(mallinfo2().uordblks);
}

// Runs what is pending, deletions included.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// What a run may leave behind whatever its count: allocator slack and
// caches that fill once. A leak of even a few bytes per step exceeds it
// many times over at these counts.
constexpr qint64 Slack = 128 * 1024;

// Runs repeat(warmUp) to fill what fills once (fonts, glyphs, caches), then
// repeat(step) twice: the heap may grow by less than Slack over both.
void verifySteadyHeap(const char *what, const std::function<void(int)> &repeat, int warmUp, int step)
{
    repeat(warmUp);
    const qint64 before = heapInUse();
    repeat(step);
    const qint64 afterOne = heapInUse();
    repeat(step);
    const qint64 afterTwo = heapInUse();
    qInfo("heap in use: %lld before, %lld after %d %s, %lld after %d", before, afterOne, step, what, afterTwo, 2 * step);
    QVERIFY2(afterOne - before < Slack, qPrintable(QString::number(afterOne - before)));
    QVERIFY2(afterTwo - before < Slack, qPrintable(QString::number(afterTwo - before)));
}

} // namespace

class TestSteadyMemory : public QObject {
    Q_OBJECT

private:
    Files files;

private slots:
    void initTestCase()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's allocator keeps its own books: mallinfo2() does not
        // see the heap it hands out, so there is nothing to measure here.
        QSKIP("heap figures are not available under AddressSanitizer");
#endif
        testsupport::initApplication();
    }

    void viewSwitches()
    {
        MainWindow *form = testsupport::newMainWindow();
        ViewerWindow *w = testsupport::openAndActivate(form, files.pattern("switch", 1000));
        QVERIFY(w);
        auto switchViews = [&](int count) {
            for (int i = 0; i < count; ++i) {
                w->toggleView();
                settle(); // painted, so the style has drawn the scroll bars
            }
        };
        verifySteadyHeap("switches", switchViews, 200, 10000);
        delete form;
    }

    void aboutBoxShowings()
    {
        MainWindow *form = testsupport::newMainWindow();
        auto show = [&](int count) {
            for (int i = 0; i < count; ++i) {
                QTimer::singleShot(0, form, [] {
                    if (auto *box = qobject_cast<AboutBox *>(QApplication::activeModalWidget()))
                        box->accept();
                });
                form->showAbout();
                settle();
            }
        };
        verifySteadyHeap("showings", show, 20, 500);
        delete form;
    }
};

QTEST_MAIN(TestSteadyMemory)
#include "tst_steadymemory.moc"
