/*
 * Runs one fuzz input through the real code and through a slower, simpler reference, and hands
 * back a text that describes the first difference. An empty text means agreement, and require
 * turns any other text into an abort. The checks share no state, so they can run in any order. The
 * finder check draws its search units and then its block sizes from one generator seeded by the
 * input, so the same input replays the same feeding. Texts taken from the input pass through
 * quoted before they enter a message.
 */
#include "FuzzChecks.h"

#include "CommandLine.h"
#include "Finder.h"
#include "HexFormat.h"
#include "Integer.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace fuzzcheck {

namespace {

// Quotes, backslashes and bytes outside printable ASCII become \xNN, so a newline shows as \x0a
// and a message stays on one line. The loop reads unsigned char because a negative char would
// widen to more than two hex digits.
std::string quoted(std::string_view s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "\"";
}

std::string show(const std::optional<int64_t> &v) { return v ? std::to_string(*v) : std::string("none"); }

// ---------------------------------------------------------------- command line

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Space, tab and newline are skipped before a name, but only a space ends an unquoted one: a, tab,
// b, space, c gives two names, the first with the tab inside. A quote counts only at the start of
// a name, and an empty pair of quotes gives an empty name.
std::vector<std::string> referenceSplit(const std::string &t)
{
    std::vector<std::string> names;
    std::size_t p = 0;
    for (;;) {
        while (p < t.size() && blank(t[p]))
            ++p;
        if (p == t.size())
            return names;
        std::string name;
        if (t[p] == '"') {
            for (++p; p < t.size() && t[p] != '"'; ++p)
                name += t[p];
            // An unclosed quote runs to the end of the text. Stepping further would carry p past
            // t.size(), and the equality test that ends the loop would miss it.
            if (p < t.size())
                ++p; // the closing quote
        } else {
            for (; p < t.size() && t[p] != ' '; ++p)
                name += t[p];
            if (p < t.size())
                ++p; // the space that ends it
        }
        names.push_back(name);
    }
}

// ---------------------------------------------------------------------- numbers

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    // Larger than either base, so the caller's single comparison with base also rejects characters
    // that are no digits.
    return 99;
}

// Accepts leading spaces, one sign, one hex prefix ($, x or 0x, in either case) and then digits up
// to the very end, so a trailing space fails. For example, " -$10" gives -16.
std::optional<int64_t> referenceInteger(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    s.remove_prefix(i);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Catches a lone sign and a bare prefix such as "0x" as well as an empty text.
    if (s.empty())
        return std::nullopt;
    for (char c : s)
        if (digitValue(c) >= base)
            return std::nullopt;

    // Hex digits spell a 64-bit pattern, not a magnitude: sixteen f digits give -1. Leading zeros
    // don't count towards the limit of 16 digits, which also keeps pattern from overflowing.
    if (base == 16) {
        const std::size_t first = s.find_first_not_of('0');
        const std::string_view significant = first == std::string_view::npos ? std::string_view() : s.substr(first);
        if (significant.size() > 16)
            return std::nullopt;
        uint64_t pattern = 0;
        for (char c : significant)
            pattern = pattern * 16 + static_cast<uint64_t>(digitValue(c));
        // The subtraction is unsigned and wraps, so the pattern 8000000000000000 can be negated
        // too, where negating the signed value would overflow.
        return static_cast<int64_t>(negative ? 0 - pattern : pattern);
    }
    __int128 value = 0;
    for (char c : s) {
        value = value * 10 + digitValue(c);
        // Leaving here keeps a long row of digits from overflowing even the 128-bit value.
        if (value > (static_cast<__int128>(1) << 64))
            return std::nullopt; // far out of range already
    }
    // The sign comes before the range check because -9223372036854775808 is valid while the same
    // digits without the sign are one too many.
    if (negative)
        value = -value;
    if (value < INT64_MIN || value > INT64_MAX)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// ------------------------------------------------------------------ page format

std::string referenceLine(const unsigned char *data, int count)
{
    if (count <= 0)
        return {};
    count = std::min(count, 16);
    std::string hex;
    std::string chars;
    for (int i = 0; i < count; ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", data[i]);
        if (i)
            hex += ' ';
        hex += digits;
        // isprint follows the locale, so the second test keeps bytes from 0x80 up as dots. The
        // bytes 41 0a give "41 0a  A.".
        chars += std::isprint(data[i]) && data[i] < 0x80 ? static_cast<char>(data[i]) : '.';
    }
    return hex + "  " + chars;
}

// Needs a zero byte at the end, as nothing else stops the loop. CR LF becomes one LF, a lone CR
// stays, and other bytes become the code unit of the same value.
QString referenceBlockText(const unsigned char *data)
{
    QString text;
    for (const unsigned char *p = data; *p; ++p) {
        // Reading p[1] stays in bounds: p[0] is not zero, so the terminator is at p[1] or later.
        if (p[0] == '\r' && p[1] == '\n') {
            text += QLatin1Char('\n');
            ++p;
        } else {
            text += QChar(static_cast<ushort>(p[0]));
        }
    }
    return text;
}

// ---------------------------------------------------------------------- search

// A small generator for the block sizes, seeded from the input.
struct Sizes {
    uint32_t state;
    int next()
    {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so only the upper half is
        // used.
        const uint32_t r = state >> 16;
        // Mostly whole blocks, some tiny ones and some empty.
        switch (r % 8) {
        case 0:
            return 0;
        case 1:
        case 2:
            return static_cast<int>(1 + r % 7);
        default:
            // As 800 is a multiple of 8, the remainder keeps r % 8, which is 3 to 7 here. The
            // result therefore lies between 3 and 799 and is never empty.
            return static_cast<int>(r % 800);
        }
    }
};

} // namespace

