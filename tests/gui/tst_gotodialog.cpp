// The go-to dialog: which entries it accepts, refuses with a beep, or takes
// as a cancel; its keys and buttons; and the Go to command (Ctrl+G) that
// jumps to the block of the accepted position, on files beyond 4 GiB too.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindowTest.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "GoToDialog.h"
#include "Platform.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testsupport::patternByte;

namespace {

// How the user ends the dialog after typing.
using testsupport::Finish;

// What happened in the dialog.
struct Outcome {
    bool shown = false;
    bool startedEmpty = false;
    bool editHadFocus = false;
    int beeps = 0;            // beeps caused by finishing
    bool stayedOpen = false;  // still open after finishing
    QString textAfter;        // the edit's text then
};

// Answers the next go-to dialog: types text, finishes it as asked and, if it
// is still open afterwards, presses Esc.
void answerNext(const QString &text, Finish finish, Outcome &out)
{
    testsupport::onNextModal([text, finish, &out](QWidget *w) {
        auto *d = qobject_cast<GoToDialog *>(w);
        if (!d)
            return;
        out.shown = true;
        // Focus is given once the dialog is active, which can take a while
        // on a busy machine.
        (void)QTest::qWaitForWindowActive(d); // the checks below say what went wrong
        out.startedEmpty = d->edit()->text().isEmpty();
        out.editHadFocus = QApplication::focusWidget() == d->edit();
        QTest::keyClicks(d->edit(), text);
        const int before = testsupport::desktop().beeps();
        testsupport::finishDialog(d, d->edit(), d->acceptButton(), d->cancelButton(), finish);
        out.beeps = testsupport::desktop().beeps() - before;
        out.stayedOpen = d->isVisible();
        out.textAfter = d->edit()->text();
        if (d->isVisible())
            QTest::keyClick(d->edit(), Qt::Key_Escape);
    });
}

int64_t runDialog(int64_t maxPosition, const QString &text, Finish finish, Outcome &out)
{
    GoToDialog dialog(testsupport::desktop(), nullptr, maxPosition);
    answerNext(text, finish, out);
    return dialog.ask();
}

} // namespace


class TestGotoDialog : public MainWindowTest {
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<qint64>("maxPosition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("result"); // -1 also after a refused entry
        QTest::addColumn<bool>("refused");  // beeps and stays open

        QTest::newRow("0 is refused") << qint64(1000) << "0" << qint64(-1) << true;
        QTest::newRow("1") << qint64(1000) << "1" << qint64(1) << false;
        QTest::newRow("the size itself") << qint64(1000) << "1000" << qint64(1000) << false;
        QTest::newRow("one past the size") << qint64(1000) << "1001" << qint64(-1) << true;
        QTest::newRow("negative") << qint64(1000) << "-5" << qint64(-1) << true;
        QTest::newRow("$10") << qint64(1000) << "$10" << qint64(16) << false;
        QTest::newRow("0x10") << qint64(1000) << "0x10" << qint64(16) << false;
        QTest::newRow("x10") << qint64(1000) << "x10" << qint64(16) << false;
        QTest::newRow("leading space") << qint64(1000) << " 12" << qint64(12) << false;
        QTest::newRow("trailing space") << qint64(1000) << "12 " << qint64(-1) << false;
        QTest::newRow("empty") << qint64(1000) << "" << qint64(-1) << false;
        QTest::newRow("letters") << qint64(1000) << "abc" << qint64(-1) << false;
        QTest::newRow("beyond 64 bits") << qint64(1000) << "99999999999999999999" << qint64(-1) << false;
        QTest::newRow("hex all ones is -1") << qint64(1000) << "$FFFFFFFFFFFFFFFF" << qint64(-1) << true;

        QTest::newRow("no file: 1") << qint64(0) << "1" << qint64(-1) << true;
        QTest::newRow("no file: 0") << qint64(0) << "0" << qint64(-1) << true;
        QTest::newRow("no file: $10") << qint64(0) << "$10" << qint64(-1) << true;
        QTest::newRow("no file: letters") << qint64(0) << "abc" << qint64(-1) << false;

        const qint64 huge = 5LL << 30; // 5 GiB
        QTest::newRow("5 GiB") << huge << "5368709120" << huge << false;
        QTest::newRow("5 GiB in hex") << huge << "$140000000" << huge << false;
        QTest::newRow("past 5 GiB") << huge << "5368709121" << qint64(-1) << true;
    }

