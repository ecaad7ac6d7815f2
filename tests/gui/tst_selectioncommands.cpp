// The hex view's selection in the main window: Copy and Copy as text
// compared with the file's bytes, within a page and across blocks (read on
// the reader's thread), the copy limit and a read that fails; the status
// bar's cursor panel; the data inspector following the cursor; the cursor
// keys paging at the page's edges.

#include "ByteSelection.h"
#include "ByteValues.h"
#include "DataInspector.h"
#include "FaultyMount.h"
#include "HexPageView.h"
#include "InspectorDock.h"
#include "MainWindow.h"
#include "MainWindowTest.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// Text whose characters take one to four bytes in UTF-8, over several blocks.
QByteArray mixedText()
{
    QByteArray text;
    for (int i = 0; text.size() < 1500; ++i)
        text += QStringLiteral("line %1: h\u00e9llo w\u00f6rld \u20ac \U0001F600\n").arg(i).toUtf8();
    return text;
}

template <typename T> QString memcpyValue(const QByteArray &bytes, bool bigEndian)
{
    if (bytes.size() < qsizetype(sizeof(T)))
        return DataInspector::notAvailable();
    QByteArray b = bytes.left(qsizetype(sizeof(T)));
    if (bigEndian == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN))
        std::reverse(b.begin(), b.end());
    T value;
    std::memcpy(&value, b.constData(), sizeof value);
    return QString::number(value);
}

QString rowText(const DataInspector *inspector, const QString &name)
{
    for (int r = 0; r < inspector->topLevelItemCount(); ++r)
        if (inspector->topLevelItem(r)->text(0) == name)
            return inspector->topLevelItem(r)->text(1);
    return QStringLiteral("(no row %1)").arg(name);
}

} // namespace

class TestSelectionCommands : public MainWindowTest {
    Q_OBJECT

    QByteArray pattern2000()
    {
        QByteArray data(2000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = testsupport::patternByte(i);
        return data;
    }

    ViewerWindow *open(const QByteArray &name, const QByteArray &data)
    {
        ViewerWindow *v = testsupport::openAndActivate(form, files.make(name, data));
        v->hexPage()->setFocus();
        return v;
    }

    static void select(ViewerWindow *v, qint64 anchor, qint64 cursor)
    {
        v->hexPage()->setSelection({ anchor, cursor });
    }

private slots:
    void copy_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<bool>("asText");
        QTest::addColumn<int>("encoding");

        const QByteArray pattern = pattern2000();
        const QByteArray text = mixedText();
        const int utf8 = int(TextEncoding::Utf8), latin1 = int(TextEncoding::Latin1);
        const qint64 line2 = text.indexOf("line 2"), line9 = text.indexOf("line 9"), line40 = text.indexOf("line 40");
        QTest::newRow("hex, the cursor's byte") << pattern << 7LL << 7LL << false << utf8;
        QTest::newRow("hex within a page") << pattern << 10LL << 25LL << false << utf8;
        QTest::newRow("hex across blocks") << pattern << 300LL << 1500LL << false << utf8;
        QTest::newRow("hex, the whole file backwards") << pattern << 1999LL << 0LL << false << utf8;
        QTest::newRow("UTF-8 within a page") << text << line2 << line9 - 1 << true << utf8;
        QTest::newRow("UTF-8 across blocks") << text << line2 << line40 - 1 << true << utf8;
        QTest::newRow("Latin-1 across blocks") << pattern << 100LL << 1200LL << true << latin1;
    }