std::string checkCommandLine(const uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // The entry already in the list must survive in front, which shows that the splitter appends
    // and does not replace.
    std::vector<std::string> got = {"kept"};
    SplitCommandLine(got, text);
    std::vector<std::string> expected = referenceSplit(text);
    expected.insert(expected.begin(), "kept");
    if (got != expected) {
        std::string why = "SplitCommandLine(" + quoted(text) + ") gave";
        for (const std::string &n : got)
            why += " " + quoted(n);
        why += "; expected";
        for (const std::string &n : expected)
            why += " " + quoted(n);
        return why;
    }
    // The steps widen with the position (0, 1, 2, 3, 4, 6, 8, 11), so a long text needs few calls.
    // A start equal to the size is allowed and must stay where it is.
    for (std::size_t start = 0; start <= text.size(); start += 1 + start / 4) {
        std::size_t pos = start;
        SkipBlanks(text, pos);
        std::size_t ref = start;
        while (ref < text.size() && blank(text[ref]))
            ++ref;
        if (pos != ref)
            return "SkipBlanks(" + quoted(text) + ", " + std::to_string(start) + ") stopped at " + std::to_string(pos);
    }
    return {};
}

std::string checkInteger(const uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<int64_t> got = parseInteger(text);
    const std::optional<int64_t> expected = referenceInteger(text);
    if (got != expected)
        return "parseInteger(" + quoted(text) + ") = " + show(got) + ", expected " + show(expected);

    // The platform's conversion takes a text; only ASCII can make a number.
    const QString qtext = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    bool ascii = true;
    for (QChar c : qtext)
        ascii = ascii && c.unicode() < 0x80;
    const std::optional<int64_t> platformGot = platform::StrToInt(qtext);
    // The reference reads the converted text, since that is what StrToInt receives. Malformed
    // UTF-8 turns into U+FFFD, which is not ASCII, so no number is expected.
    const std::optional<int64_t> platformExpected = ascii ? referenceInteger(qtext.toStdString()) : std::nullopt;
    if (platformGot != platformExpected)
        return "StrToInt(" + quoted(qtext.toStdString()) + ") = " + show(platformGot) + ", expected "
            + show(platformExpected);
    return {};
}

std::string checkPageFormat(const uint8_t *data, std::size_t size)
{
    // The input's size picks a step of 1 to 7. An empty input steps by 1 and so checks all 256
    // bytes before the return below.
    for (int b = 0; b < 256; b += 1 + (size % 7)) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", b);
        if (std::string(hexpage::hexTexts()[static_cast<std::size_t>(b)].digits) != digits)
            return "hex text of " + std::to_string(b) + " is " + hexpage::hexTexts()[static_cast<std::size_t>(b)].digits;
        const auto c = static_cast<unsigned char>(b);
        const char shown = std::isprint(c) && c < 0x80 ? static_cast<char>(c) : '.';
        if (hexpage::charText(c) != shown)
            return "character shown for " + std::to_string(b) + " is " + quoted(std::string(1, hexpage::charText(c)));
    }
    if (size == 0)
        return {};

    // A line: the first byte chooses the count (-2 to 17), at most what follows.
    const int wanted = data[0] % 20 - 2;
    const int available = static_cast<int>(std::min<std::size_t>(size - 1, 64));
    // Capping by what is available keeps both line functions inside the input, while negative
    // counts pass through as a case of their own.
    const int count = std::min(wanted, available);
    const std::string line = hexpage::lineAsText(data + 1, count);
    const std::string expectedLine = referenceLine(data + 1, count);
    if (line != expectedLine)
        return "lineAsText(" + quoted(std::string_view(reinterpret_cast<const char *>(data + 1), static_cast<std::size_t>(std::max(count, 0)))) + ", " + std::to_string(count) + ") = "
            + quoted(line) + ", expected " + quoted(expectedLine);
    const int lines = hexpage::lineCount(count);
    // Rounds up to whole lines of 16: a count of 16 needs one line, 17 needs two.
    if (lines != (count <= 0 ? 0 : (count + 15) / 16))
        return "lineCount(" + std::to_string(count) + ") = " + std::to_string(lines);

    // The text of a block: the rest of the input, with the reader's zero byte
    // behind it (and perhaps zeros within).
    std::vector<unsigned char> block(data + 1, data + size);
    block.push_back(0);
    const QString text = blockText(block.data());
    const QString expectedText = referenceBlockText(block.data());
    if (text != expectedText)
        return "blockText(" + quoted(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1)) + ") = "
            + quoted(text.toStdString()) + ", expected " + quoted(expectedText.toStdString());
    return {};
}

