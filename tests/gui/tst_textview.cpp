// The text view: what the memo shows of a block, its settings, and switching
// between the hex and the text view with the Text/Hex command (Ctrl+T).

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindowTest.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cstring>


namespace {

// Numbered lines of text, CR LF after each.
QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "line " + QByteArray::number(i).rightJustified(4, '0') + "\r\n";
    return text;
}

// The text a block must show: its bytes up to the first zero, each byte one
// Latin-1 character, CR LF a line break.
QString expectedText(const QByteArray &block)
{
    QString s = QString::fromLatin1(block.left(block.indexOf('\0') < 0 ? block.size() : block.indexOf('\0')));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

} // namespace

class TestTextView : public MainWindowTest {
    Q_OBJECT

    // Ctrl+T as the user types it.
    void toggleView() { testsupport::press(form, Qt::Key_T, Qt::ControlModifier); }

private slots:
    void blockText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("lines");

        QTest::newRow("CR LF ends a line") << QByteArray("AB\r\nCD") << QStringLiteral("AB\nCD") << 2;
        QTest::newRow("a zero byte ends the text") << QByteArray("Hello\0more text", 15) << QStringLiteral("Hello") << 1;
        QTest::newRow("first byte zero") << QByteArray("\0abc", 4) << QString() << 1;
        QTest::newRow("full block, no line break") << QByteArray(384, 'x') << QString(384, QLatin1Char('x')) << 1;
        QTest::newRow("bytes above 0x7f as Latin-1") << QByteArray("caf\xe9 \xff") << QStringLiteral("caf\u00e9 \u00ff") << 1;
        QTest::newRow("LF alone") << QByteArray("a\nb") << QStringLiteral("a\nb") << 2;
        QTest::newRow("tab kept") << QByteArray("a\tb") << QStringLiteral("a\tb") << 1;
        QTest::newRow("empty file") << QByteArray() << QString() << 1;
    }

    // Ctrl+T on a file's first block: the memo shows the block's text.
    void blockText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        QFETCH(int, lines);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("text", content));
        QVERIFY(w);
        w->setEncoding(TextEncoding::Latin1);
        QVERIFY(w->hexPage());
        QVERIFY(!w->isTextMode());

        toggleView();
        QVERIFY(w->isTextMode());
        QVERIFY(w->textPage());
        QVERIFY(!w->hexPage());
        QCOMPARE(w->textPage()->text(), shown);
        QCOMPARE(w->textPage()->blockCount(), lines);
    }

    void lastBlocks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("shown");

        QTest::newRow("short last block") << QByteArray(384, 'a') + QByteArray(16, 'b') << 1 << QString(16, QLatin1Char('b'));
        QTest::newRow("empty last block") << QByteArray(384, 'a') + QByteArray(384, 'c') << 2 << QString();
    }

    // Paging to a last block that is short or empty shows only its own bytes,
    // nothing of the block shown before it.
    void lastBlocks()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, pages);
        QFETCH(QString, shown);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("last", content));
        toggleView();
        for (int i = 0; i < pages; ++i)
            testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), qint64(pages));
        QCOMPARE(w->textPage()->text(), shown);
    }

    // Hex to text and back on block 2: the same block on a new control each
    // time; the block, the status and the window's size stay.
    void switchBackAndForth()
    {
        const QByteArray content = numberedLines(200);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("lines", content));
        testsupport::press(form, Qt::Key_PageDown);
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), qint64(2));
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
        const QSize size = w->size();
        const QByteArray block = content.mid(768, 384);
        QPointer<HexPageView> firstImage = w->hexPage();

        toggleView();
        QVERIFY(firstImage.isNull());
        QVERIFY(w->textPage());
        QCOMPARE(w->textPage()->text(), expectedText(block));
        QCOMPARE(w->reader()->blockIndex(), qint64(2));
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
        QCOMPARE(w->size(), size);

        // Asking for the text view again refills the same memo.
        QPointer<TextPageView> memo = w->textPage();
        w->setTextMode(true);
        QCOMPARE(w->textPage(), memo.data());
        QCOMPARE(w->textPage()->text(), expectedText(block));

        toggleView();
        QVERIFY(!w->isTextMode());
        QVERIFY(memo.isNull());
        QVERIFY(w->hexPage());
        QCOMPARE(testsupport::shownBytes(w), block);
        QCOMPARE(w->reader()->blockIndex(), qint64(2));
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
        QCOMPARE(w->size(), size);
    }

    // Paging in the text view refills the one memo; its settings stay.
    void pagingKeepsMemo()
    {
        const QByteArray content = QByteArray(384, 'x') + QByteArray("line one\r\nline two");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("paging", content));
        toggleView();
        QPointer<TextPageView> memo = w->textPage();
        QVERIFY(memo);

        auto verifySettings = [&] {
            QCOMPARE(w->textPage(), memo.data());
            QCOMPARE(memo->viewport()->palette().color(QPalette::Base), QColor(192, 192, 192));
            QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
            QCOMPARE(memo->font().pointSize(), 10);
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QVERIFY(memo->isVisible());
            // The memo fills the window.
            QCOMPARE(memo->size(), w->widget()->size());
        };

        verifySettings();
        // 384 characters without a break wrap at the memo's width.
        QCOMPARE(memo->text(), QString(384, QLatin1Char('x')));
        QTRY_VERIFY(memo->document()->firstBlock().layout()->lineCount() > 1);

        testsupport::press(form, Qt::Key_PageDown);
        verifySettings();
        QCOMPARE(memo->text(), QStringLiteral("line one\nline two"));
        QCOMPARE(form->panelText(2), QStringLiteral("384"));

        // What is drawn: silver below the text.
        QTRY_VERIFY(memo->viewport()->isVisible());
        const QImage image = memo->viewport()->grab().toImage();
        QCOMPARE(QColor(image.pixel(image.width() - 5, image.height() - 5)), QColor(192, 192, 192));

        testsupport::press(form, Qt::Key_PageUp);
        verifySettings();
        QCOMPARE(memo->text(), QString(384, QLatin1Char('x')));
    }

    // No viewer window: the command does nothing, and does not beep.
    void noViewer()
    {
        QCOMPARE(form->viewerCount(), 0);
        const int beeps = testsupport::desktop().beeps();
        toggleView();
        form->toggleView();
        form->toggleView();
        QCOMPARE(testsupport::desktop().beeps(), beeps);
        QCOMPARE(form->viewerCount(), 0);
    }

    // A window without a file: only the mode changes; nothing is drawn.
    void noReader()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.path("no such file"));
        QVERIFY(w);
        QVERIFY(!w->reader());
        toggleView();
        QVERIFY(w->isTextMode());
        QVERIFY(!w->textPage());
        QVERIFY(!w->hexPage());
        toggleView();
        QVERIFY(!w->isTextMode());
        QVERIFY(!w->textPage());
        QVERIFY(!w->hexPage());
    }

    // Each window keeps its own view; a new window starts in the hex view.
    void eachWindowOwnView()
    {
        ViewerWindow *a = testsupport::openAndActivate(form, files.make("a", QByteArray(384, 'a') + "AAAA"));
        ViewerWindow *b = testsupport::openAndActivate(form, files.make("b", QByteArray(384, 'b') + "BBBB"));
        toggleView();
        QVERIFY(b->isTextMode() && b->textPage());
        QVERIFY(!a->isTextMode() && a->hexPage());

        form->mdiArea()->setActiveSubWindow(a);
        QTRY_COMPARE(form->activeViewer(), a);
        testsupport::press(form, Qt::Key_PageDown);
        QVERIFY(a->hexPage());
        QCOMPARE(testsupport::shownBytes(a), QByteArray("AAAA"));
        QCOMPARE(b->textPage()->text(), QString(384, QLatin1Char('b')));
        QCOMPARE(b->reader()->blockIndex(), qint64(0));

        toggleView();
        QVERIFY(a->isTextMode());
        QCOMPARE(a->textPage()->text(), QStringLiteral("AAAA"));
        QVERIFY(b->isTextMode());

        ViewerWindow *c = testsupport::openAndActivate(form, files.make("c", "ccc"));
        QVERIFY(!c->isTextMode());
        QVERIFY(c->hexPage());
        QVERIFY(!c->textPage());
    }
};

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