    // Ctrl+C copies the selection as hex, Copy as text decodes it in the
    // window's encoding; both are the file's bytes, wherever the page is.
    void copy()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, anchor);
        QFETCH(qint64, cursor);
        QFETCH(bool, asText);
        QFETCH(int, encoding);
        ViewerWindow *v = open("copy.bin", data);
        v->setEncoding(TextEncoding(encoding));
        QVERIFY(!form->controls().copy->isEnabled());
        QVERIFY(!form->controls().copyAsText->isEnabled());
        select(v, anchor, cursor);
        QVERIFY(form->controls().copy->isEnabled());
        QVERIFY(form->controls().copyAsText->isEnabled());

        const QByteArray bytes = data.mid(qMin(anchor, cursor), qAbs(cursor - anchor) + 1);
        const QString expected = !asText          ? QString::fromLatin1(bytes.toHex(' '))
            : encoding == int(TextEncoding::Utf8) ? QString::fromUtf8(bytes)
                                                  : QString::fromLatin1(bytes);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        if (asText)
            form->controls().copyAsText->trigger();
        else
            testsupport::keyClick(v->hexPage(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::clipboard()->text(), expected);
        const QString count = bytes.size() == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes.size());
        QCOMPARE(form->panelText(0), QStringLiteral("Copied %1 as %2").arg(count).arg(asText ? "text" : "hex"));
    }

    void limit_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("copied");
        QTest::newRow("at the limit") << qint64(MaxCopyBytes) << true;
        QTest::newRow("past the limit") << qint64(MaxCopyBytes + 1) << false;
    }

    // Up to the limit a copy is made; past it, it is refused with a beep and
    // a word in the hint panel, and the clipboard keeps what it held.
    void limit()
    {
        QFETCH(qint64, length);
        QFETCH(bool, copied);
        const QByteArray path = files.make("large.bin", pattern2000());
        QFile file(QFile::decodeName(path));
        QVERIFY(file.resize(MaxCopyBytes + 1000)); // a hole of zeros
        ViewerWindow *v = testsupport::openAndActivate(form, path);
        select(v, 500, 500 + length - 1);
        const int beeps = testsupport::desktop().beeps();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        form->controls().copy->trigger();
        if (copied) {
            QTRY_COMPARE(QApplication::clipboard()->text().size(), 3 * length - 1);
            QVERIFY(QApplication::clipboard()->text().startsWith(
                QString::fromLatin1(pattern2000().mid(500, 8).toHex(' '))));
            QCOMPARE(testsupport::desktop().beeps(), beeps);
        } else {
            QCOMPARE(form->panelText(0), QStringLiteral("Selection too large to copy (limit 4 MiB)"));
            QCOMPARE(testsupport::desktop().beeps(), beeps + 1);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        }
    }

    // A read that fails is said, and nothing is copied.
    void readError()
    {
        const QByteArray path = files.make("disk.bin", pattern2000());
        QString folder = QFile::decodeName(path);
        folder.truncate(folder.lastIndexOf(QLatin1Char('/')));
        FaultyMount mount(folder, { "--fail", "disk.bin=1000" });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *v = testsupport::openAndActivate(form, mount.path("disk.bin"));
        select(v, 300, 1500);
        const int beeps = testsupport::desktop().beeps();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        form->controls().copy->trigger();
        QTRY_VERIFY(form->panelText(0).startsWith(QStringLiteral("Not copied: Read error at ")));
        QCOMPARE(testsupport::desktop().beeps(), beeps + 1);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void cursorStatus_data()
    {
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no cursor") << -1LL << -1LL << QString();
        QTest::newRow("cursor") << 1234LL << 1234LL << "Cursor 1234 (0x4d2)";
        QTest::newRow("selection") << 10LL << 25LL << "Cursor 25 (0x19), 16 selected";
        QTest::newRow("backwards") << 1999LL << 0LL << "Cursor 0 (0x0), 2000 selected";
    }

    // The cursor panel sits between the file size and the encoding. The
    // panels before it keep their texts, and the offset and the size their
    // widths: as they do, it takes its room from the hint and the name.
    void cursorStatus()
    {
        QFETCH(qint64, anchor);
        QFETCH(qint64, cursor);
        QFETCH(QString, expected);
        ViewerWindow *v = open("status.bin", pattern2000());
        StatusPanels *panels = form->statusPanels();
        QList<QRect> before;
        for (int i = 0; i < StatusPanels::Count; ++i)
            before.append(panels->panel(i)->geometry());
        select(v, anchor, cursor);
        QLabel *cursorPanel = panels->cursorPanel();
        QCOMPARE(cursorPanel->text(), expected);
        QCOMPARE(cursorPanel->isVisible(), !expected.isEmpty());
        checkStatus(QFile::decodeName(files.path("status.bin")), QStringLiteral("0"), QStringLiteral("2000"));
        QCOMPARE(panels->panel(0)->x(), 0);
        for (int i = StatusPanels::NumberPanel; i < StatusPanels::Count; ++i)
            QCOMPARE(panels->panel(i)->width(), before.at(i).width());
        if (expected.isEmpty()) {
            for (int i = 0; i < StatusPanels::Count; ++i)
                QCOMPARE(panels->panel(i)->geometry(), before.at(i));
        } else {
            QCOMPARE(cursorPanel->x(), panels->panel(3)->geometry().right() + 1);
            QCOMPARE(panels->encodingPanel()->x(), cursorPanel->geometry().right() + 1);
            QCOMPARE(cursorPanel->accessibleName(), QStringLiteral("Cursor: ") + expected);
        }
        // The text view shows no cursor; back in hex, it is where it was.
        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(cursorPanel->text(), QString());
        QVERIFY(!form->controls().copyAsText->isEnabled());
        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(cursorPanel->text(), expected);
        QCOMPARE(v->hexPage()->selection(), (ByteSelection { anchor, cursor }));
    }

    void inspector_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<int>("block"); // the block shown
        QTest::newRow("within the page") << 2000LL << 10LL << 0;
        QTest::newRow("running into the next block") << 2000LL << 380LL << 0;
        QTest::newRow("on a page paged away from") << 2000LL << 10LL << 3;
        QTest::newRow("four bytes before the end") << 2000LL << 1996LL << 5;
        QTest::newRow("the last byte") << 2000LL << 1999LL << 5;
        QTest::newRow("at the end of whole blocks") << 768LL << 764LL << 1;
    }

    // The inspector beside the windows reads the bytes at the cursor as the
    // fixture's bytes give them with memcpy; rows the file does not reach
    // say so.
    void inspector()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, cursor);
        QFETCH(int, block);
        const QByteArray data = pattern2000().left(size);
        ViewerWindow *v = open("inspect.bin", data);
        InspectorDock *dock = form->inspectorDock();
        QVERIFY(!dock->isVisible());
        form->controls().dataInspector->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(form->controls().dataInspector->isChecked());
        QVERIFY(v->goToBlock(block));
        QVERIFY(testsupport::settle(v));
        select(v, cursor, cursor);

        const QByteArray bytes = data.mid(cursor, 8);
        const DataInspector *inspector = dock->inspector();
        QTRY_COMPARE(rowText(inspector, "int8"), memcpyValue<qint8>(bytes, false));
        QCOMPARE(rowText(inspector, "uint8"), memcpyValue<quint8>(bytes, false));
        QCOMPARE(rowText(inspector, "int16 LE"), memcpyValue<qint16>(bytes, false));
        QCOMPARE(rowText(inspector, "uint16 BE"), memcpyValue<quint16>(bytes, true));
        QCOMPARE(rowText(inspector, "int32 BE"), memcpyValue<qint32>(bytes, true));
        QCOMPARE(rowText(inspector, "uint32 LE"), memcpyValue<quint32>(bytes, false));
        QTRY_COMPARE(rowText(inspector, "int64 LE"), memcpyValue<qint64>(bytes, false));
        QCOMPARE(rowText(inspector, "uint64 BE"), memcpyValue<quint64>(bytes, true));

        // The next byte, by key: the inspector follows.
        if (cursor + 1 < size) {
            testsupport::keyClick(v->hexPage(), Qt::Key_Right);
            const QByteArray next = data.mid(cursor + 1, 8);
            QTRY_COMPARE(rowText(inspector, "int8"), memcpyValue<qint8>(next, false));
            QCOMPARE(rowText(inspector, "int16 BE"), memcpyValue<qint16>(next, true));
            QCOMPARE(rowText(inspector, "uint64 LE"), memcpyValue<quint64>(next, false));
        }
        // Closed by its own button, the menu item follows.
        dock->close();
        QVERIFY(!form->controls().dataInspector->isChecked());
    }

    // The cursor keys page at the page's edges; the selection made across
    // them is kept as offsets and copied whole.
    void pagingByCursorKeys()
    {
        const QByteArray data = pattern2000();
        ViewerWindow *v = open("paging.bin", data);
        select(v, 380, 380);
        for (int i = 0; i < 4; ++i)
            testsupport::keyClick(v->hexPage(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(v->reader()->blockIndex(), 1);
        QCOMPARE(form->panelText(2), QStringLiteral("384"));
        QCOMPARE(v->selection(), (ByteSelection { 380, 384 }));
        for (int i = 0; i < 24; ++i)
            testsupport::keyClick(v->hexPage(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(v->selection(), (ByteSelection { 380, 384 + 24 * 16 }));
        QCOMPARE(v->reader()->blockIndex(), 2);
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
        QApplication::clipboard()->clear();
        testsupport::keyClick(v->hexPage(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::clipboard()->text(), QString::fromLatin1(data.mid(380, 389).toHex(' ')));
        // Left past the page's first byte goes back a block.
        testsupport::keyClick(v->hexPage(), Qt::Key_Left);
        QCOMPARE(v->selection(), ByteSelection::at(767));
        QCOMPARE(v->reader()->blockIndex(), 1);
        QCOMPARE(form->panelText(2), QStringLiteral("384"));
    }
};

QTEST_MAIN(TestSelectionCommands)
#include "tst_selectioncommands.moc"
