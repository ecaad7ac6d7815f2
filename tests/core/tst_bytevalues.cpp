// What the bytes at the cursor read as: every row of the data inspector at
// every offset of a fixture, against values taken from the bytes with
// memcpy in both byte orders; the rows that run past the file's end; the
// UTF-8 character; Unix times against the C library's gmtime.

#include "ByteValues.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

using namespace bytevalues;

Q_DECLARE_METATYPE(bytevalues::Row)

namespace {

// An MZ header's start, 1.0f and -2.5 in both byte orders, a quiet NaN, an
// infinity, a time in 2024, characters of one to four bytes and bytes that
// are not UTF-8.
const QByteArray Fixture = QByteArray::fromHex("4d5a900003000000ffff"
                                               "3f800000"
                                               "0000803f"
                                               "c004000000000000"
                                               "00000000000004c0"
                                               "7fc00000"
                                               "7ff0000000000000"
                                               "6593a080"
                                               "80a09365"
                                               "41c3a9e282acf09f9880"
                                               "0a80c0afeda080");

// The n bytes at p in the host's order when taken in order.
QByteArray hostOrder(const char *p, int n, ByteOrder order)
{
    QByteArray bytes(p, n);
    const bool hostLittle = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    if ((order == ByteOrder::Little) != hostLittle)
        std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

template <typename T> T valueAt(const char *p, ByteOrder order)
{
    const QByteArray bytes = hostOrder(p, int(sizeof(T)), order);
    T value;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

// Seconds as gmtime gives them, or empty where it cannot.
QString gmtimeText(std::time_t seconds)
{
    std::tm tm {};
    if (!gmtime_r(&seconds, &tm))
        return {};
    return QString::asprintf("%04lld-%02d-%02d %02d:%02d:%02d UTC", static_cast<long long>(tm.tm_year) + 1900,
        tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// The value expected of an integer or time row at p, or empty for the other rows.
QString expectedText(const Row &row, const char *p)
{
    switch (row.kind) {
    case Kind::Int8:
        return QString::number(valueAt<int8_t>(p, row.order));
    case Kind::UInt8:
        return QString::number(valueAt<uint8_t>(p, row.order));
    case Kind::Int16:
        return QString::number(valueAt<int16_t>(p, row.order));
    case Kind::UInt16:
        return QString::number(valueAt<uint16_t>(p, row.order));
    case Kind::Int32:
        return QString::number(valueAt<int32_t>(p, row.order));
    case Kind::UInt32:
        return QString::number(valueAt<uint32_t>(p, row.order));
    case Kind::Int64:
        return QString::number(valueAt<int64_t>(p, row.order));
    case Kind::UInt64:
        return QString::number(valueAt<uint64_t>(p, row.order));
    case Kind::UnixTime32:
        return gmtimeText(valueAt<int32_t>(p, row.order));
    case Kind::UnixTime64:
        return gmtimeText(valueAt<int64_t>(p, row.order));
    default:
        return {};
    }
}

// The floating-point value a text reads back as, bit for bit.
template <typename F> bool readsBackAs(const std::string &text, F value)
{
    if (std::isnan(value))
        return text.find("nan") != std::string::npos;
    char *end = nullptr;
    const F back = sizeof(F) == 4 ? F(std::strtof(text.c_str(), &end)) : F(std::strtod(text.c_str(), &end));
    return end == text.c_str() + text.size() && std::memcmp(&back, &value, sizeof value) == 0;
}

} // namespace

class TestByteValues : public QObject {
    Q_OBJECT

private slots:
    void names()
    {
        QStringList shown;
        for (const Row &row : rows())
            shown << QString::fromStdString(rowName(row));
        QCOMPARE(shown,
            (QStringList { "int8", "uint8", "int16 LE", "int16 BE", "uint16 LE", "uint16 BE", "int32 LE", "int32 BE",
                "uint32 LE", "uint32 BE", "int64 LE", "int64 BE", "uint64 LE", "uint64 BE", "float32 LE", "float32 BE",
                "float64 LE", "float64 BE", "UTF-8 character", "Unix time 32 LE", "Unix time 32 BE", "Unix time 64 LE",
                "Unix time 64 BE" }));
        QCOMPARE(spokenRowName({ Kind::UInt16, ByteOrder::Big }), std::string("uint16 big-endian"));
        QCOMPARE(spokenRowName({ Kind::UnixTime32, ByteOrder::Little }), std::string("Unix time 32-bit little-endian"));
        QCOMPARE(spokenRowName({ Kind::Int8, ByteOrder::Little }), std::string("int8"));
    }

    // Every number row at every offset of the fixture, with as many bytes
    // as remain after it (up to eight): the value of the bytes, or nothing
    // where the row's bytes run past the end.
    void numbers_data()
    {
        QTest::addColumn<Row>("row");
        for (const Row &row : rows())
            if (row.kind != Kind::Utf8)
                QTest::newRow(rowName(row).c_str()) << row;
    }

    void numbers()
    {
        QFETCH(Row, row);
        const auto *data = reinterpret_cast<const unsigned char *>(Fixture.constData());
        int shown = 0;
        for (int at = 0; at <= Fixture.size(); ++at) {
            const std::size_t available = std::min<std::size_t>(MaxBytes, std::size_t(Fixture.size() - at));
            const std::optional<std::string> value = rowValue(row, data + at, available);
            const QByteArray where = "at " + QByteArray::number(at);
            QVERIFY2(value.has_value() == (available >= byteCount(row.kind)), where);
            if (!value)
                continue;
            ++shown;
            const char *p = Fixture.constData() + at;
            if (row.kind == Kind::Float32)
                QVERIFY2(readsBackAs(*value, valueAt<float>(p, row.order)), (where + ": " + value->c_str()));
            else if (row.kind == Kind::Float64)
                QVERIFY2(readsBackAs(*value, valueAt<double>(p, row.order)), (where + ": " + value->c_str()));
            else if (const QString expected = expectedText(row, p); !expected.isEmpty())
                QCOMPARE(QString::fromStdString(*value), expected);
            else // a time past the years gmtime reaches
                QVERIFY2(value->size() > 24 && value->substr(value->size() - 4) == " UTC", value->c_str());
        }
        QCOMPARE(shown, Fixture.size() - int(byteCount(row.kind)) + 1);
    }

    // A few values as written, so the forms themselves are pinned.
    void forms_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const auto L = ByteOrder::Little;
        const auto B = ByteOrder::Big;
        QTest::newRow("int8 -1") << Row { Kind::Int8, L } << QByteArray::fromHex("ff") << "-1";
        QTest::newRow("uint8 255") << Row { Kind::UInt8, L } << QByteArray::fromHex("ff") << "255";
        QTest::newRow("int16 LE") << Row { Kind::Int16, L } << QByteArray::fromHex("4d5a") << "23117";
        QTest::newRow("int16 BE") << Row { Kind::Int16, B } << QByteArray::fromHex("4d5a") << "19802";
        QTest::newRow("int32 least") << Row { Kind::Int32, B } << QByteArray::fromHex("80000000") << "-2147483648";
        QTest::newRow("int64 least") << Row { Kind::Int64, L } << QByteArray::fromHex("0000000000000080")
                                     << "-9223372036854775808";
        QTest::newRow("uint64 most") << Row { Kind::UInt64, B } << QByteArray::fromHex("ffffffffffffffff")
                                     << "18446744073709551615";
        QTest::newRow("float32 1") << Row { Kind::Float32, B } << QByteArray::fromHex("3f800000") << "1";
        QTest::newRow("float32 0.1") << Row { Kind::Float32, L } << QByteArray::fromHex("cdcccc3d") << "0.1";
        QTest::newRow("float64 -2.5") << Row { Kind::Float64, L } << QByteArray::fromHex("00000000000004c0") << "-2.5";
        QTest::newRow("float64 infinity")
            << Row { Kind::Float64, B } << QByteArray::fromHex("7ff0000000000000") << "inf";
        QTest::newRow("time 0") << Row { Kind::UnixTime32, L } << QByteArray::fromHex("00000000")
                                << "1970-01-01 00:00:00 UTC";
        QTest::newRow("time -1") << Row { Kind::UnixTime32, B } << QByteArray::fromHex("ffffffff")
                                 << "1969-12-31 23:59:59 UTC";
        QTest::newRow("time 2038") << Row { Kind::UnixTime32, B } << QByteArray::fromHex("7fffffff")
                                   << "2038-01-19 03:14:07 UTC";
        QTest::newRow("time 1901") << Row { Kind::UnixTime32, L } << QByteArray::fromHex("00000080")
                                   << "1901-12-13 20:45:52 UTC";
        QTest::newRow("leap day 2000") << Row { Kind::UnixTime64, B } << QByteArray::fromHex("0000000038bb0c00")
                                       << "2000-02-29 00:00:00 UTC";
    }

    void forms()
    {
        QFETCH(Row, row);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const auto value
            = rowValue(row, reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()));
        QVERIFY(value);
        QCOMPARE(QString::fromStdString(*value), text);
    }

    // The character at the cursor: itself and its code point; a control
    // character by its code point alone; bytes that are not UTF-8 as
    // invalid, and a valid start that the file's end cuts as not available.
    void character_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // empty: not available
        QTest::newRow("ASCII") << QByteArray("A") << "A U+0041";
        QTest::newRow("two bytes") << QByteArray::fromHex("c3a9") << QString::fromUtf8("\xc3\xa9 U+00E9");
        QTest::newRow("three bytes") << QByteArray::fromHex("e282ac41") << QString::fromUtf8("\xe2\x82\xac U+20AC");
        QTest::newRow("four bytes") << QByteArray::fromHex("f09f9880") << QString::fromUtf8("\xf0\x9f\x98\x80 U+1F600");
        QTest::newRow("highest") << QByteArray::fromHex("f48fbfbf") << QString::fromUtf8("\xf4\x8f\xbf\xbf U+10FFFF");
        QTest::newRow("line feed") << QByteArray::fromHex("0a") << "U+000A";
        QTest::newRow("zero") << QByteArray::fromHex("00") << "U+0000";
        QTest::newRow("C1 control") << QByteArray::fromHex("c285") << "U+0085";
        QTest::newRow("continuation byte") << QByteArray::fromHex("80") << "invalid";
        QTest::newRow("overlong") << QByteArray::fromHex("c0af") << "invalid";
        QTest::newRow("surrogate") << QByteArray::fromHex("eda080") << "invalid";
        QTest::newRow("past U+10FFFF") << QByteArray::fromHex("f4908080") << "invalid";
        QTest::newRow("bad second byte") << QByteArray::fromHex("e241") << "invalid";
        QTest::newRow("bad byte before the end") << QByteArray::fromHex("e2c3") << "invalid";
        QTest::newRow("cut by the end") << QByteArray::fromHex("e282") << QString();
        QTest::newRow("lead byte last") << QByteArray::fromHex("f0") << QString();
        QTest::newRow("nothing") << QByteArray() << QString();
    }

    void character()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const auto value = rowValue({ Kind::Utf8, ByteOrder::Little },
            reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()));
        QCOMPARE(value.has_value(), !text.isEmpty());
        if (value)
            QCOMPARE(QString::fromStdString(*value), text);
    }

    // Times far from now, as the C library's gmtime gives them.
    void times_data()
    {
        QTest::addColumn<qlonglong>("seconds");
        for (long long s : { 0LL, 1LL, -1LL, 86399LL, 86400LL, -86400LL, -86401LL, 951782399LL, 951782400LL,
                 4102444800LL, 253402300799LL, 253402300800LL, -62135596800LL, -62135596801LL, 1000000000000000LL,
                 -1000000000000000LL, 67767976233316800LL })
            QTest::newRow(QByteArray::number(s)) << qlonglong(s);
    }

    void times()
    {
        QFETCH(qlonglong, seconds);
        const QString expected = gmtimeText(static_cast<std::time_t>(seconds));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(QString::fromStdString(utcText(seconds)), expected);
    }

    // The ends of the 64-bit range give a date, not a fault.
    void extremeTimes()
    {
        QVERIFY(utcText(std::numeric_limits<long long>::max()).size() > 20);
        QVERIFY(utcText(std::numeric_limits<long long>::min()).size() > 20);
    }
};

QTEST_APPLESS_MAIN(TestByteValues)
#include "tst_bytevalues.moc"
