// A position as people type it: what Go to makes of each form, from the
// file's start and from the current block, with its beeps; every text that
// was a number keeps its answer; and where a file opens for a position given
// at start-up.

#include "IntegerCases.h"
#include "TypedPosition.h"

#include <QTest>

namespace {

// Runs typed texts through two uses of a position and compares the result with tables. For the
// dialog, answerGoTo() parses and judges a text in one call, and its answer is turned into a short
// string so that a row reads as "move N", "beep" or "close". For opening a file,
// parseTypedPosition() first reads the text without knowing the file, then startPosition() fits
// the result to the size. The two differ at the limits: the dialog refuses a position out of
// range, while opening pulls it back into the file.
constexpr qint64 KiB = 1024;
constexpr qint64 GiB = KiB * KiB * KiB;

// The view borrows the array's memory, so the array must outlive it and stay unchanged. The
// callers therefore keep their bytes in a local variable.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// "move N", "beep" or "close": one column that reads like the dialog.
QString shown(const GoToAnswer &a)
{
    // OutOfRange and NotANumber are kept apart because they mean different things to the user: a
    // beep for a number that does not fit, a closed dialog for a text that is no number.
    switch (a.kind) {
    case GoToAnswer::Kind::Move:
        return QStringLiteral("move ") + QString::number(a.position);
    case GoToAnswer::Kind::OutOfRange:
        return QStringLiteral("beep");
    case GoToAnswer::Kind::NotANumber:
        break;
    }
    return QStringLiteral("close");
}

// Must build the same words as shown(), since the rows compare the two as strings.
QString move(qint64 position)
{
    return QStringLiteral("move ") + QString::number(position);
}
const QString beep = QStringLiteral("beep");
const QString close = QStringLiteral("close");

} // namespace

// Each table slot feeds the test slot of the same name without _data. The values in a row must
// have exactly the column types, which is why plain integers are wrapped in qint64.
class TestTypedPosition : public QObject {
    Q_OBJECT

private slots:
    void goTo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("blockStart");
        QTest::addColumn<bool>("fromBlock");
        QTest::addColumn<QString>("answer");

        // From the file's start: a 2000-byte file, the window on block 2.
        auto start = [](const char *tag, const char *text, const QString &answer, qint64 size = 2000) {
            // The block start 768 is passed although fromBlock is false, to show that it has no
            // influence: "+7" must give 7, not 775.
            QTest::newRow(tag) << QString::fromUtf8(text) << size << qint64(768) << false << answer;
        };
        // Numbers as designed.
        start("+7 is position 7", "+7", move(7));
        // Counted from the file's start, a plain number runs from 1 to the size, so zero is out of
        // range whatever its sign. "0K" and "0%" below do reach position 0.
        start("+0 beeps", "+0", beep);
        start("-0 beeps", "-0", beep);
        start("0 beeps", "0", beep);
        start("negative beeps", "-5", beep);
        // The size is one past the last byte, 1999, and is still accepted. 2001 is the first
        // number refused.
        start("the size itself", "2000", move(2000));
        start("past the size beeps", "2001", beep);
        start("1e3 closes", "1e3", close);
        start("12a closes", "12a", close);
        start("1.5 closes", "1.5", close);
        start("trailing space closes", "12 ", close);
        start("0x hex", "0x7D0", move(2000));
        start("$ hex", "$10", move(16));
        // Sixteen hex digits fill 64 bits and are read as the signed value -1. That is a number,
        // so the answer is a beep, while the decimal text in the next row does not fit and closes.
        start("hex all ones is -1 and beeps", "$FFFFFFFFFFFFFFFF", beep);
        start("beyond 64 bits closes", "99999999999999999999", close);
        // Sizes, powers of 1024.
        start("1K", "1K", move(1024));
        start("lower-case k", "1k", move(1024));
        start("+1K", "+1K", move(1024));
        // The suffix makes this a size, and a size of zero is a valid position, unlike the bare
        // "0".
        start("0K is the first byte", "0K", move(0));
        start("2K is past the size", "2K", beep);
        start("-1K beeps", "-1K", beep);
        start("leading spaces", "  1K", move(1024));
        start("512M", "512M", move(512 * KiB * KiB), GiB);
        start("1G", "1G", move(GiB), 5 * GiB);
        start("5G is the size", "5g", move(5 * GiB), 5 * GiB);
        // The digits fit in 64 bits, but multiplied by 1024 * 1024 * 1024 they do not. This counts
        // as a number too large, so it beeps. In the next row the digits alone are too large,
        // which is no number at all.
        start("a size beyond 64 bits beeps", "9999999999G", beep, 5 * GiB);
        start("digits beyond 64 bits close", "99999999999999999999K", close);
        start("hex with a suffix closes", "0x10K", close);
        start("$ with a suffix closes", "$1G", close);
        start("a fraction closes", "1.5G", close);
        start("space before the suffix closes", "1 K", close);
        start("KB closes", "1KB", close);
        start("a suffix alone closes", "K", close);
        start("another letter closes", "1T", close);
        // Shares of the file.
        start("50%", "50%", move(1000));
        start("0% is the first byte", "0%", move(0));
        // The whole share is 2000, one more than "end", which gives 1999.
        start("100% is the size", "100%", move(2000));
        // 101% of 2000 is 2020, past the size.
        start("101% beeps", "101%", beep);
        start("-50% beeps", "-50%", beep);
        // Half of 1001 is 500.5, and the fraction is dropped.
        start("rounded down", "50%", move(500), 1001);
        start("33%", "33%", move(660));
        // The result, 2684354565, does not fit in a signed 32-bit integer, so the share has to be
        // worked out in 64 bits.
        start("50% of 5 GiB and 10 bytes", "50%", move((5 * GiB + 10) / 2), 5 * GiB + 10);
        start("% alone closes", "%", close);
        start("space before % closes", "50 %", close);
        // The end: the last byte.
        start("end", "end", move(1999));
        start("END", "END", move(1999));
        start("spaces before End", "  End", move(1999));
        // Spaces are accepted before the word but not after it, as with numbers.
        start("end with a space after closes", "end ", close);
        start("+end closes", "+end", close);
        start("ends closes", "ends", close);
        // No file, or an empty one: every position beeps.
        start("no file: end", "end", beep, 0);
        start("no file: 50%", "50%", beep, 0);
        // Position 0 is refused here although "0K" moves there in a file with bytes: size 0 leaves
        // no position to go to. Text that cannot be read still closes, as the next row shows.
        start("no file: 0K", "0K", beep, 0);
        start("no file: letters close", "abc", close, 0);

