// What a person sees of the text view: the text page, scroll bars and frame
// included, is drawn pixel for pixel as a plain read-only QPlainTextEdit with
// the page's settings draws the same text. The page may take short cuts to
// show a block faster; none of them may show.

#include "MainWindowTest.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "TextPageView.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>


namespace {

// Printable text with line breaks here and there, as the benchmark's file.
QByteArray scatteredText(int size, quint32 seed)
{
    // 95 printable characters and one line feed, 96 in all, so a 384-byte block gets about four
    // line breaks.
    static const char alphabet[] = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\n";
    QByteArray text;
    for (int i = 0; i < size; ++i) {
        // The product wraps at 32 bits, which is well defined for an unsigned type, so a seed
        // gives the same text on every run.
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a sequence repeat quickly: as 96 is a multiple of 32, an
        // unshifted value would leave the same remainder modulo 32 every 32 steps. The size less
        // one leaves out the literal's closing zero.
        text += alphabet[(seed >> 8) % (sizeof alphabet - 1)];
    }
    return text;
}

// Low byte first and without a byte order mark: U+0393 becomes 93 03.
QByteArray utf16le(const QString &s)
{
    QByteArray bytes;
    for (QChar c : s) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// A memo set up as the text view's control is, on the same parent.
QPlainTextEdit *referenceMemo(QWidget *page)
{
    // A sibling of the page, so the page's geometry means the same place for both.
    auto *memo = new QPlainTextEdit(page->parentWidget());
    QPalette pal = memo->viewport()->palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    memo->viewport()->setPalette(pal);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    memo->setFont(font);
    memo->setReadOnly(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setGeometry(page->geometry());
    // Behind the page, so the page stays the one in view; grab() draws a widget whatever lies
    // above it.
    memo->lower();
    memo->show();
    return memo;
}

// The reference's caret and selections placed at the page's positions.
void copyCursors(TextPageView *page, QPlainTextEdit *memo)
{
    // A cursor belongs to one document, so each is rebuilt in the memo's document from its
    // numbers. The memo must already hold the page's text, or the positions would not fit.
    QList<QTextEdit::ExtraSelection> marks;
    for (const QTextEdit::ExtraSelection &s : page->extraSelections()) {
        QTextEdit::ExtraSelection m;
        m.format = s.format;
        m.cursor = QTextCursor(memo->document());
        // Anchor first, then the position with the anchor kept, so a selection made backwards
        // keeps its direction.
        m.cursor.setPosition(s.cursor.anchor());
        m.cursor.setPosition(s.cursor.position(), QTextCursor::KeepAnchor);
        marks.append(m);
    }
    QTextCursor caret(memo->document());
    caret.setPosition(page->textCursor().anchor());
    caret.setPosition(page->textCursor().position(), QTextCursor::KeepAnchor);
    memo->setTextCursor(caret);
    memo->setExtraSelections(marks);
    // Last, because setting the caret may scroll the memo to it.
    memo->verticalScrollBar()->setValue(page->verticalScrollBar()->value());
}

// True when a pixel inside the margins is not background silver. The margins leave room for the
// frame and the scroll bars, which would otherwise count as ink. An image 30 pixels or less either
// way has nothing left to look at and gives false.
bool hasInk(const QImage &image)
{
    const QRgb silver = qRgb(192, 192, 192);
    for (int y = 10; y < image.height() - 20; ++y)
        for (int x = 10; x < image.width() - 20; ++x)
            if (image.pixel(x, y) != silver)
                return true;
    return false;
}

// What is done to the page, beyond filling it, before the two are compared.
enum class Extra { None, LastBlock, Match, Selection, ScrolledDown };

} // namespace

// Lets the test table carry the enum as a column; the macro has to stand at global scope.
Q_DECLARE_METATYPE(Extra)

class TestTextPageLook : public MainWindowTest {
    Q_OBJECT

private slots:
    void sameAsPlainMemo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<Extra>("extra");

        const QByteArray accents = QStringLiteral("Caf\u00e9 na\u00efve \u00c5ngstr\u00f6m \u0141\u00f3d\u017a \u0153uvre "
                                                  "\u00df \u00c6 \u00f1 \u00e7a va, d\u00e9j\u00e0 vu.\n")
                                       .toUtf8()
                                       .repeated(5);
        // Starts at 1 because a zero byte would end the shown text. The 255 bytes fit in one
        // block, and read as UTF-8 those from 0x80 up are all malformed.
        QByteArray binary;
        for (int i = 1; i < 256; ++i)
            binary += char(i);
        QByteArray tabs = QByteArray("col\tumn\t\tend\r\nword-wrap/at some-where (here) \"quoted\" 'x' 1,234.5\r\n");

        QTest::newRow("ASCII text") << scatteredText(384 * 3, 7) << TextEncoding::Latin1 << Extra::None;
        QTest::newRow("one long line") << QByteArray(384, 'x') << TextEncoding::Latin1 << Extra::None;
        QTest::newRow("words to wrap") << QByteArray("the quick brown fox jumps over a lazy dog ").repeated(10)
                                       << TextEncoding::Latin1 << Extra::None;
        QTest::newRow("tabs and punctuation") << tabs.repeated(4) << TextEncoding::Latin1 << Extra::None;
        QTest::newRow("UTF-8 with accents") << accents << TextEncoding::Utf8 << Extra::None;
        // The literal is split after \xe7 because a hex escape takes every hex digit that follows,
        // and the "a" is one.
        QTest::newRow("Latin-1 with accents") << QByteArray("d\xe9j\xe0 vu, \xe7" "a va\r\n").repeated(30)
                                              << TextEncoding::Latin1 << Extra::None;
        QTest::newRow("binary, control bytes") << binary << TextEncoding::Latin1 << Extra::None;
        QTest::newRow("binary as UTF-8") << binary << TextEncoding::Utf8 << Extra::None;
        QTest::newRow("UTF-16LE") << utf16le(QStringLiteral("\u0393\u03b5\u03b9\u03ac \u03c3\u03bf\u03c5, "
                                                            "\u043f\u0440\u0438\u0432\u0435\u0442 and plain\n")
                                                 .repeated(6))
                                  << TextEncoding::Utf16LE << Extra::None;
        QTest::newRow("Greek and Cyrillic as UTF-8")
            << QStringLiteral("\u0393\u03b1\u03b6\u03ad\u03b5\u03c2 \u03ba\u1f70\u03b9 \u03bc\u03c5\u03c1\u03c4\u03b9\u1f72\u03c2, "
                              "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u0491\u0454\u0457 \u04d9\u04e9\u0502\n")
                   .toUtf8()
                   .repeated(6)
            << TextEncoding::Utf8 << Extra::None;
        // Dropping the first byte leaves the second half of a two-byte letter, 0x96, at the start.
        QTest::newRow("UTF-8 cut inside characters")
            << QStringLiteral("\u0416\u0443\u0440\u043d\u0430\u043b \u1f00\u1f10\n").toUtf8().repeated(12).mid(1).chopped(1)
            << TextEncoding::Utf8 << Extra::None;
        QTest::newRow("punctuation and currency as UTF-8")
            << QStringLiteral("\u201cQuoted\u201d \u2018so\u2019 \u2014 dash \u2013 range\u2026 \u2022 "
                              "\u20ac12,50 \u00a3 \u20bd \u2030 \u2032\u2033 \u2039x\u203a Vi\u1ec7t \u1e9e\n")
                   .toUtf8()
                   .repeated(5)
            << TextEncoding::Utf8 << Extra::None;
        // Here characters and glyphs do not match one to one: e and U+0301 draw as one letter, and
        // the Arabic and Hebrew run right to left.
        QTest::newRow("combining marks, right to left, Devanagari")
            << QStringLiteral("cafe\u0301 n\u0303o \u0439\u0306 \u0627\u0644\u0633\u0644\u0627\u0645 "
                              "\u05e9\u05dc\u05d5\u05dd \u0915\u094d\u0937 fi\u200dx\n")
                   .toUtf8()
                   .repeated(6)
            << TextEncoding::Utf8 << Extra::None;
        // Block 0 is full, so the last block holds just the 14 bytes of the ending.
        QTest::newRow("short last block") << scatteredText(384, 3) + "the end, short" << TextEncoding::Latin1
                                          << Extra::LastBlock;
        QTest::newRow("highlighted match") << scatteredText(384, 11) << TextEncoding::Latin1 << Extra::Match;
        QTest::newRow("selection") << scatteredText(384, 5) << TextEncoding::Latin1 << Extra::Selection;
        // 34 lines of 11 bytes are 374 bytes, so all of them are in block 0.
        QTest::newRow("scrolled to the end") << QByteArray("short line\n").repeated(34) << TextEncoding::Latin1
                                             << Extra::ScrolledDown;
    }

    void sameAsPlainMemo()
    {
        QFETCH(QByteArray, content);
        QFETCH(TextEncoding, encoding);
        QFETCH(Extra, extra);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("look", content));
        QVERIFY(w);
        w->setEncoding(encoding);
        w->setTextMode(true);
        if (extra == Extra::LastBlock)
            w->goToBlock(w->reader()->lastBlock());
        // Fetched only now, since there is no text page while the hex view is shown.
        TextPageView *page = w->textPage();
        QVERIFY(page);
        if (extra == Extra::Match)
            page->setHighlight(100, 140);
        // Selects 170 characters, from 30 up to 200, with the caret at the end.
        if (extra == Extra::Selection) {
            page->setFocus();
            QTextCursor c = page->textCursor();
            c.setPosition(30);
            c.setPosition(200, QTextCursor::KeepAnchor);
            page->setTextCursor(c);
        }
        if (extra == Extra::ScrolledDown)
            page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QTRY_VERIFY(page->viewport()->isVisible());

        // The memo is filled before the cursors are copied, and both follow every change to the
        // page, so that they pick up its final state.
        QPlainTextEdit *memo = referenceMemo(page);
        memo->setPlainText(page->text());
        copyCursors(page, memo);
        // A selection may be drawn in other colours without the focus, so each widget has it while
        // its own picture is taken.
        if (extra == Extra::Selection)
            memo->setFocus();
        const QImage expected = memo->grab().toImage();
        if (extra == Extra::Selection) {
            page->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page));
        }
        const QImage shown = page->grab().toImage();
        // Two blank pictures would be equal and prove nothing.
        QVERIFY(hasInk(expected));
        // Saved before the checks below, which leave the function when they fail.
        if (shown != expected) {
            shown.save(QDir::temp().filePath(QStringLiteral("textpage-shown.png")));
            expected.save(QDir::temp().filePath(QStringLiteral("textpage-expected.png")));
        }
        QCOMPARE(shown.size(), expected.size());
        QVERIFY2(shown == expected, "the text page differs from a plain memo (images saved in the temp folder)");
        // After a failed check this is not reached, and the memo goes with its parent instead.
        delete memo;
    }
};

QTEST_MAIN(TestTextPageLook)
#include "tst_textpagelook.moc"