    // Enter after typing: accepted, refused with a beep (the dialog stays
    // open with the text as typed), or taken as a cancel.
    void entries()
    {
        QFETCH(qint64, maxPosition);
        QFETCH(QString, typed);
        QFETCH(qint64, result);
        QFETCH(bool, refused);
        Outcome out;
        QCOMPARE(runDialog(maxPosition, typed, Finish::Enter, out), result);
        QVERIFY(out.shown);
        QVERIFY(out.startedEmpty);
        QVERIFY(out.editHadFocus);
        QCOMPARE(out.beeps, refused ? 1 : 0);
        QCOMPARE(out.stayedOpen, refused);
        if (refused)
            QCOMPARE(out.textAfter, typed);
    }

    void finishes_data()
    {
        QTest::addColumn<Finish>("finish");
        QTest::addColumn<qint64>("result");

        QTest::newRow("Enter") << Finish::Enter << qint64(5);
        QTest::newRow("click Acept") << Finish::ClickAcept << qint64(5);
        QTest::newRow("click Cancel") << Finish::ClickCancel << qint64(-1);
        QTest::newRow("Esc") << Finish::Escape << qint64(-1);
        QTest::newRow("close box") << Finish::CloseBox << qint64(-1);
        QTest::newRow("gone without an answer") << Finish::Hidden << qint64(-1);
    }

    // With a valid number typed: Enter and "Acept" accept it; "Cancel", Esc,
    // the close box and a dialog hidden without an answer give -1.
    void finishes()
    {
        QFETCH(Finish, finish);
        QFETCH(qint64, result);
        Outcome out;
        QCOMPARE(runDialog(1000, QStringLiteral("5"), finish, out), result);
        QCOMPARE(out.beeps, 0);
        QVERIFY(!out.stayedOpen);
    }

    void texts()
    {
        GoToDialog dialog(testsupport::desktop(), nullptr, 10);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Go to ..."));
        QCOMPARE(dialog.label()->text(), QStringLiteral("Please insert position to jump to:"));
        QCOMPARE(dialog.acceptButton()->text(), QStringLiteral("Acept"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.maxPosition(), int64_t(10));
    }

    void command_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Finish>("finish");
        QTest::addColumn<qint64>("block"); // block shown afterwards; the window starts on block 1
        QTest::addColumn<int>("beeps");

        QTest::newRow("1 -> block 0") << "1" << Finish::Enter << qint64(0) << 0;
        QTest::newRow("383 -> block 0") << "383" << Finish::Enter << qint64(0) << 0;
        QTest::newRow("384 -> block 1") << "384" << Finish::Enter << qint64(1) << 0;
        QTest::newRow("1000 -> block 2") << "1000" << Finish::Enter << qint64(2) << 0;
        QTest::newRow("$300 -> block 2") << "$300" << Finish::Enter << qint64(2) << 0;
        QTest::newRow("the size -> last block") << "2000" << Finish::Enter << qint64(5) << 0;
        QTest::newRow("past the size: beep, no jump") << "2001" << Finish::Enter << qint64(1) << 1;
        QTest::newRow("0: beep, no jump") << "0" << Finish::Enter << qint64(1) << 1;
        QTest::newRow("not a number: no jump") << "abc" << Finish::Enter << qint64(1) << 0;
        QTest::newRow("Esc: no jump") << "1000" << Finish::Escape << qint64(1) << 0;
        QTest::newRow("close box: no jump") << "1000" << Finish::CloseBox << qint64(1) << 0;
        QTest::newRow("Cancel: no jump") << "1000" << Finish::ClickCancel << qint64(1) << 0;
    }

