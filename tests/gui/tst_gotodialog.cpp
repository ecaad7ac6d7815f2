// The go-to dialog: which entries it accepts, refuses with a beep, or takes
// as a cancel, from the file's start and from the current block; its keys,
// buttons and layout; and the Go to command (Ctrl+G) that jumps to the block
// of the accepted position, on files beyond 4 GiB too.

#include "GoToDialog.h"
#include "HexPageView.h"
#include "MainWindow.h"
#include "MainWindowTest.h"
#include "Platform.h"
#include "TestSupport.h"
#include "TextPageView.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScopeGuard>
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
    bool startedFromStart = false; // the box unchecked
    int beeps = 0;            // beeps caused by finishing
    bool stayedOpen = false;  // still open after finishing
    QString textAfter;        // the edit's text then
};

// Answers the next go-to dialog: types text, checks "From the current
// block" with a click when asked, finishes it as asked and, if it is still
// open afterwards, presses Esc.
void answerNext(const QString &text, Finish finish, Outcome &out, bool fromBlock = false)
{
    testsupport::onNextModal([text, finish, &out, fromBlock](QWidget *w) {
        auto *d = qobject_cast<GoToDialog *>(w);
        if (!d)
            return;
        out.shown = true;
        // Focus is given once the dialog is active, which can take a while
        // on a busy machine.
        (void)QTest::qWaitForWindowActive(d); // the checks below say what went wrong
        out.startedEmpty = d->edit()->text().isEmpty();
        out.editHadFocus = QApplication::focusWidget() == d->edit();
        out.startedFromStart = d->fromBlockBox() && !d->fromBlockBox()->isChecked();
        // QTest types ASCII only; other text comes as an input method commits it.
        if (QString::fromLatin1(text.toLatin1()) == text)
            QTest::keyClicks(d->edit(), text);
        else
            d->edit()->insert(text);
        if (fromBlock && d->fromBlockBox())
            QTest::mouseClick(d->fromBlockBox(), Qt::LeftButton);
        const int before = testsupport::desktop().beeps();
        testsupport::finishDialog(d, d->edit(), d->acceptButton(), d->cancelButton(), finish);
        out.beeps = testsupport::desktop().beeps() - before;
        out.stayedOpen = d->isVisible();
        out.textAfter = d->edit()->text();
        if (d->isVisible())
            QTest::keyClick(d->edit(), Qt::Key_Escape);
    });
}

int64_t runDialog(int64_t maxPosition, const QString &text, Finish finish, Outcome &out, bool fromBlock = false,
    int64_t blockStart = 0)
{
    GoToDialog dialog(testsupport::desktop(), nullptr, maxPosition, blockStart);
    answerNext(text, finish, out, fromBlock);
    return dialog.ask();
}

// The pixels of a widget's area in a picture of its window that differ
// from the colour at the area's top-left corner.
int inkIn(const QImage &window, const QRect &area)
{
    const QRgb background = window.pixel(area.topLeft());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += window.pixel(x, y) != background;
    return ink;
}

} // namespace

class TestGotoDialog : public MainWindowTest {
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<qint64>("maxPosition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fromBlock"); // "From the current block" checked
        QTest::addColumn<qint64>("blockStart");
        QTest::addColumn<qint64>("result"); // -1 also after a refused entry
        QTest::addColumn<bool>("refused");  // beeps and stays open

        auto row = [](const char *tag, qint64 maxPosition, const char *typed, qint64 result, bool refused,
                       bool fromBlock = false, qint64 blockStart = 0) {
            QTest::newRow(tag) << maxPosition << QString::fromUtf8(typed) << fromBlock << blockStart << result
                               << refused;
        };
        row("0 is refused", 1000, "0", -1, true);
        row("1", 1000, "1", 1, false);
        row("the size itself", 1000, "1000", 1000, false);
        row("one past the size", 1000, "1001", -1, true);
        row("negative", 1000, "-5", -1, true);
        row("+7 is 7", 1000, "+7", 7, false);
        row("+0 is refused", 1000, "+0", -1, true);
        row("-0 is refused", 1000, "-0", -1, true);
        row("$10", 1000, "$10", 16, false);
        row("0x10", 1000, "0x10", 16, false);
        row("x10", 1000, "x10", 16, false);
        row("leading space", 1000, " 12", 12, false);
        row("trailing space", 1000, "12 ", -1, false);
        row("empty", 1000, "", -1, false);
        row("letters", 1000, "abc", -1, false);
        row("1e3 is no number", 1000, "1e3", -1, false);
        row("12a is no number", 1000, "12a", -1, false);
        row("fullwidth digits", 1000, "\uff11\uff12", -1, false);
        row("beyond 64 bits", 1000, "99999999999999999999", -1, false);
        row("hex all ones is -1", 1000, "$FFFFFFFFFFFFFFFF", -1, true);