        // From the current block's start (768) of the 2000-byte file.
        auto from = [](const char *tag, const char *text, const QString &answer, qint64 blockStart = 768,
                        qint64 size = 2000) {
            // The same columns as above with fromBlock true, so that the typed value is a distance
            // from blockStart.
            QTest::newRow(tag) << QString::fromUtf8(text) << size << blockStart << true << answer;
        };
        // Zero is a valid distance, so it answers with the block's own start where the bare "0"
        // from the file's start beeps.
        from("box: 0 stays", "0", move(768));
        from("box: +0 stays", "+0", move(768));
        from("box: -0 stays", "-0", move(768));
        from("box: forward", "384", move(1152));
        from("box: +N forward", "+384", move(1152));
        from("box: back", "-384", move(384));
        // 768 - 768 = 0 is the lowest position allowed, and one byte further back beeps.
        from("box: back to the first byte", "-768", move(0));
        from("box: back past the first byte beeps", "-769", beep);
        // 768 + 1232 = 2000, the size, which is the upper limit here as well.
        from("box: forward to the size", "1232", move(2000));
        from("box: forward past the size beeps", "1233", beep);
        from("box: hex", "$100", move(1024));
        // The sign stands before the hex prefix: 768 - 256 = 512.
        from("box: hex back", "-0x100", move(512));
        from("box: a size forward", "+1K", move(1792));
        from("box: a size back too far beeps", "-1K", beep);
        from("box: a share forward", "10%", move(968));
        // A share is taken of the whole file, not of what lies before the block: 10% of 2000 is
        // 200, and 768 - 200 = 568.
        from("box: a share back", "-10%", move(568));
        from("box: a share back too far beeps", "-50%", beep);
        from("box: more than the file beeps", "200%", beep);
        // "end" names a place, not a distance, so the block start is not added.
        from("box: end is the end", "end", move(1999));
        from("box: letters close", "abc", close);
        from("box: 1e3 closes", "1e3", close);
        from("box: no file beeps", "0", beep, 0, 0);
        // Adding this distance to 5 GiB exceeds 64 bits. The answer must be a beep and not a
        // wrapped position.
        from("box: the largest move beeps", "9223372036854775807", beep, 5 * GiB, 5 * GiB + 10);
        // The lowest 64-bit value has no positive counterpart, so it cannot be handled by negating
        // it first.
        from("box: the largest move back beeps", "-9223372036854775808", beep, 5 * GiB, 5 * GiB + 10);
        from("box: beyond 4 GiB", "+1G", move(5 * GiB), 4 * GiB, 5 * GiB + 10);
    }

    void goTo()
    {
        QFETCH(QString, text);
        QFETCH(qint64, fileSize);
        QFETCH(qint64, blockStart);
        QFETCH(bool, fromBlock);
        QFETCH(QString, answer);
        const QByteArray bytes = text.toUtf8();
        QCOMPARE(shown(answerGoTo(view(bytes), fileSize, blockStart, fromBlock)), answer);
    }

    // The rows come from a shared table, which has to supply the columns "text" and "expected"
    // with the types fetched below.
    void numbersKeepTheirAnswers_data() { integercases::addRows(); }

    // Every text of the number table, from the start of a 1000-byte file:
    // a number from 1 to 1000 moves there, any other number beeps, and what
    // is no number closes the dialog, as before sizes and shares came.
    void numbersKeepTheirAnswers()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int64_t>, expected);
        const QByteArray bytes = text.toUtf8();
        // An empty optional stands for a text that is no number. So 7 gives "move 7", while 0, -5
        // and 1001 beep. The block start 384 in the call must not matter, because fromBlock is
        // false.
        const QString answer = !expected ? close : *expected >= 1 && *expected <= 1000 ? move(*expected) : beep;
        QCOMPARE(shown(answerGoTo(view(bytes), 1000, 384, false)), answer);
    }

    void start_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("position");

        // Zero is accepted here, though the dialog beeps for it from the file's start.
        QTest::newRow("0") << QByteArray("0") << qint64(1000) << qint64(0);
        QTest::newRow("inside") << QByteArray("500") << qint64(1000) << qint64(500);
        QTest::newRow("the last byte") << QByteArray("999") << qint64(1000) << qint64(999);
        // Opening goes to a byte that exists, so the size itself becomes 999, where the dialog
        // would move to 1000.
        QTest::newRow("the size: the last byte") << QByteArray("1000") << qint64(1000) << qint64(999);
        // 1K is 1024, past the 1000 bytes, and is pulled back to the last one.
        QTest::newRow("past the end: the last byte") << QByteArray("1K") << qint64(1000) << qint64(999);
        QTest::newRow("hex") << QByteArray("0x7FFE0000") << 5 * GiB << qint64(0x7FFE0000);
        QTest::newRow("a size") << QByteArray("512M") << 5 * GiB << 512 * KiB * KiB;
        // A product too large for 64 bits is still a usable position and ends at the last byte.
        // The expected value is 5 * GiB - 1, since - binds tighter than <<.
        QTest::newRow("a size beyond 64 bits") << QByteArray("9999999999G") << 5 * GiB << 5 * GiB - 1;
        QTest::newRow("50%") << QByteArray("50%") << qint64(1000) << qint64(500);
        QTest::newRow("100%") << QByteArray("100%") << qint64(1000) << qint64(999);
        QTest::newRow("150%") << QByteArray("150%") << qint64(1000) << qint64(999);
        QTest::newRow("end") << QByteArray("end") << qint64(1000) << qint64(999);
        // 768 is exactly two blocks of 384. The position must be 767, in the second block, not the
        // start of a third that would hold nothing.
        QTest::newRow("a multiple of the block") << QByteArray("end") << qint64(768) << qint64(767);
        // An empty file has no last byte. Pulling back to size - 1 would give -1, so the answer
        // has to stop at 0.
        QTest::newRow("empty file: end") << QByteArray("end") << qint64(0) << qint64(0);
        QTest::newRow("empty file: a number") << QByteArray("5") << qint64(0) << qint64(0);
    }

    void start()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, fileSize);
        QFETCH(qint64, position);
        const std::optional<TypedPosition> typed = parseTypedPosition(view(text));
        // Must come before *typed: reading an empty optional is undefined, and QVERIFY leaves the
        // function when the text was not understood.
        QVERIFY(typed);
        QCOMPARE(startPosition(*typed, fileSize), position);
    }
};

QTEST_APPLESS_MAIN(TestTypedPosition)
#include "tst_typedposition.moc"
