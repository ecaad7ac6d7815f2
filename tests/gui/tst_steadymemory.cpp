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
        // The first switches fill what fills once (fonts, glyphs, caches).
        switchViews(200);
        const qint64 before = heapInUse();
        switchViews(10000);
        const qint64 after10k = heapInUse();
        switchViews(10000);
        const qint64 after20k = heapInUse();
        qInfo("heap in use: %lld before, %lld after 10,000 switches, %lld after 20,000", before, after10k, after20k);
        QVERIFY2(after10k - before < Slack, qPrintable(QString::number(after10k - before)));
        QVERIFY2(after20k - before < Slack, qPrintable(QString::number(after20k - before)));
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
        show(20);
        const qint64 before = heapInUse();
        show(500);
        const qint64 after500 = heapInUse();
        show(500);
        const qint64 after1000 = heapInUse();
        qInfo("heap in use: %lld before, %lld after 500 showings, %lld after 1,000", before, after500, after1000);
        QVERIFY2(after500 - before < Slack, qPrintable(QString::number(after500 - before)));
        QVERIFY2(after1000 - before < Slack, qPrintable(QString::number(after1000 - before)));
        delete form;
    }
};

QTEST_MAIN(TestSteadyMemory)
#include "tst_steadymemory.moc"