    // Ctrl+G on a 2000-byte file standing on block 1: the block of the
    // accepted position is shown and the position panel follows.
    void command()
    {
        QFETCH(QString, typed);
        QFETCH(Finish, finish);
        QFETCH(qint64, block);
        QFETCH(int, beeps);
        ViewerWindow *w = testsupport::openAndActivate(form, files.pattern("pattern", 2000));
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), qint64(1));

        Outcome out;
        answerNext(typed, finish, out);
        const int before = testsupport::desktop().beeps();
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(out.shown);
        QCOMPARE(testsupport::desktop().beeps() - before, beeps);
        QVERIFY(form->findChildren<GoToDialog *>().isEmpty());

        QCOMPARE(w->reader()->blockIndex(), block);
        QCOMPARE(form->panelText(2), QString::number(block * 384));
        QByteArray expected;
        for (qint64 i = block * 384; i < qMin<qint64>(2000, block * 384 + 384); ++i)
            expected += patternByte(i);
        QCOMPARE(testsupport::shownBytes(w), expected);
    }

    // Each use starts empty; a jump in the text view stays in the text view.
    void secondUseAndTextView()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("text", QByteArray(384, 'a') + QByteArray(384, 'b') + "the end"));
        testsupport::press(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w->isTextMode());

        Outcome first;
        answerNext(QStringLiteral("770"), Finish::Enter, first);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(w->reader()->blockIndex(), qint64(2));
        QVERIFY(w->isTextMode());
        QCOMPARE(w->textPage()->text(), QStringLiteral("the end"));

        Outcome second;
        answerNext(QStringLiteral("1"), Finish::Enter, second);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(second.shown);
        QVERIFY(second.startedEmpty);
        QCOMPARE(w->reader()->blockIndex(), qint64(0));
        QCOMPARE(w->textPage()->text(), QString(384, QLatin1Char('a')));
    }

    // A window without a file: the dialog's limit is 0, so every number beeps.
    void windowWithoutFile()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.path("missing"));
        QVERIFY(w && !w->reader());
        Outcome out;
        answerNext(QStringLiteral("1"), Finish::Enter, out);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(out.shown);
        QCOMPARE(out.beeps, 1);
        QVERIFY(out.stayedOpen);
        QCOMPARE(form->viewerCount(), 1);
    }

    // No viewer window: no dialog, no beep.
    void noViewer()
    {
        QCOMPARE(form->viewerCount(), 0);
        bool dialogSeen = false;
        bool checked = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialogSeen = true;
                modal->close();
            }
            checked = true;
        });
        const int before = testsupport::desktop().beeps();
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        form->goToPosition();
        QTRY_VERIFY(checked);
        QVERIFY(!dialogSeen);
        QCOMPARE(testsupport::desktop().beeps(), before);
    }

    // Positions beyond 4 GiB on a sparse file: the right block is read and
    // the panel shows its 64-bit offset.
    void hugeFile()
    {
        const qint64 size = (5LL << 30) + 10;
        const qint64 blockStart = 5000000000LL / 384 * 384; // 4999999872
        const QByteArray path = files.path("huge");
        {
            QFile f(QFile::decodeName(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
            QVERIFY(f.seek(blockStart));
            QVERIFY(f.write("MARK") == 4);
            QVERIFY(f.seek(size - 4));
            QVERIFY(f.write("TAIL") == 4);
        }
        ViewerWindow *w = testsupport::openAndActivate(form, path);
        QCOMPARE(w->reader()->fileSize(), size);

        Outcome out;
        answerNext(QStringLiteral("5000000000"), Finish::Enter, out);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(w->reader()->blockIndex(), blockStart / 384);
        QCOMPARE(form->panelText(2), QStringLiteral("4999999872"));
        QCOMPARE(testsupport::shownBytes(w).left(4), QByteArray("MARK"));

        answerNext(QString::number(size), Finish::Enter, out);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(w->reader()->blockIndex(), size / 384);
        QCOMPARE(form->panelText(2), QString::number(size / 384 * 384));
        QVERIFY(testsupport::shownBytes(w).endsWith("TAIL"));

        Outcome past;
        answerNext(QString::number(size + 1), Finish::Enter, past);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(past.beeps, 1);
        QVERIFY(past.stayedOpen);
        QCOMPARE(w->reader()->blockIndex(), size / 384);
    }
};

QTEST_MAIN(TestGotoDialog)
#include "tst_gotodialog.moc"
