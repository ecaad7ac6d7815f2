// The data inspector on its own: a row for each reading of the bytes at the
// cursor, values taken from the bytes with memcpy in both byte orders, rows
// past the file's end shown as not available, and what a screen reader
// hears of each row.

#include "ByteValues.h"
#include "DataInspector.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QHeaderView>
#include <QTest>

#include <cstring>

namespace {

// The bytes at the cursor in the fixture: an MZ header's first eight.
const QByteArray Bytes = QByteArray::fromHex("4d5a900003000000");

template <typename T> QString memcpyValue(const QByteArray &bytes, bool bigEndian)
{
    QByteArray b = bytes.left(int(sizeof(T)));
    if (bigEndian == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN))
        std::reverse(b.begin(), b.end());
    T value;
    std::memcpy(&value, b.constData(), sizeof value);
    return QString::number(value);
}

int rowOf(const DataInspector &inspector, const QString &name)
{
    for (int r = 0; r < inspector.topLevelItemCount(); ++r)
        if (inspector.topLevelItem(r)->text(0) == name)
            return r;
    return -1;
}

} // namespace

class TestDataInspector : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::initApplication(); }

    // One row per reading, named as the core names it, blank until bytes come.
    void rows()
    {
        DataInspector inspector;
        QCOMPARE(inspector.objectName(), QStringLiteral("dataInspector"));
        QCOMPARE(inspector.headerItem()->text(0), QStringLiteral("Type"));
        QCOMPARE(inspector.headerItem()->text(1), QStringLiteral("Value"));
        QCOMPARE(inspector.topLevelItemCount(), int(bytevalues::rows().size()));
        for (int r = 0; r < inspector.topLevelItemCount(); ++r) {
            QCOMPARE(inspector.topLevelItem(r)->text(0),
                QString::fromStdString(bytevalues::rowName(bytevalues::rows()[std::size_t(r)])));
            QVERIFY(inspector.topLevelItem(r)->text(1).isEmpty());
        }
    }

    void values_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::newRow("int8") << Bytes << "int8" << memcpyValue<qint8>(Bytes, false);
        QTest::newRow("uint16 LE") << Bytes << "uint16 LE" << memcpyValue<quint16>(Bytes, false);
        QTest::newRow("uint16 BE") << Bytes << "uint16 BE" << memcpyValue<quint16>(Bytes, true);
        QTest::newRow("int32 LE") << Bytes << "int32 LE" << memcpyValue<qint32>(Bytes, false);
        QTest::newRow("int32 BE") << Bytes << "int32 BE" << memcpyValue<qint32>(Bytes, true);
        QTest::newRow("uint64 LE") << Bytes << "uint64 LE" << memcpyValue<quint64>(Bytes, false);
        QTest::newRow("int64 BE") << Bytes << "int64 BE" << memcpyValue<qint64>(Bytes, true);
        QTest::newRow("UTF-8 character") << Bytes << "UTF-8 character"
                                         << "M U+004D";
        QTest::newRow("Unix time 32 LE") << Bytes << "Unix time 32 LE"
                                         << "1970-04-20 11:51:41 UTC";
        // Three bytes left before the file's end.
        const QByteArray three = Bytes.left(3);
        QTest::newRow("uint16 BE of three") << three << "uint16 BE" << memcpyValue<quint16>(three, true);
        QTest::newRow("int32 LE past the end") << three << "int32 LE" << DataInspector::notAvailable();
        QTest::newRow("float64 past the end") << three << "float64 BE" << DataInspector::notAvailable();
        QTest::newRow("Unix time past the end") << three << "Unix time 32 BE" << DataInspector::notAvailable();
        QTest::newRow("character cut by the end")
            << QByteArray::fromHex("e282") << "UTF-8 character" << DataInspector::notAvailable();
        QTest::newRow("no bytes") << QByteArray() << "int8" << DataInspector::notAvailable();
    }

    // Each row shows what the bytes read as; rows whose bytes run past the
    // end say they are not available; a screen reader hears the row's name
    // with its value.
    void values()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, row);
        QFETCH(QString, value);
        DataInspector inspector;
        inspector.showBytes(bytes);
        inspector.show(); // its rows are laid out, as a screen reader finds them
        QVERIFY(QTest::qWaitForWindowExposed(&inspector));
        const int r = rowOf(inspector, row);
        QVERIFY(r >= 0);
        QCOMPARE(inspector.topLevelItem(r)->text(1), value);

        QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&inspector);
        QVERIFY(tree && tree->tableInterface());
        QAccessibleInterface *cell = tree->tableInterface()->cellAt(r, 1);
        QVERIFY(cell);
        const QString spoken = QString::fromStdString(bytevalues::spokenRowName(bytevalues::rows()[std::size_t(r)]));
        QCOMPARE(cell->text(QAccessible::Name), spoken + QStringLiteral(": ") + value);
        QCOMPARE(tree->tableInterface()->cellAt(r, 0)->text(QAccessible::Name), spoken);
    }

    // With no cursor the values go blank again.
    void cleared()
    {
        DataInspector inspector;
        inspector.showBytes(Bytes);
        QVERIFY(!inspector.topLevelItem(0)->text(1).isEmpty());
        inspector.clearValues();
        for (int r = 0; r < inspector.topLevelItemCount(); ++r)
            QVERIFY(inspector.topLevelItem(r)->text(1).isEmpty());
    }
};

QTEST_MAIN(TestDataInspector)
#include "tst_datainspector.moc"
