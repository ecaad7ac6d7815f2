#pragma once
// A regular expression compiled for searching files, with Hyperscan: the
// syntax is PCRE's, less back-references and look-around; ^ and $ match at
// every line, and . does not match a line feed. Of the matches in a text,
// the first is the one that ends first, taken from its leftmost start to
// the furthest end a match from there reaches in the same piece of text.
// Qt-free.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SearchPattern;
struct hs_database;
struct hs_scratch;
struct hs_stream;

class RegexProgram {
public:
    struct Options {
        bool caseless = false;
        bool utf8 = false; // the expression and the text are UTF-8 (else bytes, one a character)
        bool literalFirst = true; // lineLiteral() when the expression has one
    };
    struct Compiled {
        std::shared_ptr<const RegexProgram> program; // null on error
        std::string error; // why it was refused, or empty
    };
    // expression holds the expression's bytes in the text's encoding.
    static Compiled compile(const std::string &expression, Options options);

    ~RegexProgram();
    RegexProgram(const RegexProgram &) = delete;
    RegexProgram &operator=(const RegexProgram &) = delete;

    // The fewest and the most bytes a match covers; Unbounded when there
    // is no most.
    static constexpr std::size_t Unbounded = std::size_t(1) << 40;
    [[nodiscard]] std::size_t shortest() const { return m_shortest; }
    [[nodiscard]] std::size_t longest() const { return m_longest; }

    // When every match lies within one line and holds a literal long
    // enough to be worth looking for first: that literal (with its other
    // cases when caseless), which lines without it cannot match. Else null.
    [[nodiscard]] const std::shared_ptr<const SearchPattern> &lineLiteral() const { return m_lineLiteral; }

    struct Match {
        std::size_t begin = 0, end = 0;
        bool found = false;
    };
    // The first match lying wholly in the size bytes at data.
    [[nodiscard]] Match firstIn(const unsigned char *data, std::size_t size) const;

    // A text fed in pieces, matches found across their edges.
    class Stream {
    public:
        explicit Stream(std::shared_ptr<const RegexProgram> program);
        ~Stream();
        Stream(const Stream &) = delete;
        Stream &operator=(const Stream &) = delete;
        // Starts the text afresh, dropping what was fed without looking
        // for matches at its end: offsets count from here. before, when
        // given, is the byte that comes before the text (a line feed or
        // not, for ^); it counts as offset 0 and no match begins in it.
        void restart(const unsigned char *before = nullptr);
        // Feeds the next piece. Returns the first match that ends within
        // it, offsets counted from the last restart; the stream must be
        // restarted after a match is found.
        Match feed(const unsigned char *data, std::size_t size);
        // Feeds the next piece and adds the start of every match that ends
        // within it to starts, once each, in the order they end: a start
        // below *from, or one already added, is passed over; *from is then
        // moved past each start added. Offsets count from the last restart.
        void feedAll(const unsigned char *data, std::size_t size, std::vector<uint64_t> &starts, uint64_t *from);
        // Ends the text: the matches that need its end ($ on a last line
        // without a line feed). The first, or all with starts as feedAll()
        // takes them; the stream must be restarted before it is fed again.
        Match finish();
        void finishAll(std::vector<uint64_t> &starts, uint64_t *from);
        // False when Hyperscan could not set up or run the stream (no memory).
        [[nodiscard]] bool good() const { return m_good; }

    private:
        void close();
        std::shared_ptr<const RegexProgram> m_program;
        hs_scratch *m_scratch = nullptr;
        hs_stream *m_stream = nullptr;
        bool m_good = true;
        unsigned long long m_skip = 0; // matches that begin before it are not the text's
    };

private:
    RegexProgram() = default;
    hs_database *m_block = nullptr; // for whole texts
    hs_database *m_stream = nullptr; // for texts in pieces
    std::size_t m_shortest = 0;
    std::size_t m_longest = 0;
    std::shared_ptr<const SearchPattern> m_lineLiteral;
};