        // Sizes, shares and the end.
        row("50%", 1000, "50%", 500, false);
        row("0% is the first byte", 1000, "0%", 0, false);
        row("100% is the size", 1000, "100%", 1000, false);
        row("101% is refused", 1000, "101%", -1, true);
        row("end is the last byte", 1000, "end", 999, false);
        row("END", 1000, "END", 999, false);
        row("end with a space after", 1000, "end ", -1, false);
        row("1K is past the size", 1000, "1K", -1, true);
        row("512M", 1LL << 30, "512M", 512LL << 20, false);
        row("2k", 1LL << 30, "2k", 2048, false);
        row("-1K is refused", 1LL << 30, "-1K", -1, true);
        row("a fraction is no number", 1LL << 30, "1.5G", -1, false);

        row("no file: 1", 0, "1", -1, true);
        row("no file: 0", 0, "0", -1, true);
        row("no file: $10", 0, "$10", -1, true);
        row("no file: end", 0, "end", -1, true);
        row("no file: 50%", 0, "50%", -1, true);
        row("no file: letters", 0, "abc", -1, false);

        const qint64 huge = 5LL << 30; // 5 GiB
        row("5 GiB", huge, "5368709120", huge, false);
        row("5 GiB in hex", huge, "$140000000", huge, false);
        row("past 5 GiB", huge, "5368709121", -1, true);
        row("5G", huge, "5G", huge, false);

