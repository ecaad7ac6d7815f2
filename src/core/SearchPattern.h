#pragma once
// What a search looks for, as bytes: a row of units, each a set of
// alternative byte strings (a character and its other cases, in the bytes
// of some encoding). A place in a file matches when each unit matches one of
// its alternatives there, one after the other, exactly: "р" and "Р" in UTF-8
// (d1 80, d0 a0) do not let d0 80 match. Alternatives may differ in length
// ("k" and the Kelvin sign, 6b and e2 84 aa): such patterns are matched by
// MixedWidths, the others here. Or a regular expression (RegexProgram).
// Qt-free.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MixedWidths;
class RegexProgram;

class SearchPattern {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The empty pattern, which matches nothing.
    SearchPattern() = default;

    // Exactly these bytes.
    static SearchPattern exact(std::string bytes);

    // One byte, any but 0: the next or last byte of data. Scanned a word at
    // a time, so that written zeros pass at least at a search's speed.
    static SearchPattern nonZeroByte();

    // One unit per entry, in order. A unit with no alternatives or an empty
    // alternative cannot be matched as given: the whole pattern is then
    // invalid and matches nothing (rather than some other text than the one
    // meant). A match begins only at a multiple of alignment from the start
    // of the file: in UTF-16 a text begins on a code unit, not inside one.
    static SearchPattern fromUnits(std::vector<std::vector<std::string>> units, std::size_t alignment = 1);

    // Matches of a compiled regular expression.
    static SearchPattern regex(std::shared_ptr<const RegexProgram> program);
    // The expression, for a pattern made by regex(); null otherwise.
    [[nodiscard]] const std::shared_ptr<const RegexProgram> &regexProgram() const { return m_regex; }

    // The fewest and the most bytes a match covers; 0 for a pattern that
    // matches nothing.
    [[nodiscard]] std::size_t shortest() const;
    [[nodiscard]] std::size_t longest() const;
    [[nodiscard]] bool empty() const { return longest() == 0; }
    [[nodiscard]] bool valid() const { return m_valid; }
    [[nodiscard]] std::size_t alignment() const { return m_alignment; }

    // True when every unit has a single alternative; literal() then holds
    // the bytes.
    [[nodiscard]] bool isExact() const { return m_exact; }
    [[nodiscard]] const std::string &literal() const { return m_literal; }

    // True when the count bytes at p are the start of some match (or all
    // of one), so that a match may begin there if the right bytes follow.
    [[nodiscard]] bool prefixMatches(const unsigned char *p, std::size_t count) const;

    // True when a long enough run of zero bytes holds a match.
    [[nodiscard]] bool matchesZeros() const;

    // The index of the first of the size bytes at p that may begin a match
    // (its first bytes may stand at the start of one), or npos. Alignment
    // is the caller's to check.
    [[nodiscard]] std::size_t findStart(const unsigned char *p, std::size_t size) const;

    // The index of the first match lying wholly inside the size bytes at
    // hay, or npos; at is the file offset of hay, which alignment counts
    // from. *length, when given, is set to the bytes the match covers (the
    // fewest, should several matches begin there).
    [[nodiscard]] std::size_t findIn(
        const unsigned char *hay, std::size_t size, int64_t at = 0, std::size_t *length = nullptr) const;

    // About what share of the places in common text the scan's first look
    // lets through, 0 to 1: the lower, the faster a pattern is scanned.
    [[nodiscard]] double passRate() const { return m_passRate; }

private:
    // The rest describes a pattern whose alternatives, unit by unit, have
    // one length: each byte of a match has a fixed position.
    using ByteSet = std::array<uint64_t, 4>;
    struct Unit {
        std::size_t start = 0;
        std::size_t width = 0;
        std::vector<std::string> alternatives;
        bool bySets = false; // every mix of the allowed bytes is an alternative
    };

    void prepare();
    // True when byte may stand at position i of some match.
    [[nodiscard]] bool allows(std::size_t i, unsigned char byte) const
    {
        return (m_sets[i][byte >> 6] >> (byte & 63)) & 1;
    }
    [[nodiscard]] bool unitMatches(const Unit &unit, const unsigned char *p) const;
    // True when the m_length bytes at p match.
    [[nodiscard]] bool matchesAt(const unsigned char *p) const;
    // findIn() for a fixed-width pattern, at any offset.
    [[nodiscard]] std::size_t findAnywhere(const unsigned char *hay, std::size_t size) const;
    [[nodiscard]] static std::size_t findNonZero(const unsigned char *hay, std::size_t size);
    [[nodiscard]] std::size_t findByPair(const unsigned char *hay, std::size_t size, std::size_t *stopped) const;

    std::vector<Unit> m_units;
    std::vector<ByteSet> m_sets; // the bytes allowed at each position
    std::vector<unsigned char> m_mask; // a byte b fits position i when
    std::vector<unsigned char> m_value; // (b & m_mask[i]) == m_value[i] (a first filter)
    std::vector<std::size_t> m_checked; // units the filter does not decide, by index (copies stay whole)
    std::string m_literal;
    std::size_t m_length = 0; // bytes a match covers
    std::size_t m_first = 0, m_second = 0; // the two most selective positions
    double m_passRate = 1;
    std::size_t m_alignment = 1;
    bool m_valid = true;
    bool m_exact = true;
    bool m_zeros = false; // a run of zero bytes holds a match
    bool m_nonZero = false; // one byte, any but 0
    std::shared_ptr<const MixedWidths> m_mixed; // set when alternatives differ in length
    std::shared_ptr<const RegexProgram> m_regex;
};
