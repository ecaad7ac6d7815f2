/*
 * Fills the table of a data-driven Qt test with typed texts and the 64-bit integer each must give,
 * or an empty optional where the conversion must fail. A test calls addRows() from its data
 * function and then fetches the two columns by name for each row. The helpers is() and fails keep
 * the expected values in the exact type of their column, and shown() turns such a value into text.
 */
#pragma once
// Texts and what the go-to box makes of them: the accepted forms, the
// limits of 64-bit values, and everything that must fail. One table for the
// core's parser and for the platform's conversion of a typed text.

#include <QString>
#include <QTest>

#include <cstdint>
#include <optional>

Q_DECLARE_METATYPE(std::optional<int64_t>)

namespace integercases {

inline const std::optional<int64_t> fails;
// QTest checks a streamed value's type against its column, so a bare 0 or INT64_MAX would not fit
// the optional column.
inline std::optional<int64_t> is(int64_t v) { return v; }
inline QString shown(const std::optional<int64_t> &v) { return v ? QString::number(*v) : QStringLiteral("fails"); }

// Columns "text" (QString) and "expected" (std::optional<int64_t>).
inline void addRows()
{
    // The plain literals below fit this column because QTest stores a streamed const char * as a
    // QString.
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int64_t>>("expected");

    // Decimal.
    QTest::newRow("0") << "0" << is(0);
    QTest::newRow("1000") << "1000" << is(1000);
    QTest::newRow("leading zeros") << "007" << is(7);
    QTest::newRow("minus") << "-5" << is(-5);
    QTest::newRow("plus") << "+7" << is(7);
    QTest::newRow("leading spaces") << "   12" << is(12);
    QTest::newRow("spaces before the sign") << "  -3" << is(-3);
    QTest::newRow("2^32") << "4294967296" << is(4294967296LL);
    QTest::newRow("int64 max") << "9223372036854775807" << is(INT64_MAX);
    // The magnitude is one more than INT64_MAX, so a parser cannot build it as a positive int64_t
    // and negate it afterwards.
    QTest::newRow("int64 min") << "-9223372036854775808" << is(INT64_MIN);
    QTest::newRow("above int64 max") << "9223372036854775808" << fails;
    QTest::newRow("below int64 min") << "-9223372036854775809" << fails;
    QTest::newRow("far too long") << "99999999999999999999999" << fails;

    // Hexadecimal.
    QTest::newRow("$10") << "$10" << is(16);
    QTest::newRow("x10") << "x10" << is(16);
    QTest::newRow("X10") << "X10" << is(16);
    QTest::newRow("0x10") << "0x10" << is(16);
    QTest::newRow("0X1f") << "0X1f" << is(31);
    QTest::newRow("mixed case digits") << "$aBcD" << is(0xabcd);
    QTest::newRow("spaces then hex") << "  $ff" << is(255);
    QTest::newRow("minus hex") << "-$10" << is(-16);
    QTest::newRow("beyond 32 bits") << "$140000000" << is(0x140000000LL);
    QTest::newRow("16 digits") << "$7FFFFFFFFFFFFFFF" << is(INT64_MAX);
    // Sixteen hexadecimal digits fill all 64 bits and are read as two's complement.
    QTest::newRow("all ones is a pattern") << "$FFFFFFFFFFFFFFFF" << is(-1);
    QTest::newRow("top bit") << "$8000000000000000" << is(INT64_MIN);
    QTest::newRow("17 digits") << "$10000000000000000" << fails;
    // A limit on the number of digits has to skip the leading zeros first.
    QTest::newRow("leading zeros do not count") << "$000000000000000000000010" << is(16);

    // Failures.
    QTest::newRow("empty") << "" << fails;
    QTest::newRow("only spaces") << "   " << fails;
    QTest::newRow("trailing space") << "12 " << fails;
    QTest::newRow("space inside") << "1 2" << fails;
    QTest::newRow("leading tab") << "\t5" << fails;
    QTest::newRow("letters") << "abc" << fails;
    QTest::newRow("digits then letters") << "12a" << fails;
    QTest::newRow("exponent") << "1e3" << fails;
    QTest::newRow("decimal point") << "1.5" << fails;
    QTest::newRow("sign alone") << "-" << fails;
    QTest::newRow("two signs") << "--5" << fails;
    QTest::newRow("space after sign") << "- 5" << fails;
    QTest::newRow("$ alone") << "$" << fails;
    QTest::newRow("0x alone") << "0x" << fails;
    QTest::newRow("sign after $") << "$-5" << fails;
    QTest::newRow("not a hex digit") << "$1g" << fails;
    QTest::newRow("two prefixes") << "0x$1" << fails;
    // QChar::isDigit() accepts these digits too, so a parser has to compare with '0' to '9'
    // itself.
    QTest::newRow("fullwidth digits") << QString::fromUtf8("１２") << fails;
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٢") << fails;
    QTest::newRow("latin-1 letter") << QString::fromUtf8("1é") << fails;
    QTest::newRow("no-break space") << QString::fromUtf8("\u00a012") << fails;
}

} // namespace integercases
