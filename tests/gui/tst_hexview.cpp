// The hex page as drawn: the pixels read back from the image, compared with
// each text drawn by itself, opaque on silver, at its cell; the cursor and a
// selection drawn over them; the font; the text of each byte; and the sizes
// of the viewer and the main window.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"

#include <QFontInfo>
#include <QMdiArea>
#include <QPainter>
#include <QProcess>
#include <QTest>

using testsupport::Files;

namespace {

const QRgb Silver = qRgb(192, 192, 192);

QByteArray hexText(unsigned char b)
{
    return QByteArray::number(b, 16).rightJustified(2, '0');
}
QByteArray charText(unsigned char b)
{
    return QByteArray(1, b >= 0x20 && b <= 0x7e ? char(b) : '.');
}

// The font the page is meant to be drawn in, built here rather than taken
// from the view.
QFont pageFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    return font;
}

int hexX(int i)
{
    return 20 + 20 * i;
}
int charX(int i)
{
    return 380 + 10 * i;
}
int lineY(int k)
{
    return 15 + 15 * k;
}

// The cell a text covers with its top-left corner at (x, y).
QRect cell(int x, int y, const QByteArray &text)
{
    const QFontMetrics fm(pageFont());
    return QRect(x, y, fm.horizontalAdvance(QString::fromLatin1(text)), fm.height());
}

// Where a text drawn at (x, y) may put ink: its cell and the bounds of its
// glyphs, some of which reach a pixel beyond their advance.
QRect inkArea(int x, int y, const QByteArray &text)
{
    const QFontMetrics fm(pageFont());
    const QRect glyphs = fm.boundingRect(QString::fromLatin1(text)).translated(x, y + fm.ascent());
    return cell(x, y, text) | glyphs;
}

// Draws a text as an opaque text output does: its cell filled with silver,
// then the glyphs on their baseline.
void drawOpaque(QPainter &p, int x, int y, const QByteArray &text)
{
    p.fillRect(cell(x, y, text), QColor(Silver));
    p.drawText(QPoint(x, y + QFontMetrics(pageFont()).ascent()), QString::fromLatin1(text));
}

// A page of the given bytes drawn text by text, in the order the page draws
// them, on an image of the given size.
QImage referencePage(const QImage &like, const QColor &ink, const QByteArray &bytes)
{
    QImage image(like.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(Silver);
    QPainter p(&image);
    p.setFont(pageFont());
    p.setPen(ink);
    for (int n = 0; n < bytes.size(); ++n) {
        const auto b = static_cast<unsigned char>(bytes[n]);
        drawOpaque(p, hexX(n % 16), lineY(n / 16), hexText(b));
        drawOpaque(p, charX(n % 16), lineY(n / 16), charText(b));
    }
    return image;
}

// Draws the cells of the bytes [first, last) of a page again in the colours
// given, as the page marks a selection (band: each line's cells run on into
// one band) and the cursor.
void drawMarked(
    QImage &image, const QByteArray &bytes, int first, int last, const QColor &back, const QColor &text, bool band)
{
    QPainter p(&image);
    p.setFont(pageFont());
    p.setPen(text);
    const QFontMetrics fm(pageFont());
    for (int n = first; n < last && n < bytes.size(); ++n) {
        const auto b = static_cast<unsigned char>(bytes[n]);
        const int i = n % 16;
        const int y = lineY(n / 16);
        const bool more = band && i < 15 && n + 1 < last;
        const int hexWidth = more ? hexX(i + 1) - hexX(i) : cell(0, 0, hexText(b)).width();
        const int charWidth = more ? charX(i + 1) - charX(i) : cell(0, 0, charText(b)).width();
        p.fillRect(QRect(hexX(i), y, hexWidth, fm.height()), back);
        p.drawText(QPoint(hexX(i), y + fm.ascent()), QString::fromLatin1(hexText(b)));
        p.fillRect(QRect(charX(i), y, charWidth, fm.height()), back);
        p.drawText(QPoint(charX(i), y + fm.ascent()), QString::fromLatin1(charText(b)));
    }
}

QImage grabPage(const ViewerWindow *w)
{
    return w->hexPage()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor inkOf(const ViewerWindow *w)
{
    return w->hexPage()->palette().color(QPalette::WindowText);
}

// A rectangle in the page's logical pixels, in the image's own pixels.
QRect devicePixels(const QImage &image, const QRect &logical)
{
    const qreal d = image.devicePixelRatio();
    return QRectF(logical.x() * d, logical.y() * d, logical.width() * d, logical.height() * d).toAlignedRect();
}

bool hasInk(const QImage &image, const QRect &logical)
{
    const QRect r = devicePixels(image, logical);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != Silver)
                return true;
    return false;
}

} // namespace

