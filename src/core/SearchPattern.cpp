#include "SearchPattern.h"

#include "MixedWidths.h"
#include "RegexProgram.h"

#include <algorithm>
#include <cstring>
#include <string.h> // memmem

namespace {

// How often a byte turns up in files people search, roughly: zero bytes and
// text letters often, capitals less, most other bytes seldom. Only the order
// matters; it picks the positions that the scan looks at first.
unsigned weight(unsigned char b)
{
    static const char common[] = "etaoinshrl";
    if (b == 0 || b == ' ')
        return 250;
    if (b == 0xff)
        return 120;
    if (b >= 'a' && b <= 'z')
        return std::memchr(common, b, sizeof common - 1) ? 100 : 55;
    if (b >= '0' && b <= '9')
        return 40;
    if (b == '\n' || b == '\r' || b == '\t')
        return 60;
    if (b >= 'A' && b <= 'Z')
        return 20;
    if (b > ' ' && b < 0x7f)
        return 15;
    if (b >= 0x80 && b < 0xc0)
        return 25; // UTF-8 continuation bytes
    if (b >= 0xc0 && b < 0xf0)
        return 20; // UTF-8 lead bytes
    return 8;
}

using Lanes = unsigned char __attribute__((vector_size(16)));

Lanes load(const unsigned char *p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool anyLane(Lanes v)
{
    uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Code that uses 256- or 512-bit vectors and returns without clearing their
// upper halves (some libraries' drawing code does) makes every later 16-byte
// vector instruction wait on those halves: on some processors the scan then
// runs at half its speed. Clearing them costs a cycle.
void clearUpperVectorHalves()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        asm volatile("vzeroupper");
#endif
}

bool isZeros(const std::string &bytes)
{
    return bytes.find_first_not_of('\0') == std::string::npos;
}

} // namespace

SearchPattern SearchPattern::exact(std::string bytes)
{
    SearchPattern p;
    p.m_zeros = !bytes.empty() && isZeros(bytes);
    if (!bytes.empty()) {
        Unit unit;
        unit.width = bytes.size();
        unit.alternatives.push_back(std::move(bytes));
        p.m_units.push_back(std::move(unit));
    }
    p.prepare();
    return p;
}

SearchPattern SearchPattern::regex(std::shared_ptr<const RegexProgram> program)
{
    SearchPattern p;
    p.m_valid = program != nullptr;
    p.m_exact = false;
    p.m_regex = std::move(program);
    return p;
}

SearchPattern SearchPattern::nonZeroByte()
{
    std::vector<std::string> bytes;
    for (int b = 1; b < 256; ++b)
        bytes.emplace_back(1, static_cast<char>(b));
    return fromUnits({std::move(bytes)});
}

SearchPattern SearchPattern::fromUnits(std::vector<std::vector<std::string>> units, std::size_t alignment)
{
    SearchPattern p;
    p.m_alignment = std::max<std::size_t>(alignment, 1);
    bool mixed = false;
    p.m_zeros = !units.empty();
    for (auto &alternatives : units) {
        std::sort(alternatives.begin(), alternatives.end());
        alternatives.erase(std::unique(alternatives.begin(), alternatives.end()), alternatives.end());
        if (alternatives.empty() || alternatives.front().empty()) { // sorted: an empty one comes first
            p.m_valid = false;
            p.m_zeros = false;
            p.prepare();
            return p;
        }
        const std::size_t width = alternatives.front().size();
        mixed = mixed || std::any_of(alternatives.begin(), alternatives.end(), [width](const std::string &a) {
            return a.size() != width;
        });
        p.m_zeros = p.m_zeros && std::any_of(alternatives.begin(), alternatives.end(), isZeros);
    }
    if (mixed) {
        p.m_exact = false;
        p.m_mixed = std::make_shared<const MixedWidths>(units);
        return p;
    }
    std::size_t start = 0;
    for (auto &alternatives : units) {
        Unit unit;
        unit.start = start;
        unit.width = alternatives.front().size();
        unit.alternatives = std::move(alternatives);
        start += unit.width;
        p.m_units.push_back(std::move(unit));
    }
    p.prepare();
    return p;
}

std::size_t SearchPattern::shortest() const
{
    if (m_regex)
        return m_regex->shortest();
    return m_mixed ? m_mixed->shortest() : m_length;
}

std::size_t SearchPattern::longest() const
{
    if (m_regex)
        return std::max<std::size_t>(m_regex->longest(), 1);
    return m_mixed ? m_mixed->longest() : m_length;
}

void SearchPattern::prepare()
{
    m_length = 0;
    m_exact = true;
    m_literal.clear();
    for (const Unit &u : m_units) {
        m_length += u.width;
        m_exact = m_exact && u.alternatives.size() == 1;
    }
    if (m_exact)
        for (const Unit &u : m_units)
            m_literal += u.alternatives.front();

    m_sets.assign(m_length, ByteSet {});
    for (const Unit &u : m_units)
        for (const std::string &a : u.alternatives)
            for (std::size_t j = 0; j < u.width; ++j) {
                const auto b = static_cast<unsigned char>(a[j]);
                m_sets[u.start + j][b >> 6] |= uint64_t(1) << (b & 63);
            }

    // The filter: the bits on which all the bytes allowed at a position
    // agree. A position whose allowed bytes are all the bytes that agree on
    // them (one byte; a letter and its case, which differ in one bit) is
    // decided by it; at any other it lets some more bytes pass.
    m_mask.assign(m_length, 0);
    m_value.assign(m_length, 0);
    std::vector<bool> exactPosition(m_length, false);
    for (std::size_t i = 0; i < m_length; ++i) {
        if (m_exact) { // one byte at each position: no need to look at all 256
            m_mask[i] = 0xff;
            m_value[i] = static_cast<unsigned char>(m_literal[i]);
            exactPosition[i] = true;
            continue;
        }
        unsigned count = 0, diff = 0;
        int first = -1;
        for (int b = 0; b < 256; ++b) {
            if (!allows(i, static_cast<unsigned char>(b)))
                continue;
            if (first < 0)
                first = b;
            diff |= static_cast<unsigned>(b ^ first);
            ++count;
        }
        m_mask[i] = static_cast<unsigned char>(~diff);
        m_value[i] = static_cast<unsigned char>(first & ~diff);
        exactPosition[i] = count == (1u << __builtin_popcount(diff));
    }

    // A unit whose alternatives are every mix of its allowed bytes, at
    // positions the filter decides, needs no check of its own.
    m_checked.clear();
    for (Unit &u : m_units) {
        std::size_t mixes = 1;
        bool decided = true;
        for (std::size_t j = 0; j < u.width && mixes <= u.alternatives.size(); ++j) {
            std::size_t n = 0;
            for (uint64_t word : m_sets[u.start + j])
                n += static_cast<std::size_t>(__builtin_popcountll(word));
            mixes *= n;
            decided = decided && exactPosition[u.start + j];
        }
        u.bySets = mixes == u.alternatives.size();
        if (!u.bySets || !decided)
            m_checked.push_back(static_cast<std::size_t>(&u - m_units.data()));
    }

    // The scan looks first at the two positions whose filter lets through
    // the fewest common bytes.
    std::vector<unsigned> score(m_length, 0);
    for (std::size_t i = 0; i < m_length; ++i) {
        if (m_mask[i] == 0xff) {
            score[i] = weight(m_value[i]);
            continue;
        }
        for (int b = 0; b < 256; ++b)
            if ((b & m_mask[i]) == m_value[i])
                score[i] += weight(static_cast<unsigned char>(b));
    }
    m_first = m_second = 0;
    for (std::size_t i = 1; i < m_length; ++i)
        if (score[i] < score[m_first])
            m_first = i;
    m_second = m_first == 0 && m_length > 1 ? 1 : 0;
    for (std::size_t i = 0; i < m_length; ++i)
        if (i != m_first && score[i] < score[m_second])
            m_second = i;

    m_nonZero = m_length == 1 && m_sets[0] == ByteSet {~uint64_t(1), ~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};

    unsigned total = 0;
    for (int b = 0; b < 256; ++b)
        total += weight(static_cast<unsigned char>(b));
    m_passRate = 1;
    if (m_length > 0)
        m_passRate = double(score[m_first]) / total * (m_length > 1 ? double(score[m_second]) / total : 1.0);
}

bool SearchPattern::unitMatches(const Unit &unit, const unsigned char *p) const
{
    if (unit.bySets) { // a look at each byte's set is cheaper than comparing each alternative
        for (std::size_t j = unit.start; j < unit.start + unit.width; ++j)
            if (!allows(j, p[j]))
                return false;
        return true;
    }
    for (const std::string &a : unit.alternatives)
        if (std::memcmp(p + unit.start, a.data(), unit.width) == 0)
            return true;
    return false;
}

bool SearchPattern::matchesAt(const unsigned char *p) const
{
    if (m_length == 0)
        return false;
    if (m_exact)
        return std::memcmp(p, m_literal.data(), m_length) == 0;
    std::size_t i = 0;
    for (; i + 8 <= m_length; i += 8) {
        uint64_t bytes, mask, value;
        std::memcpy(&bytes, p + i, 8);
        std::memcpy(&mask, m_mask.data() + i, 8);
        std::memcpy(&value, m_value.data() + i, 8);
        if ((bytes & mask) != value)
            return false;
    }
    for (; i < m_length; ++i)
        if ((p[i] & m_mask[i]) != m_value[i])
            return false;
    for (std::size_t u : m_checked)
        if (!unitMatches(m_units[u], p))
            return false;
    return true;
}

bool SearchPattern::prefixMatches(const unsigned char *p, std::size_t count) const
{
    if (m_regex)
        return true; // whether it may go on to match is the expression's to tell
    if (m_mixed)
        return m_mixed->prefixMatches(p, count);
    if (count >= m_length)
        return count == m_length && matchesAt(p);
    if (m_exact)
        return std::memcmp(p, m_literal.data(), count) == 0;
    for (std::size_t i = 0; i < count; ++i)
        if (!allows(i, p[i]))
            return false;
    for (const Unit &u : m_units) {
        if (u.start >= count)
            break;
        if (u.bySets && u.start + u.width <= count)
            continue; // decided by the byte sets above
        const std::size_t seen = std::min(u.width, count - u.start);
        bool any = false;
        for (const std::string &a : u.alternatives)
            if (std::memcmp(p + u.start, a.data(), seen) == 0) {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    return true;
}

bool SearchPattern::matchesZeros() const
{
    return m_regex || m_zeros; // an expression may match zeros: none is passed over
}

std::size_t SearchPattern::findIn(const unsigned char *hay, std::size_t size, int64_t at, std::size_t *length) const
{
    // hay's offset past the last place a match may begin
    const auto skewOf = [this](int64_t offset) {
        const auto a = static_cast<int64_t>(m_alignment);
        return static_cast<std::size_t>((offset % a + a) % a);
    };
    if (m_regex) {
        const RegexProgram::Match m = m_regex->firstIn(hay, size);
        if (length)
            *length = m.end - m.begin;
        return m.found ? m.begin : npos;
    }
    if (m_mixed)
        return m_mixed->findIn(hay, size, skewOf(at), m_alignment, length);
    std::size_t hit = npos;
    if (m_alignment == 1) {
        hit = findAnywhere(hay, size);
    } else {
        // Matches that begin inside a code unit are passed over.
        const std::size_t skew = skewOf(at);
        for (std::size_t from = 0;;) {
            if (const std::size_t off = (skew + from) % m_alignment)
                from += m_alignment - off;
            if (from >= size)
                break;
            const std::size_t h = findAnywhere(hay + from, size - from);
            if (h == npos)
                break;
            if ((skew + from + h) % m_alignment == 0) {
                hit = from + h;
                break;
            }
            from += h + 1;
        }
    }
    if (hit != npos && length)
        *length = m_length;
    return hit;
}

std::size_t SearchPattern::findAnywhere(const unsigned char *hay, std::size_t size) const
{
    if (m_length == 0 || size < m_length)
        return npos;
    clearUpperVectorHalves();
    if (m_nonZero)
        return findNonZero(hay, size);
    if (m_length == 1 && m_exact) {
        const void *hit = std::memchr(hay, m_literal[0], size);
        return hit ? static_cast<std::size_t>(static_cast<const unsigned char *>(hit) - hay) : npos;
    }
    if (!m_exact)
        return findByPair(hay, size, nullptr);
    // The pair scan is the faster on most bytes; where candidates come too
    // often (a text and bytes alike in their rare places), glibc's memmem,
    // linear in the worst case, takes over.
    std::size_t stopped = 0;
    const std::size_t hit = findByPair(hay, size, &stopped);
    if (hit != npos || stopped == npos)
        return hit;
    const void *found = ::memmem(hay + stopped, size - stopped, m_literal.data(), m_length);
    return found ? static_cast<std::size_t>(static_cast<const unsigned char *>(found) - hay) : npos;
}

std::size_t SearchPattern::findStart(const unsigned char *p, std::size_t size) const
{
    if (m_regex)
        return size > 0 ? 0 : npos;
    if (m_mixed)
        return m_mixed->findStart(p, size);
    if (m_length == 0)
        return npos;
    const auto startsAt
        = [&](std::size_t i) { return allows(0, p[i]) && (m_length == 1 || i + 1 == size || allows(1, p[i + 1])); };
    std::size_t i = 0;
    if (m_length > 1) {
        // The first two positions together: in text, a first letter alone
        // comes every few dozen bytes, a pair of them seldom.
        const Lanes mask0 = Lanes {} + m_mask[0], value0 = Lanes {} + m_value[0];
        const Lanes mask1 = Lanes {} + m_mask[1], value1 = Lanes {} + m_value[1];
        while (i + 17 <= size) {
            const auto passes = reinterpret_cast<Lanes>((load(p + i) & mask0) == value0)
                & reinterpret_cast<Lanes>((load(p + i + 1) & mask1) == value1);
            if (!anyLane(passes)) {
                i += 16;
                continue;
            }
            for (const std::size_t end = i + 16; i < end; ++i)
                if (startsAt(i))
                    return i;
        }
    } else if (m_mask[0] == 0xff) {
        const void *hit = std::memchr(p, m_value[0], size);
        return hit ? static_cast<std::size_t>(static_cast<const unsigned char *>(hit) - p) : npos;
    }
    for (; i < size; ++i)
        if (startsAt(i))
            return i;
    return npos;
}

// Sixty-four bytes at a time are ORed together; only a block that is not all
// zeros is looked at byte by byte.
std::size_t SearchPattern::findNonZero(const unsigned char *hay, std::size_t size)
{
    std::size_t i = 0;
    while (i + 64 <= size && !anyLane(load(hay + i) | load(hay + i + 16) | load(hay + i + 32) | load(hay + i + 48)))
        i += 64;
    for (; i < size; ++i)
        if (hay[i] != 0)
            return i;
    return npos;
}

// Candidates are the places where the two most selective positions pass the
// filter, tested sixteen places at a time; each candidate is then checked.
// With stopped given, gives up when candidates come more often than about
// one in 32 places: *stopped is then where it stood (npos when it did not).
std::size_t SearchPattern::findByPair(const unsigned char *hay, std::size_t size, std::size_t *stopped) const
{
    const std::size_t last = size - m_length; // the last place a match may begin
    const std::size_t r1 = m_first, r2 = m_second;
    const unsigned char m1 = m_mask[r1], v1 = m_value[r1], m2 = m_mask[r2], v2 = m_value[r2];
    const Lanes mask1 = Lanes {} + m1, value1 = Lanes {} + v1, mask2 = Lanes {} + m2, value2 = Lanes {} + v2;
    std::size_t candidates = 0;
    if (stopped)
        *stopped = npos;
    const auto passes = [&](std::size_t at) {
        return reinterpret_cast<Lanes>((load(hay + at + r1) & mask1) == value1)
            & reinterpret_cast<Lanes>((load(hay + at + r2) & mask2) == value2);
    };
    std::size_t p = 0;
    while (p + 15 <= last) {
        // Sixty-four places at once where they can be: candidates are rare.
        if (p + 63 <= last && !anyLane(passes(p) | passes(p + 16) | passes(p + 32) | passes(p + 48))) {
            p += 64;
            continue;
        }
        if (anyLane(passes(p))) {
            for (std::size_t j = p; j < p + 16; ++j) {
                if ((hay[j + r1] & m1) != v1 || (hay[j + r2] & m2) != v2)
                    continue;
                if (matchesAt(hay + j))
                    return j;
                ++candidates;
            }
            if (stopped && candidates * 32 > p + 4096) {
                *stopped = p + 16;
                return npos;
            }
        }
        p += 16;
    }
    for (; p <= last; ++p)
        if ((hay[p + r1] & m1) == v1 && (hay[p + r2] & m2) == v2 && matchesAt(hay + p))
            return p;
    return npos;
}