        // From the current block, which starts at 768 of 2000 bytes.
        row("box: forward", 2000, "384", 1152, false, true, 768);
        row("box: back", 2000, "-384", 384, false, true, 768);
        row("box: 0 stays", 2000, "0", 768, false, true, 768);
        row("box: -0 stays", 2000, "-0", 768, false, true, 768);
        row("box: back to the first byte", 2000, "-768", 0, false, true, 768);
        row("box: back past the first byte", 2000, "-769", -1, true, true, 768);
        row("box: forward to the size", 2000, "1232", 2000, false, true, 768);
        row("box: forward past the size", 2000, "1233", -1, true, true, 768);
        row("box: a size", 2000, "+1K", 1792, false, true, 768);
        row("box: a share back", 2000, "-10%", 568, false, true, 768);
        row("box: end", 2000, "end", 1999, false, true, 768);
        row("box: letters", 2000, "abc", -1, false, true, 768);
        row("box: 1e3", 2000, "1e3", -1, false, true, 768);
        row("box: no file", 0, "0", -1, true, true, 0);
        row("box: beyond 4 GiB", huge + 10, "-$40000000", huge - (1LL << 30), false, true, huge);
    }

    // Enter after typing: accepted, refused with a beep (the dialog stays
    // open with the text as typed), or taken as a cancel.
    void entries()
    {
        QFETCH(qint64, maxPosition);
        QFETCH(QString, typed);
        QFETCH(bool, fromBlock);
        QFETCH(qint64, blockStart);
        QFETCH(qint64, result);
        QFETCH(bool, refused);
        Outcome out;
        QCOMPARE(runDialog(maxPosition, typed, Finish::Enter, out, fromBlock, blockStart), result);
        QVERIFY(out.shown);
        QVERIFY(out.startedEmpty);
        QVERIFY(out.startedFromStart);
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

    // The designed controls stay where the design puts them; the box and
    // the line that says what the edit takes go below the edit, whole and
    // apart from them; the line follows the box. The window grows downward
    // only when its font needs more room than the design has.
    void layout()
    {
        GoToDialog dialog(testsupport::desktop(), nullptr, 2000, 768);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.label()->pos(), QPoint(8, 8));
        QCOMPARE(dialog.edit()->geometry(), QRect(24, 48, 145, 21));
        QCOMPARE(dialog.acceptButton()->geometry(), QRect(184, 24, 89, 25));
        QCOMPARE(dialog.cancelButton()->geometry(), QRect(184, 64, 89, 25));
        QCOMPARE(dialog.width(), 294);
        QVERIFY(dialog.height() >= 125);

        QCheckBox *box = dialog.fromBlockBox();
        QLabel *forms = dialog.formsLine();
        QCOMPARE(box->text(), QStringLiteral("&From the current block"));
        QVERIFY(!box->isChecked());
        QVERIFY(box->width() >= box->sizeHint().width());
        QVERIFY(!box->geometry().intersects(forms->geometry()));
        const QWidgetList designed{dialog.label(), dialog.edit(), dialog.acceptButton(), dialog.cancelButton()};
        for (QWidget *added : QWidgetList{box, forms}) {
            QVERIFY(dialog.rect().contains(added->geometry()));
            QVERIFY(added->geometry().top() > dialog.edit()->geometry().bottom());
            for (QWidget *control : designed)
                QVERIFY2(!added->geometry().intersects(control->geometry()), qPrintable(control->objectName()));
        }

        const QString fromStart = forms->text();
        for (const char *form : {"0x", "$", "512M", "50%", "end"})
            QVERIFY2(fromStart.contains(QLatin1String(form)), form);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        const QString fromBlock = forms->text();
        QVERIFY2(fromBlock.contains(QStringLiteral("-N back")) && fromBlock.contains(QStringLiteral("N forward")),
            qPrintable(fromBlock));
        // Whole in either state, and drawn.
        for (const QString &text : {fromStart, fromBlock}) {
            forms->setText(text);
            QVERIFY(forms->heightForWidth(forms->width()) <= forms->height());
            QVERIFY(inkIn(dialog.grab().toImage(), forms->geometry()) > 0);
        }
    }

    // By keyboard: Tab reaches the box after the buttons, Alt+F checks it,
    // and Enter there accepts the move.
    void boxByKeyboard()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.pattern("pattern", 2000));
        testsupport::press(form, Qt::Key_PageDown);
        // What Page Down queued runs, as it does between two key presses of
        // a person, before Ctrl+G opens the dialog.
        QCoreApplication::processEvents();
        QStringList tabbed; // the focus, then after each Tab
        bool checked = false;
        testsupport::onNextModal([&](QWidget *modal) {
            auto *d = qobject_cast<GoToDialog *>(modal);
            if (!d)
                return;
            // A failed check below leaves the dialog to be closed, not waited on.
            const auto closeLeft = qScopeGuard([d] {
                if (d->isVisible())
                    d->reject();
            });
            // The offscreen platform hands the activation over as queued
            // events, and one meant for the main window may come late.
            d->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
            for (int i = 0; i < 4; ++i) {
                tabbed.append(QApplication::focusWidget()->objectName());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            d->edit()->setFocus();
            QTest::keyClicks(d->edit(), QStringLiteral("384"));
            QTest::keyClick(d, Qt::Key_F, Qt::AltModifier);
            QTRY_VERIFY(d->fromBlockBox()->isChecked());
            checked = QApplication::focusWidget() == d->fromBlockBox();
            QTest::keyClick(d->fromBlockBox(), Qt::Key_Return);
        });
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(tabbed, QStringList({ "edit", "acceptButton", "cancelButton", "fromBlockBox" }));
        QVERIFY(checked);
        QCOMPARE(w->reader()->blockIndex(), qint64(2));
    }

    void command_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fromBlock");
        QTest::addColumn<Finish>("finish");
        QTest::addColumn<qint64>("block"); // block shown afterwards; the window starts on block 1
        QTest::addColumn<int>("beeps");

        auto row = [](const char *tag, const char *typed, qint64 block, int beeps = 0, Finish finish = Finish::Enter,
                       bool fromBlock = false) {
            QTest::newRow(tag) << QString::fromLatin1(typed) << fromBlock << finish << block << beeps;
        };
        row("1 -> block 0", "1", 0);
        row("383 -> block 0", "383", 0);
        row("384 -> block 1", "384", 1);
        row("1000 -> block 2", "1000", 2);
        row("$300 -> block 2", "$300", 2);
        row("the size -> last block", "2000", 5);
        row("past the size: beep, no jump", "2001", 1, 1);
        row("0: beep, no jump", "0", 1, 1);
        row("not a number: no jump", "abc", 1);
        row("Esc: no jump", "1000", 1, 0, Finish::Escape);
        row("close box: no jump", "1000", 1, 0, Finish::CloseBox);
        row("Cancel: no jump", "1000", 1, 0, Finish::ClickCancel);
        row("1K -> block 2", "1K", 2);
        row("50% -> block 2", "50%", 2);
        row("0% -> block 0", "0%", 0);
        row("end -> the last byte's block", "end", 5);
        row("box: 384 -> block 2", "384", 2, 0, Finish::Enter, true);
        row("box: -384 -> block 0", "-384", 0, 0, Finish::Enter, true);
        row("box: -385: beep, no jump", "-385", 1, 1, Finish::Enter, true);
        row("box: +1K -> block 3", "+1K", 3, 0, Finish::Enter, true);
        row("box: 1616 -> the size's block", "1616", 5, 0, Finish::Enter, true);
        row("box: 1617: beep, no jump", "1617", 1, 1, Finish::Enter, true);
        row("box: Esc: no jump", "384", 1, 0, Finish::Escape, true);
    }

    // Ctrl+G on a 2000-byte file standing on block 1: the block of the
    // accepted position is shown and the position panel follows.
    void command()
    {
        QFETCH(QString, typed);
        QFETCH(bool, fromBlock);
        QFETCH(Finish, finish);
        QFETCH(qint64, block);
        QFETCH(int, beeps);
        ViewerWindow *w = testsupport::openAndActivate(form, files.pattern("pattern", 2000));
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), qint64(1));

        Outcome out;
        answerNext(typed, finish, out, fromBlock);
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

        // A gigabyte back from there, and the middle of the file.
        const qint64 lastStart = size / 384 * 384;
        answerNext(QStringLiteral("-1G"), Finish::Enter, out, true);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(form->panelText(2), QString::number((lastStart - (1LL << 30)) / 384 * 384));
        answerNext(QStringLiteral("50%"), Finish::Enter, out);
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(form->panelText(2), QString::number(size / 2 / 384 * 384));
    }
};

QTEST_MAIN(TestGotoDialog)
#include "tst_gotodialog.moc"
