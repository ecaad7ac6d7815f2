// What assistive technology gets from Pagra's pages through Qt's
// accessibility interfaces: the hex page as text named after its block's
// offset, its cursor and selection as the text's caret and selection,
// reports of new pages that stay few however fast the pages change, and the
// search's result as an alert.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "StatusPanels.h"
#include "GoToDialog.h"
#include "SearchDialog.h"

#include "AccessibilityTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using testsupport::Files;

namespace {

// One line of the page as a listener should hear it, built here from the
// bytes: "41 42 0a  AB.".
QString expectedLine(const QByteArray &bytes)
{
    QStringList hex;
    QString chars;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex << QString::asprintf("%02x", b);
        chars += (b >= 0x20 && b <= 0x7e) ? QChar(QLatin1Char(char(b))) : QChar(u'.');
    }
    return hex.join(QLatin1Char(' ')) + QLatin1String("  ") + chars;
}

QStringList expectedLines(const QByteArray &block)
{
    QStringList lines;
    for (int at = 0; at < block.size(); at += 16)
        lines << expectedLine(block.mid(at, 16));
    return lines;
}


QString pageTextOf(QObject *view)
{
    QAccessibleTextInterface *text = iface(view)->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

// Accessibility events seen by the update handler, as (object, type).
struct Seen {
    QObject *object;
    QAccessible::Event type;
};
QList<Seen> &seenEvents()
{
    static QList<Seen> events;
    return events;
}
void recordEvent(QAccessibleEvent *event) { seenEvents().append({event->object(), event->type()}); }

int countEvents(QObject *object, QAccessible::Event type)
{
    int n = 0;
    for (const Seen &e : seenEvents())
        n += (e.object == object && e.type == type) ? 1 : 0;
    return n;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

    QByteArray patternFile(qint64 size) { return files.pattern("p" + QByteArray::number(size), size); }
    static QByteArray patternBlock(qint64 offset, int count)
    {
        QByteArray b;
        for (qint64 i = offset; i < offset + count; ++i)
            b += testsupport::patternByte(i);
        return b;
    }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        QAccessible::installUpdateHandler(recordEvent);
        setAccessibilityActive(true);
        QVERIFY(QAccessible::isActive());
        form = testsupport::newMainWindow();
        QVERIFY(form);
    }

    void cleanupTestCase()
    {
        delete form;
        QAccessible::installUpdateHandler(nullptr);
    }

    void init()
    {
        // Shortcuts reach only the active window; a closed message box may
        // have left none.
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
    }

    void cleanup()
    {
        setAccessibilityActive(true);
        form->mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(form->findChildren<ViewerWindow *>().isEmpty());
    }

    // The page reads as its lines, one per line of sixteen bytes, for
    // known bytes and for short, odd and empty blocks.
    void hexPageText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray values;
        for (int b : {0x00, 0x09, 0x0a, 0x20, 0x41, 0x7e, 0x7f, 0x80, 0xe9, 0xff, 0x26, 0x5c})
            values += char(b);
        QTest::newRow("byte values") << values;
        QTest::newRow("full block") << patternBlock(0, 384);
        QTest::newRow("17 bytes") << patternBlock(0, 17);
        QTest::newRow("one line") << QByteArray("0123456789abcdef");
        QTest::newRow("empty") << QByteArray();
    }
    void hexPageText()
    {
        QFETCH(QByteArray, content);
        ViewerWindow *w = testsupport::openSettled(form, files.make("page", content));
        QVERIFY(w->hexPage());
        QAccessibleInterface *view = iface(w->hexPage());
        QVERIFY(view);
        QCOMPARE(view->role(), QAccessible::EditableText);
        QVERIFY(view->state().readOnly);
        QVERIFY(view->state().multiLine);
        QAccessibleTextInterface *text = view->textInterface();
        QVERIFY(text);

        const QStringList lines = expectedLines(content);
        const QString all = lines.join(QLatin1Char('\n'));
        QCOMPARE(text->characterCount(), int(all.size()));
        QCOMPARE(text->text(0, text->characterCount()), all);
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(text->cursorPosition(), 0);

        // Line by line, from any offset within the line.
        int start = 0;
        for (const QString &line : lines) {
            for (int at : {start, start + int(line.size()) / 2, start + int(line.size()) - 1}) {
                int s = -1;
                int e = -1;
                const QString got = text->textAtOffset(at, QAccessible::LineBoundary, &s, &e);
                QCOMPARE(got.trimmed(), line.trimmed());
                QCOMPARE(s, start);
            }
            start += int(line.size()) + 1;
        }
    }

    // Each character of the text lies where the page draws it, and the
    // point in the middle of a character leads back to it.
    void hexPageGeometry()
    {
        ViewerWindow *w = testsupport::openSettled(form, patternFile(40));
        QAccessibleTextInterface *text = iface(w->hexPage())->textInterface();
        const QPoint origin = w->hexPage()->mapToGlobal(QPoint(0, 0));
        const QStringList lines = expectedLines(patternBlock(0, 40));
        // Line 2 holds eight bytes: "xx xx ... xx  ........".
        const int line2 = int(lines[0].size() + 1 + lines[1].size() + 1);
        QCOMPARE(text->characterRect(line2 + 3 * 5).topLeft() - origin, QPoint(20 + 20 * 5, 15 + 15 * 2));
        QCOMPARE(text->characterRect(line2 + 3 * 8 + 1 + 5).topLeft() - origin, QPoint(380 + 10 * 5, 15 + 15 * 2));
        for (int offset = 0; offset < text->characterCount(); ++offset) {
            if (text->text(offset, offset + 1) == QLatin1String("\n"))
                continue;
            const QRect r = text->characterRect(offset);
            QVERIFY2(r.isValid(), qPrintable(QString::number(offset)));
            QCOMPARE(text->offsetAtPoint(r.center()), offset);
        }
        QCOMPARE(text->offsetAtPoint(origin + QPoint(5, 5)), -1);
    }

    // The cursor is the page's caret, on its byte's hex text; a selection of
    // more than one byte is the text's selection, from the first byte's hex
    // text to the end of the last's; each change is reported. A screen
    // reader that moves the caret or selects moves the cursor.
    void caretAndSelection()
    {
        ViewerWindow *w = testsupport::openSettled(form, patternFile(1000));
        HexPageView *page = w->hexPage();
        page->setFileSize(1000);
        QAccessibleTextInterface *text = iface(page)->textInterface();
        QCOMPARE(text->cursorPosition(), 0);
        QCOMPARE(text->selectionCount(), 0);
        const QStringList lines = expectedLines(patternBlock(0, 384));
        const int line = int(lines[0].size()) + 1; // every line is full
        auto hexOf = [](qint64 offset) {
            return QString::asprintf("%02x", static_cast<unsigned char>(testsupport::patternByte(offset)));
        };
        seenEvents().clear();

        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(20 + 20 * 4 + 5, 15 + 15 + 5)); // byte 20
        QCOMPARE(text->cursorPosition(), line + 3 * 4);
        QCOMPARE(text->text(text->cursorPosition(), text->cursorPosition() + 2), hexOf(20));
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(countEvents(page, QAccessible::TextCaretMoved), 1);
        QCOMPARE(countEvents(page, QAccessible::TextSelectionChanged), 0);

        QTest::mouseClick(page, Qt::LeftButton, Qt::ShiftModifier, QPoint(380 + 10 * 2 + 3, 15 + 45 + 5)); // byte 50
        QCOMPARE(text->cursorPosition(), 3 * line + 3 * 2);
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, line + 3 * 4);
        QCOMPARE(end, 3 * line + 3 * 2 + 2);
        QVERIFY(text->text(start, end).startsWith(hexOf(20)));
        QVERIFY(text->text(start, end).endsWith(hexOf(50)));
        QCOMPARE(countEvents(page, QAccessible::TextCaretMoved), 2);
        QCOMPARE(countEvents(page, QAccessible::TextSelectionChanged), 1);

        // The caret put on byte 23's character by a screen reader.
        QSignalSpy changes(page, &HexPageView::selectionChanged);
        text->setCursorPosition(line + 47 + 2 + 7);
        QCOMPARE(page->selection(), ByteSelection::at(23));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(text->selectionCount(), 0);
        // A selection from byte 1's hex text to byte 16's.
        text->setSelection(0, 3, line + 2);
        QCOMPARE(page->selection(), (ByteSelection { 1, 16 }));
        text->removeSelection(0);
        QCOMPARE(page->selection(), ByteSelection::at(16));

        // On another page neither is there.
        page->setSelection({ 1, 16 });
        QVERIFY(w->pageDown());
        QVERIFY(testsupport::settle(w));
        QCOMPARE(text->cursorPosition(), 0);
        QCOMPARE(text->selectionCount(), 0);
    }

    // The page's name says where its block starts, in the hex and in the
    // text view, after paging, going to a position and switching views.
    void nameFollowsOffset()
    {
        ViewerWindow *w = testsupport::openSettled(form, patternFile(1000));
        w->setEncoding(TextEncoding::Latin1); // one character per byte
        QCOMPARE(iface(w->hexPage())->text(QAccessible::Name), QStringLiteral("Offset 0"));
        QCOMPARE(iface(w->hexPage())->text(QAccessible::Description), QStringLiteral("Hex view"));
        testsupport::keyClick(form, Qt::Key_PageDown);
        QCOMPARE(iface(w->hexPage())->text(QAccessible::Name), QStringLiteral("Offset 384"));
        QCOMPARE(pageTextOf(w->hexPage()), expectedLines(patternBlock(384, 384)).join(QLatin1Char('\n')));
        testsupport::keyClick(form, Qt::Key_PageDown);
        QCOMPARE(iface(w->hexPage())->text(QAccessible::Name), QStringLiteral("Offset 768"));
        QCOMPARE(pageTextOf(w->hexPage()), expectedLines(patternBlock(768, 232)).join(QLatin1Char('\n')));

        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w->textPage());
        QAccessibleInterface *memo = iface(w->textPage());
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Offset 768"));
        QCOMPARE(memo->text(QAccessible::Description), QStringLiteral("Text view"));
        QVERIFY(memo->state().readOnly);
        // A lone CR breaks the line in the memo, and so in what is heard.
        QCOMPARE(pageTextOf(w->textPage()), blockText(w->reader()->data()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        testsupport::keyClick(form, Qt::Key_PageUp);
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Offset 384"));

        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w->hexPage());
        QCOMPARE(iface(w->hexPage())->text(QAccessible::Name), QStringLiteral("Offset 384"));
    }

    // A new page is reported once the events of the turn have run, however
    // many pages were shown in it; the report carries the last page.
    void reportsCoalesced()
    {
        ViewerWindow *w = testsupport::openSettled(form, patternFile(384 * 40));
        QTRY_COMPARE(iface(w->hexPage())->text(QAccessible::Name), QStringLiteral("Offset 0"));
        QTRY_VERIFY(!w->hexPage()->isReportDue()); // the first page's report has gone out
        seenEvents().clear();
        for (int i = 0; i < 30; ++i)
            form->pageDown();
        QCOMPARE(countEvents(w->hexPage(), QAccessible::TextUpdated), 0); // none yet
        QTRY_COMPARE(countEvents(w->hexPage(), QAccessible::TextUpdated), 1);
        QCOMPARE(countEvents(w->hexPage(), QAccessible::NameChanged), 1);
        // Nothing more is due: no second report will come.
        QVERIFY(!w->hexPage()->isReportDue());
        QCOMPARE(countEvents(w->hexPage(), QAccessible::TextUpdated), 1);
        QCOMPARE(iface(w->hexPage())->text(QAccessible::Name), QStringLiteral("Offset 11520"));
    }

    // A search through many blocks in the hex view sends a handful of
    // reports, not one per block; without assistive technology none.
    void searchReportsFew_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("assistive technology") << true;
        QTest::newRow("none") << false;
    }
    void searchReportsFew()
    {
        QFETCH(bool, active);
        const int blocks = 3000;
        QByteArray data(384 * blocks, 'a');
        data.replace(384 * (blocks - 1) + 100, 4, "zzzz");
        ViewerWindow *w = testsupport::openSettled(form, files.make("haystack", data));
        QTRY_VERIFY(!w->hexPage()->isReportDue());
        setAccessibilityActive(active);
        seenEvents().clear();

        const testsupport::RealMessages realBoxes;
        QString message;
        testsupport::onNextModal([&](QWidget *box) {
            message = qobject_cast<QMessageBox *>(box)->text();
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        });
        // The page follows the search once per progress report.
        QSignalSpy turns(w, &ViewerWindow::searchProgress);
        w->find("zzzz");
        QVERIFY(testsupport::settle(w));
        QCOMPARE(message, QStringLiteral("Found at: %1").arg(384 * (blocks - 1) + 100));
        QTRY_VERIFY(!w->hexPage()->isReportDue());
        const int reports = countEvents(w->hexPage(), QAccessible::TextUpdated);
        qInfo("search over %d blocks sent %d progress reports and %d page reports", blocks,
              int(turns.count()), reports);
        if (active) {
            QVERIFY(reports >= 1);
            // At most one report per turn, and one for the page the search ends on.
            QVERIFY2(reports <= turns.count() + 2, qPrintable(QString::number(reports)));
            QCOMPARE(pageTextOf(w->hexPage()), expectedLines(data.mid(384 * (blocks - 1))).join(QLatin1Char('\n')));
        } else {
            QCOMPARE(reports, 0);
            QCOMPARE(countEvents(w->hexPage(), QAccessible::NameChanged), 0);
        }
    }

    // The search's result comes as an alert whose text is the message.
    void resultIsAlert_data()
    {
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<QString>("message");
        QTest::newRow("found") << QByteArray("needle") << QStringLiteral("Found at: 400");
        QTest::newRow("not found") << QByteArray("absent") << QStringLiteral("Not found");
    }
    void resultIsAlert()
    {
        QFETCH(QByteArray, needle);
        QFETCH(QString, message);
        QByteArray data(1000, '.');
        data.replace(400, 6, "needle");
        ViewerWindow *w = testsupport::openSettled(form, files.make("alert", data));
        seenEvents().clear();
        QAccessible::Role role = QAccessible::NoRole;
        QString heard;
        bool alerted = false;
        const testsupport::RealMessages realBoxes;
        testsupport::onNextModal([&](QWidget *box) {
            alerted = countEvents(box, QAccessible::Alert) > 0;
            QAccessibleInterface *b = iface(box);
            role = b->role();
            heard = b->text(QAccessible::Name) + QLatin1Char('|') + b->text(QAccessible::Value) + QLatin1Char('|')
                + b->text(QAccessible::Description);
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        });
        w->find(needle);
        QVERIFY(testsupport::settle(w));
        QVERIFY(alerted);
        QCOMPARE(role, QAccessible::AlertMessage);
        QVERIFY2(heard.contains(message), qPrintable(heard));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