class TestHexView : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

    QByteArray patternFile(qint64 size) { return files.pattern("p" + QByteArray::number(size), size); }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        form = testsupport::newMainWindow();
        QVERIFY(form);
        // Lets the tests give the main window sizes below its designed one.
        form->setMinimumSize(100, 100);
    }

    void cleanupTestCase() { delete form; }

    void cleanup()
    {
        form->mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(form->findChildren<ViewerWindow *>().isEmpty());
    }

    // The page is drawn in Courier New 10 or a face with its metrics.
    void font()
    {
        ViewerWindow *w = testsupport::openSettled(form, patternFile(10));
        const QFontInfo info(w->hexPage()->font());
        QVERIFY2(QStringList({ "Courier New", "Liberation Mono", "Cousine" }).contains(info.family()),
            qPrintable(info.family()));
        QCOMPARE(info.pointSize(), 10);
        QVERIFY(info.fixedPitch());
        const QFontMetrics fm(w->hexPage()->font());
        // Courier New's advance is 0.6 em: 8 pixels at 10 points and 96 dpi.
        QCOMPARE(fm.horizontalAdvance(QStringLiteral("0")), qRound(0.6 * 10 * w->logicalDpiY() / 72.0));
        QCOMPARE(QFontInfo(pageFont()).family(), info.family());
    }

    void pages_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("block");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lines");
        QTest::newRow("full block") << qint64(1000) << qint64(1) << 384 << 24;
        QTest::newRow("last of 1000") << qint64(1000) << qint64(2) << 232 << 15;
        QTest::newRow("empty past 768") << qint64(768) << qint64(2) << 0 << 0;
        QTest::newRow("empty file") << qint64(0) << qint64(0) << 0 << 0;
        QTest::newRow("17 bytes") << qint64(384 + 17) << qint64(1) << 17 << 2;
        QTest::newRow("16 bytes") << qint64(16) << qint64(0) << 16 << 1;
    }

    // A page reached by paging from a full one holds exactly its own lines,
    // each text drawn at its cell as an opaque text output would draw it,
    // and silver everywhere else.
    void pages()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, block);
        QFETCH(int, count);
        QFETCH(int, lines);
        ViewerWindow *w = testsupport::openSettled(form, patternFile(size));
        for (qint64 n = 0; n < block; ++n)
            QVERIFY(w->pageDown());
        QVERIFY(testsupport::settle(w));
        QCOMPARE(w->hexPage()->lineCount(), lines);

        const QImage page = grabPage(w);
        QCOMPARE(page.deviceIndependentSize().toSize(), w->hexPage()->size());
        QByteArray bytes(count, '\0');
        for (int n = 0; n < count; ++n)
            bytes[n] = testsupport::patternByte(block * 384 + n);

        // Ink only inside the cells of the bytes shown.
        QRegion cells;
        for (int n = 0; n < count; ++n) {
            const auto b = static_cast<unsigned char>(bytes[n]);
            cells += devicePixels(page, inkArea(hexX(n % 16), lineY(n / 16), hexText(b)));
            cells += devicePixels(page, inkArea(charX(n % 16), lineY(n / 16), charText(b)));
        }
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixel(x, y) != Silver && !cells.contains(QPoint(x, y)))
                    QFAIL(qPrintable(QStringLiteral("ink outside the cells at %1,%2").arg(x).arg(y)));
        if (count > 0) {
            QVERIFY(hasInk(page, cell(hexX(0), lineY(0), "00")));
            const int lastLine = (count - 1) / 16;
            QVERIFY(hasInk(page, cell(hexX((count - 1) % 16), lineY(lastLine), "00")));
        }

        QCOMPARE(page, referencePage(page, inkOf(w), bytes));
    }

    void bytes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QByteArray>("character");
        QTest::newRow("00") << 0x00 << QByteArray("00") << QByteArray(".");
        QTest::newRow("09") << 0x09 << QByteArray("09") << QByteArray(".");
        QTest::newRow("0a") << 0x0a << QByteArray("0a") << QByteArray(".");
        QTest::newRow("1f") << 0x1f << QByteArray("1f") << QByteArray(".");
        QTest::newRow("20") << 0x20 << QByteArray("20") << QByteArray(" ");
        QTest::newRow("2e") << 0x2e << QByteArray("2e") << QByteArray(".");
        QTest::newRow("5f") << 0x5f << QByteArray("5f") << QByteArray("_");
        QTest::newRow("41") << 0x41 << QByteArray("41") << QByteArray("A");
        QTest::newRow("7e") << 0x7e << QByteArray("7e") << QByteArray("~");
        QTest::newRow("7f") << 0x7f << QByteArray("7f") << QByteArray(".");
        QTest::newRow("80") << 0x80 << QByteArray("80") << QByteArray(".");
        QTest::newRow("e9") << 0xe9 << QByteArray("e9") << QByteArray(".");
        QTest::newRow("ff") << 0xff << QByteArray("ff") << QByteArray(".");
    }

    // Each byte's two cells hold exactly the pixels of its hex text and its
    // character drawn by themselves.
    void bytes()
    {
        QFETCH(int, byte);
        QFETCH(QByteArray, hex);
        QFETCH(QByteArray, character);
        ViewerWindow *w = testsupport::openSettled(form, files.make("byte" + hex, QByteArray(1, char(byte))));
        const QImage page = grabPage(w);

        QImage expected(page.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(page.devicePixelRatio());
        expected.fill(Silver);
        {
            QPainter p(&expected);
            p.setFont(pageFont());
            p.setPen(inkOf(w));
            drawOpaque(p, hexX(0), lineY(0), hex);
            drawOpaque(p, charX(0), lineY(0), character);
        }
        const QRect hexCell = cell(hexX(0), lineY(0), hex);
        const QRect charCell = cell(charX(0), lineY(0), character);
        QCOMPARE(page.copy(devicePixels(page, hexCell)), expected.copy(devicePixels(page, hexCell)));
        QCOMPARE(page.copy(devicePixels(page, charCell)), expected.copy(devicePixels(page, charCell)));
        QCOMPARE(hasInk(page, charCell), character != " ");
        QCOMPARE(page, expected);
    }

    void cursorAndSelection_data()
    {
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<int>("first"); // the page's bytes [first, last) in the selection's band
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("cursorByte"); // -1: not on the page
        // The page shows block 1 of 1000 bytes, offsets 384 to 767.
        QTest::newRow("cursor alone") << 404LL << 404LL << 0 << 0 << 20;
        QTest::newRow("forward") << 404LL << 434LL << 20 << 51 << 50;
        QTest::newRow("backward") << 434LL << 404LL << 20 << 51 << 20;
        QTest::newRow("over line ends") << 395LL << 440LL << 11 << 57 << 56;
        QTest::newRow("from the page before") << 100LL << 400LL << 0 << 17 << 16;
        QTest::newRow("on to the page after") << 700LL << 790LL << 316 << 384 << -1;
        QTest::newRow("on another page") << 10LL << 10LL << 0 << 0 << -1;
    }

    // The cursor's byte is drawn in reverse, silver on the ink, in both
    // columns; a selection in the highlight's colours as one band per line;
    // everything else as the page is drawn without them.
    void cursorAndSelection()
    {
        QFETCH(qint64, anchor);
        QFETCH(qint64, cursor);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, cursorByte);
        ViewerWindow *w = testsupport::openSettled(form, patternFile(1000));
        QVERIFY(w->pageDown());
        QVERIFY(testsupport::settle(w));
        w->hexPage()->setFileSize(1000);
        w->hexPage()->setSelection({ anchor, cursor });
        QByteArray bytes(384, '\0');
        for (int n = 0; n < 384; ++n)
            bytes[n] = testsupport::patternByte(384 + n);

        const QImage page = grabPage(w);
        QImage expected = referencePage(page, inkOf(w), bytes);
        drawMarked(expected, bytes, first, last, HexPageView::highlight(), HexPageView::highlightedText(), true);
        if (cursorByte >= 0)
            drawMarked(expected, bytes, cursorByte, cursorByte + 1, inkOf(w), QColor(Silver), false);
        QCOMPARE(page, expected);
        if (last > first) {
            // Between the first byte's hex text and the next: the band alone.
            const QRect gap = devicePixels(page, QRect(hexX(first % 16) + 17, lineY(first / 16) + 7, 1, 1));
            QCOMPARE(page.pixelColor(gap.center()), HexPageView::highlight());
        }
    }

    void scaledScreens_data()
    {
        QTest::addColumn<QByteArray>("scale");
        QTest::newRow("125%") << QByteArray("1.25");
        QTest::newRow("150%") << QByteArray("1.5");
        QTest::newRow("200%") << QByteArray("2");
    }

    // On a screen scaled by a whole or a fractional factor the page still
    // holds exactly the texts drawn in place: the pixel tests again, in a
    // process of their own with that scale.
    void scaledScreens()
    {
        QFETCH(QByteArray, scale);
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QSKIP("already running scaled");
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("pages"), QStringLiteral("bytes"), QStringLiteral("cursorAndSelection") });
        QVERIFY(run.waitForFinished(120000));
        const QByteArray output = run.readAll();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
    }

    // The viewer window fits one page and cannot be resized.
    void viewerWindowSize()
    {
        ViewerWindow *w = testsupport::openSettled(form, patternFile(1000));
        QCOMPARE(w->size(), QSize(570, 420));
        QCOMPARE(w->minimumSize(), QSize(570, 420));
        QCOMPARE(w->maximumSize(), QSize(570, 420));
        w->resize(700, 600);
        QCOMPARE(w->size(), QSize(570, 420));
        w->resize(300, 200);
        QCOMPARE(w->size(), QSize(570, 420));
        QVERIFY(w->pageDown());
        QVERIFY(testsupport::settle(w));
        QCOMPARE(w->size(), QSize(570, 420));
        // The image fills the window's client area.
        QVERIFY(w->hexPage()->isVisible());
        QCOMPARE(w->hexPage()->size(), w->contentsRect().size());
    }

    void mainWindowGrows_data()
    {
        QTest::addColumn<QSize>("before");
        QTest::addColumn<QSize>("least"); // the designed growth
        QTest::newRow("both small") << QSize(400, 300) << QSize(590, 520);
        QTest::newRow("designed size") << QSize(393, 369) << QSize(590, 520);
        QTest::newRow("only low") << QSize(600, 400) << QSize(600, 520);
        QTest::newRow("only narrow") << QSize(500, 700) << QSize(590, 700);
        QTest::newRow("equal") << QSize(570, 420) << QSize(570, 420);
        QTest::newRow("one pixel low") << QSize(570, 419) << QSize(570, 520);
        QTest::newRow("one pixel narrow") << QSize(569, 420) << QSize(590, 420);
        QTest::newRow("large") << QSize(900, 700) << QSize(900, 700);
    }

    // Each hex page, the first one and every one after paging, grows a main
    // window whose window area cannot hold the viewer window whole: at least
    // to 520 high and 590 wide where it is smaller than the viewer, and as
    // far as the viewer then needs to fit below the bars, no further.
    void mainWindowGrows()
    {
        QFETCH(QSize, before);
        QFETCH(QSize, least);
        const QByteArray name = patternFile(1000);

        auto grownAsNeeded = [&] {
            const ViewerWindow *w = form->activeViewer();
            const QRect area = form->mdiArea()->viewport()->rect();
            const QSize size = form->size();
            QVERIFY2(area.contains(w->geometry()), "the viewer window is not whole in the window area");
            QVERIFY(size.width() >= least.width() && size.height() >= least.height());
            // No wider or higher than the designed figure or the viewer needs.
            QVERIFY(size.width() == qMax(before.width(), least.width()) || area.width() == w->geometry().right() + 1);
            QVERIFY(size.height() == qMax(before.height(), least.height())
                    || area.height() == w->geometry().bottom() + 1);
        };

        form->resize(before);
        QCOMPARE(form->size(), before);
        ViewerWindow *w = testsupport::openSettled(form, name);
        grownAsNeeded();
        const QSize after = form->size();
        if (before.width() >= 900)
            QCOMPARE(after, before);

        // The user shrinks the main window again; the next page grows it back.
        form->resize(before);
        QCOMPARE(form->size(), before);
        QVERIFY(w->pageDown());
        QVERIFY(testsupport::settle(w));
        QCOMPARE(form->size(), after);

        form->resize(before);
        QVERIFY(w->pageUp());
        QVERIFY(testsupport::settle(w));
        QCOMPARE(form->size(), after);

        form->resize(before);
        QVERIFY(w->goToPosition(999));
        QVERIFY(testsupport::settle(w));
        QCOMPARE(form->size(), after);

        // A refused move draws no page and leaves the main window alone.
        form->resize(before);
        QVERIFY(!w->pageDown());
        QVERIFY(testsupport::settle(w));
        QCOMPARE(form->size(), before);
        QCOMPARE(w->size(), QSize(570, 420));
    }
};

QTEST_MAIN(TestHexView)
#include "tst_hexview.moc"
