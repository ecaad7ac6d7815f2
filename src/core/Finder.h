#pragma once
// Forward search over a file's bytes fed in pieces, each with its file
// offset. Finds matches that straddle pieces by keeping a carry: only the
// bytes from the earliest place where a match may still begin, so the cost
// per byte fed does not grow with the text's length. A piece that does not
// continue the one before (a short read, a gap, a jump) drops the carry, so
// every offset reported is a match of bytes as they were fed. A regular
// expression is fed to a stream of its own instead, which a gap restarts;
// its first match is the one that ends first; when its matches lie within a
// line and hold a literal, only the lines with the literal are fed to it.
// Qt-free.

#include "RegexProgram.h"
#include "SearchPattern.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Finder {
public:
    explicit Finder(SearchPattern pattern);
    // Exactly these bytes.
    explicit Finder(std::string bytes);

    // Forgets the carry; the next piece is expected at offset.
    void reset(int64_t offset);

    // Feeds count bytes that lie at offset in the file. Returns the file
    // offset of the first byte of the first match that ends within them, or
    // -1: of the matches that lie wholly in the bytes fed since the last
    // gap, the one that begins first. After one is reported the carry is
    // dropped, so a later feed finds only matches that begin after the
    // bytes fed so far.
    int64_t feed(int64_t offset, const unsigned char *data, std::size_t count);

    // Feeds the bytes that follow those fed last (or the offset given to
    // reset()).
    int64_t feed(const unsigned char *data, int count)
    {
        return feed(m_next, data, count > 0 ? static_cast<std::size_t>(count) : 0);
    }

    // Feeds as feed() does, but appends to starts the file offset of every
    // match that ends within the bytes, in order, each once: matches may
    // overlap, the next one looked for from the byte after the last one's
    // first. The carry is kept, so matches across pieces are found too.
    void feedAll(int64_t offset, const unsigned char *data, std::size_t count, std::vector<int64_t> &starts);

    [[nodiscard]] const SearchPattern &pattern() const { return m_pattern; }

    // The file offset just past the last byte of the match reported last:
    // the pattern's alternatives may differ in length.
    [[nodiscard]] int64_t matchEnd() const { return m_matchEnd; }

    // Ends the bytes fed: a regular expression's matches that need their
    // end ($ on a last line without a line feed), as feed() and feedAll()
    // give them. Other patterns have none.
    int64_t finish();
    void finishAll(std::vector<int64_t> &starts);

    // Tells the byte that comes before the next piece, at offset - 1, for a
    // regular expression's ^ (a byte not told is taken for no line feed).
    void setByteBefore(int64_t offset, unsigned char byte)
    {
        m_lastByte = byte;
        m_lastByteAt = offset - 1;
    }

    // Where the next piece is expected.
    [[nodiscard]] int64_t nextOffset() const { return m_next; }

    // Bytes held from earlier pieces.
    [[nodiscard]] std::size_t carried() const { return m_carry.size(); }

private:
    int64_t found(int64_t at, std::size_t length);
    int64_t feedExpression(int64_t offset, const unsigned char *data, std::size_t count);
    void feedAllExpression(int64_t offset, const unsigned char *data, std::size_t count, std::vector<int64_t> &starts);
    int64_t feedLines(int64_t offset, const unsigned char *data, std::size_t count, std::vector<int64_t> *starts);
    void beginLine(int64_t offset);
    int64_t toStream(const unsigned char *data, std::size_t count, std::vector<int64_t> *starts);
    void keepTail(const unsigned char *tail, std::size_t size, int64_t at);
    // The carry after count bytes fed (head of them in m_seam after c carried).
    void keepCarry(const unsigned char *data, std::size_t count, std::size_t head, std::size_t c);

    SearchPattern m_pattern;
    std::vector<unsigned char> m_carry; // bytes ending at m_next where a match may begin
    std::vector<unsigned char> m_seam; // the carry and the start of a piece
    int64_t m_next = 0;
    int64_t m_matchEnd = -1;
    std::unique_ptr<RegexProgram::Stream> m_stream; // for a regular expression
    int64_t m_streamStart = -1; // the file offset the stream began at; -1: to begin anew
    int64_t m_nextStart = 0; // feedAll(): where the next match may begin
    std::vector<uint64_t> m_found; // feedAll(): an expression's matches in a piece
    unsigned char m_lastByte = 0; // the byte at m_lastByteAt, fed or told
    int64_t m_lastByteAt = -1;
    // feedLines(): a line with the literal this near the lines the stream
    // has goes on with it (beginning the stream costs about as much as
    // reading a few hundred bytes with it); then how far past the line the
    // stream reads on, grown while the literal keeps coming near.
    static constexpr std::size_t NearLines = 512;
    static constexpr std::size_t FarthestReach = 1 << 20;
    std::size_t m_reach = 0;
    void restartStream(int64_t offset);
    void enterStream(int64_t offset, const unsigned char *data, std::size_t count);
};
