// The mouse wheel over a viewer window: over the hex page each notch is one
// block down or up, a touchpad's small deltas summed into notches, refused
// silently at either end; over the text the wheel scrolls, and at the
// text's end the next notch pages.

#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <vector>

using testsupport::Files;
using Deltas = std::vector<int>;
Q_DECLARE_METATYPE(Deltas)

namespace {

// One wheel event of that angle delta (positive: turned away from the
// user), in the middle of target; returns once the block it asked for in
// target's viewer window has arrived.
void turn(QWidget *target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QWidget *viewer = target;
    while (viewer && !qobject_cast<ViewerWindow *>(viewer))
        viewer = viewer->parentWidget();
    QApplication::sendEvent(target, &event);
    if (viewer)
        testsupport::settle(static_cast<ViewerWindow *>(viewer));
}

} // namespace

class TestWheel : public QObject {
    Q_OBJECT

    MainWindow *form = nullptr;
    Files files;

private slots:
    void initTestCase() { testsupport::initApplication(); }
    void init() { form = testsupport::newMainWindow(); }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void hexPage_data()
    {
        QTest::addColumn<int>("startBlock");
        QTest::addColumn<Deltas>("deltas");
        QTest::addColumn<int>("block"); // where the window stands after

        // A file of 1000 bytes: blocks 0, 1 and 2.
        QTest::newRow("one notch down") << 0 << Deltas{-120} << 1;
        QTest::newRow("one notch up") << 2 << Deltas{120} << 1;
        QTest::newRow("notch by notch to the end") << 0 << Deltas{-120, -120} << 2;
        QTest::newRow("two notches in one event") << 0 << Deltas{-240} << 2;
        QTest::newRow("past the end: refused") << 1 << Deltas{-120, -120, -120} << 2;
        QTest::newRow("many notches at once past the end") << 0 << Deltas{-1200} << 2;
        QTest::newRow("up at the first block: refused") << 0 << Deltas{120, 120} << 0;
        QTest::newRow("touchpad: eight deltas of 15") << 0 << Deltas{-15, -15, -15, -15, -15, -15, -15, -15} << 1;
        QTest::newRow("touchpad: less than a notch") << 0 << Deltas{-40, -40, -39} << 0;
        QTest::newRow("turned back before a notch") << 0 << Deltas{-100, 50, -100} << 0;
    }

    void hexPage()
    {
        QFETCH(int, startBlock);
        QFETCH(Deltas, deltas);
        QFETCH(int, block);
        ViewerWindow *w = testsupport::openAndActivate(form, files.pattern("thousand", 1000));
        QVERIFY(w->goToBlock(startBlock));
        QVERIFY(testsupport::settle(w));
        const int beeps = testsupport::desktop().beeps();
        for (int d : deltas)
            turn(w->hexPage(), d);
        QCOMPARE(w->reader()->blockIndex(), block);
        QByteArray expected;
        for (qint64 i = block * 384; i < qMin<qint64>(1000, (block + 1) * 384); ++i)
            expected += testsupport::patternByte(i);
        QCOMPARE(testsupport::shownBytes(w), expected);
        QCOMPARE(form->panelText(2), QString::number(block * 384));
        QCOMPARE(testsupport::desktop().beeps(), beeps); // refusals are silent
    }

    // A sideways turn, or one with Ctrl held, does not page.
    void otherTurnsDoNotPage()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.pattern("thousand", 1000));
        const QPointF at(10, 10);
        QWheelEvent sideways(at, w->hexPage()->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->hexPage(), &sideways);
        turn(w->hexPage(), -120, Qt::ControlModifier);
        QCOMPARE(w->reader()->blockIndex(), 0);
    }

    // The text scrolls first; only a notch at its end pages, and turning
    // back up from the next block's top shows the block before from its end.
    void textPage()
    {
        // Short lines: a block's text is much taller than the view.
        QByteArray data;
        while (data.size() < 3 * 384)
            data += "ab\n";
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("lines", data));
        w->setTextMode(true);
        QScrollBar *bar = w->textPage()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QWidget *viewport = w->textPage()->viewport();

        turn(viewport, -120);
        QVERIFY(bar->value() > 0);
        QCOMPARE(w->reader()->blockIndex(), 0);
        int turns = 0;
        while (bar->value() < bar->maximum() && turns++ < 1000)
            turn(viewport, -120);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(w->reader()->blockIndex(), 0); // reaching the end does not page

        turn(viewport, -120);
        QCOMPARE(w->reader()->blockIndex(), 1);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(form->panelText(2), QStringLiteral("384"));

        turn(viewport, 120);
        QCOMPARE(w->reader()->blockIndex(), 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(bar->maximum() > 0);

        // At the top of block 0 a turn up is refused, silently.
        bar->setValue(0);
        const int beeps = testsupport::desktop().beeps();
        turn(viewport, 120);
        QCOMPARE(w->reader()->blockIndex(), 0);
        QCOMPARE(testsupport::desktop().beeps(), beeps);
    }

    // Text that fits the view cannot scroll: each notch pages.
    void shortTextPages()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("words", QByteArray(1000, 'x')));
        w->setTextMode(true);
        turn(w->textPage()->viewport(), -120);
        QCOMPARE(w->reader()->blockIndex(), 1);
        turn(w->textPage()->viewport(), -240);
        QCOMPARE(w->reader()->blockIndex(), 2);
    }
};

QTEST_MAIN(TestWheel)
#include "tst_wheel.moc"