namespace {

using Units = std::vector<std::vector<std::string>>;

// Units for bytes: each byte alone, or with other alternatives as a case
// search makes them (the other case of a letter, a byte one bit away, two
// bytes whose other alternative differs in both, a letter whose other case
// takes three bytes).
Units unitsFor(const std::string &bytes, Sizes &rng, bool alternatives)
{
    Units units;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Without alternatives nothing is drawn, so the first block size is then the first value
        // after the seed.
        const unsigned kind = alternatives ? static_cast<unsigned>(rng.next()) % 4 : 0;
        if (kind == 1) {
            const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
            // A letter gets its other case; any other byte has one bit flipped, as '1' becomes '9'
            // when bit 3 is chosen.
            const auto other = static_cast<char>(letter ? c ^ 0x20 : c ^ (1 << (rng.next() % 8)));
            units.push_back({std::string(1, static_cast<char>(c)), std::string(1, other)});
            ++i;
        } else if (kind == 2 && i + 1 < bytes.size()) {
            // For "ab" the other alternative is "`B". A mixture such as "aB" must not match, so
            // the two bytes have to be compared together.
            units.push_back({bytes.substr(i, 2), std::string {static_cast<char>(c ^ 1), static_cast<char>(bytes[i + 1] ^ 0x20)}});
            i += 2;
        } else if (kind == 3) {
            units.push_back({ std::string(1, static_cast<char>(c)),
                std::string { static_cast<char>(c ^ 0x20), static_cast<char>(c), 'K' } });
            ++i;
        } else {
            // Also takes a last byte for which the two-byte kind was drawn.
            units.push_back({bytes.substr(i, 1)});
            ++i;
        }
    }
    return units;
}

// The bytes the shortest match of units at hay[at] covers, or -1: every way
// through the units, as alternatives may differ in length.
int64_t referenceLength(const std::string &hay, std::size_t at, const Units &units)
{
    std::vector<std::size_t> ends { at };
    for (const auto &alternatives : units) {
        std::vector<std::size_t> next;
        for (std::size_t end : ends)
            for (const std::string &a : alternatives)
                if (end + a.size() <= hay.size() && hay.compare(end, a.size(), a) == 0)
                    next.push_back(end + a.size());
        // Sorting puts the shortest way first for the final front(), and dropping duplicates keeps
        // ways that meet at one position from multiplying.
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        ends = std::move(next);
    }
    // A unit that fits nowhere leaves ends empty for all later units. An empty list of units
    // counts as no match rather than a match of length zero.
    return units.empty() || ends.empty() ? -1 : static_cast<int64_t>(ends.front() - at);
}

// The first place in hay where every unit matches one of its alternatives,
// among those at a multiple of alignment from the file's start; hay lies at
// offset in the file.
int64_t referenceFind(const std::string &hay, const Units &units, int64_t offset, int64_t alignment)
{
    // Alignment is judged by the file offset: with offset 3 and alignment 2, the first candidate
    // is index 1.
    for (std::size_t at = 0; at < hay.size(); ++at)
        if ((offset + static_cast<int64_t>(at)) % alignment == 0 && referenceLength(hay, at, units) >= 0)
            return static_cast<int64_t>(at);
    return -1;
}

std::string describe(const Units &units)
{
    std::string out;
    for (const auto &alternatives : units) {
        out += "[";
        for (const std::string &a : alternatives)
            out += quoted(a);
        out += "]";
    }
    return out;
}

} // namespace

