// A window's encoding on screen: the text view's decoding in each encoding,
// and the match shown after "Found at: N" in both views, clear of the
// message box.

#include "EncodingTest.h"

#include "HexFormat.h"
#include "HexPageView.h"
#include "Platform.h"
#include "StatusPanels.h"
#include "TextPageView.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextEdit>

#include <functional>

using testsupport::MessageCatcher;

namespace {

constexpr int Block = 384;

// The colour at the middle of a cell of the page.
QColor pixelAt(const QImage &image, QPoint at) { return image.pixelColor(at); }

// Sees each message box as it is shown, whoever answers it.
class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(std::function<void(QMessageBox *)> seen)
        : m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                m_seen(box);
        return false;
    }

private:
    std::function<void(QMessageBox *)> m_seen;
};

} // namespace

class TestEncodingView : public EncodingTest {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::initApplication(); }
    void init() { form = testsupport::newMainWindow(); }
    void cleanup() { closeMainWindow(); }

    // The text view of a block in each encoding: bytes that do not decode
    // show one mark each and shift nothing; the status bar names the
    // encoding, and the window's title stays the file's name.
    void textView_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("text");
        const QString mark(QChar(0xfffd));
        // "€" is e2 82 ac: its first two bytes end block 0, its last begins block 1.
        const QByteArray cut = dots(Block - 2) + fromHex("e282ac") + "Jörg\xff" + "end";
        QTest::newRow("UTF-8, a sequence cut at the end") << TextEncoding::Utf8 << cut << 0
                                                         << dots(Block - 2) + mark + mark;
        QTest::newRow("UTF-8, a sequence cut at the start, an invalid byte")
            << TextEncoding::Utf8 << cut << 1 << mark + QStringLiteral("Jörg") + mark + QStringLiteral("end");
        QTest::newRow("UTF-8 shown in Latin-1") << TextEncoding::Latin1 << QByteArray("J\xc3\xb6rg") << 0
                                                << QStringLiteral("JÃ¶rg");
        QTest::newRow("UTF-16LE, an odd byte count")
            << TextEncoding::Utf16LE << encoded(QStringLiteral("Jörg"), TextEncoding::Utf16LE) + 'x' << 0
            << QStringLiteral("Jörg") + mark;
        QTest::newRow("UTF-16BE, a zero ends the text")
            << TextEncoding::Utf16BE << encoded(QStringLiteral("é\r\nü"), TextEncoding::Utf16BE) + QByteArray(2, '\0') + "zz" << 0
            << QStringLiteral("é\nü");
    }

    void textView()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, content);
        QFETCH(int, block);
        QFETCH(QString, text);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("text", content));
        testsupport::press(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w->textPage());
        setEncoding(encoding);
        for (int i = 0; i < block; ++i)
            testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), qint64(block));
        QCOMPARE(w->textPage()->text(), text);
        QCOMPARE(w->windowTitle(), platform::DisplayName(w->caption()));
        const auto *panel = form->statusPanels()->findChild<QLabel *>(QStringLiteral("encodingPanel"));
        QVERIFY(panel);
        QCOMPARE(panel->text(), QLatin1String(displayName(encoding)));
    }

    // After "Found at: N" the match's cells are drawn in the highlight's
    // colours in both columns of the hex page, on the block of its start
    // and, for its rest, on the next block; moving away ends it. The
    // message box lies clear of the match.
    void highlightPixels()
    {
        // 6 bytes from offset 380: 4 on block 0 (line 23, columns 12-15), 2 on block 1.
        const QByteArray content = placed(dots(2000), 380, "NEEDLE");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("hl", content));
        QRect boxArea, matchArea;
        const testsupport::RealMessages realBoxes;
        BoxWatcher watcher([&](QMessageBox *box) {
            boxArea = box->frameGeometry();
            const QRect local = w->hexPage()->highlightRect();
            matchArea = QRect(w->hexPage()->mapToGlobal(local.topLeft()), local.size());
        });
        MessageCatcher catcher;
        form->setLastSearchText("NEEDLE");
        testsupport::press(form, Qt::Key_F3);
        QTRY_COMPARE(catcher.messages(), QStringList{found(380)});
        QVERIFY(!boxArea.isNull());
        QVERIFY(!matchArea.isEmpty());
        QVERIFY2(!boxArea.intersects(matchArea), "the message box covers the match");

        const QFontMetrics fm(w->hexPage()->font());
        auto cell = [&](int column, int line, bool hexColumn) {
            const int x = hexColumn ? hexpage::hexX(column) : hexpage::charX(column);
            return QPoint(x + 1, hexpage::lineY(line) + 1);
        };
        auto isHighlight = [](const QColor &c) { return c == HexPageView::highlight(); };
        QImage page = w->hexPage()->grab().toImage();
        for (int col = 12; col < 16; ++col) {
            QVERIFY2(isHighlight(pixelAt(page, cell(col, 23, true))), qPrintable(QString::number(col)));
            QVERIFY(isHighlight(pixelAt(page, cell(col, 23, false))));
        }
        for (QPoint off : {cell(11, 23, true), cell(11, 23, false), cell(0, 0, true), cell(12, 22, true)})
            QVERIFY(!isHighlight(pixelAt(page, off)));
        // White ink inside the highlighted cells: the digits are still read.
        bool ink = false;
        const QPoint at = cell(12, 23, true);
        for (int dx = 0; dx < fm.horizontalAdvance(QStringLiteral("00")); ++dx)
            for (int dy = 0; dy < fm.height() - 2; ++dy)
                ink = ink || page.pixelColor(at + QPoint(dx, dy)).lightness() > 200;
        QVERIFY(ink);

        testsupport::press(form, Qt::Key_PageDown);
        page = w->hexPage()->grab().toImage();
        QVERIFY(isHighlight(pixelAt(page, cell(0, 0, true))));
        QVERIFY(isHighlight(pixelAt(page, cell(1, 0, false))));
        QVERIFY(!isHighlight(pixelAt(page, cell(2, 0, true))));

        // In the text view the same characters are marked.
        testsupport::press(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w->textPage());
        const QList<QTextEdit::ExtraSelection> marks = w->textPage()->extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.constFirst().cursor.selectedText(), QStringLiteral("LE"));
        QCOMPARE(marks.constFirst().cursor.selectionStart(), 0);

        testsupport::press(form, Qt::Key_PageDown);
        QVERIFY(w->textPage()->extraSelections().isEmpty());
        QCOMPARE(w->shownMatch().first, qint64(-1));
        testsupport::press(form, Qt::Key_PageUp);
        QVERIFY(w->textPage()->extraSelections().isEmpty());
    }

    // The text view marks the characters of a match in its encoding, and
    // paints them.
    void highlightInTextView()
    {
        const QByteArray content = placed(dots(1000), 500, QStringLiteral("Jörg").toUtf8());
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("hltext", content));
        setEncoding(TextEncoding::Utf8);
        testsupport::press(form, Qt::Key_T, Qt::ControlModifier);
        MessageCatcher catcher;
        find(QStringLiteral("ö"), false, true);
        QTRY_COMPARE(catcher.messages(), QStringList{found(501)});
        const QList<QTextEdit::ExtraSelection> marks = w->textPage()->extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.constFirst().cursor.selectedText(), QStringLiteral("ö"));
        QCOMPARE(marks.constFirst().cursor.selectionStart(), 500 - Block + 1);
        const QRect r = w->textPage()->highlightRect();
        QVERIFY(!r.isEmpty());
        const QImage shot = w->textPage()->viewport()->grab().toImage();
        bool painted = false;
        for (int x = r.left(); x <= r.right() + 8 && !painted; ++x)
            painted = shot.pixelColor(x, r.center().y()) == HexPageView::highlight();
        QVERIFY(painted);
    }
};

QTEST_MAIN(TestEncodingView)
#include "tst_encodingview.moc"