std::string checkFinder(const uint8_t *data, std::size_t size)
{
    if (size < 4)
        return {};
    // Input: the text's length and the mode, two bytes of seed, one byte
    // that says where the text comes from, then the file's bytes. Modes:
    // alternatives or not; pieces that follow one another (fed without
    // offsets) or pieces with gaps and jumps back (fed with them), in the
    // last two modes with matches at even offsets only.
    const std::size_t length = data[0] % 48;
    // A first byte of 200 gives length 8 and mode 4: exact bytes, gaps, even offsets only.
    const unsigned mode = data[0] / 48;
    const bool alternatives = mode & 1;
    const bool gaps = mode >= 2;
    const int64_t alignment = mode >= 4 ? 2 : 1;
    Sizes sizes {static_cast<uint32_t>(data[1] | data[2] << 8)};
    const uint8_t source = data[3];
    const std::string hay(reinterpret_cast<const char *>(data + 4), size - 4);
    std::string needle;
    if (source & 1 && !hay.empty()) {
        // Cut from the file itself, so that it is found somewhere.
        const std::size_t at = (static_cast<std::size_t>(source) * 131) % hay.size();
        needle = hay.substr(at, length);
    } else {
        // Takes the file's tail and changes its last byte, which makes a near miss at the very
        // end; a source of 0 leaves it a true match.
        needle = hay.substr(hay.size() > length ? hay.size() - length : 0);
        if (!needle.empty())
            needle.back() = static_cast<char>(needle.back() ^ source);
    }
    // Must come before the feeding loop, as both draw from sizes and the order decides which
    // values each gets.
    const Units units = unitsFor(needle, sizes, alternatives);

    // Starts away from zero for other sources than 0, so a result counted from the block or the
    // run instead of the file shows up. The base is even, which suits the aligned modes.
    const int64_t base = static_cast<int64_t>(source) * 384;
    Finder finder(SearchPattern::fromUnits(units, static_cast<std::size_t>(alignment)));
    finder.reset(base);
    std::string run; // the bytes fed since the last gap
    int64_t runAt = base, next = base;
    int64_t got = -1, expected = -1, expectedEnd = -1;
    std::string fed;
    for (std::size_t pos = 0; pos < hay.size() && got < 0 && expected < 0;) {
        if (gaps) {
            // A 1 skips forward 1 to 40 bytes and a 2 goes back as many, limited to pos because
            // the unsigned position would wrap below zero.
            const int jump = sizes.next() % 16;
            if (jump == 1)
                pos += static_cast<std::size_t>(1 + sizes.next() % 40);
            else if (jump == 2)
                pos -= std::min(pos, static_cast<std::size_t>(1 + sizes.next() % 40));
            // A skip may pass the end, where hay.size() - pos would wrap. At the end itself an
            // empty block is fed.
            pos = std::min(pos, hay.size());
        }
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(sizes.next()), hay.size() - pos);
        const int64_t offset = base + static_cast<int64_t>(pos);
        // Bytes on either side of a gap or jump are not neighbours in this feeding, so no match
        // may join them and the run starts afresh.
        if (offset != next) {
            run.clear();
            runAt = offset;
        }
        run += hay.substr(pos, n);
        // The whole run is searched again after each block, so a match begun in an earlier block
        // is expected at the very feed that completes it. With "ab" then "cd", "bc" is due on the
        // second feed at runAt + 1.
        const int64_t hit = referenceFind(run, units, runAt, alignment);
        expected = hit < 0 ? -1 : runAt + hit;
        if (hit >= 0)
            expectedEnd = expected + referenceLength(run, static_cast<std::size_t>(hit), units);
        // Each block is its own copy, with the reader's zero byte behind it.
        std::vector<unsigned char> block(hay.begin() + static_cast<std::ptrdiff_t>(pos),
                                         hay.begin() + static_cast<std::ptrdiff_t>(pos + n));
        // This copy is gone after each turn, so the finder has to keep for itself whatever it
        // needs of earlier blocks.
        block.push_back(0);
        got = gaps ? finder.feed(offset, block.data(), n) : finder.feed(block.data(), static_cast<int>(n));
        fed += std::to_string(offset) + ":" + std::to_string(n) + " ";
        pos += n;
        next = offset + static_cast<int64_t>(n);
    }
    const std::string search = "Finder(" + describe(units) + (alignment > 1 ? ", aligned" : "") + ") over "
        + quoted(hay) + " fed at offset:count " + fed;
    if (got != expected)
        return search + "found " + std::to_string(got) + ", expected " + std::to_string(expected);
    // Only reached when both starts agree, so expectedEnd has been set for this hit. Alternatives
    // of different lengths make the end worth checking separately.
    if (got >= 0 && finder.matchEnd() != expectedEnd)
        return search + "found " + std::to_string(got) + " ending at " + std::to_string(finder.matchEnd())
            + ", expected the end " + std::to_string(expectedEnd);
    return {};
}

void require(const std::string &failure)
{
    if (failure.empty())
        return;
    // quoted leaves no zero bytes in a message, so %s does not cut it short.
    std::fprintf(stderr, "check failed: %s\n", failure.c_str());
    std::abort();
}

} // namespace fuzzcheck
