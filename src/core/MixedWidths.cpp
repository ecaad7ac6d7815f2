#include "MixedWidths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The places a walk through the units may have reached, as bits: bit i
// stands for the place i bytes past (or, walking back, before) the nearest
// one possible. Walks through typed texts reach one place at a time; other
// patterns may reach several, never more than the spread of their lengths.
class MixedWidths::Places {
public:
    explicit Places(std::size_t spread)
        : m_words(spread / 64 + 1)
    {
    }

    void clear() { std::fill(m_words.begin(), m_words.end(), uint64_t(0)); }
    void add(std::size_t i) { m_words[i / 64] |= uint64_t(1) << (i % 64); }
    [[nodiscard]] bool empty() const
    {
        return std::all_of(m_words.begin(), m_words.end(), [](uint64_t w) { return w == 0; });
    }

    // Calls f with each place, the nearest first (or last, if farthestFirst)
    // until it returns true; returns whether it did.
    template <class F> bool any(F f, bool farthestFirst = false) const
    {
        for (std::size_t k = 0; k < m_words.size(); ++k) {
            const std::size_t w = farthestFirst ? m_words.size() - 1 - k : k;
            for (uint64_t bits = m_words[w]; bits != 0;) {
                const int bit = farthestFirst ? 63 - __builtin_clzll(bits) : __builtin_ctzll(bits);
                bits &= ~(uint64_t(1) << bit);
                if (f(w * 64 + static_cast<std::size_t>(bit)))
                    return true;
            }
        }
        return false;
    }

private:
    std::vector<uint64_t> m_words;
};

MixedWidths::MixedWidths(const Units &units)
{
    for (const auto &alternatives : units) {
        Unit u;
        u.alternatives = alternatives;
        const auto [shortest, longest] = std::minmax_element(alternatives.begin(), alternatives.end(),
            [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
        u.shortest = shortest->size();
        u.longest = longest->size();
        m_units.push_back(std::move(u));
    }

    // Runs of bytes at fixed places from their first: from the first unit,
    // from the unit after one of mixed widths, or from such a unit cut down
    // to its alternatives of one width, on up to the next such unit, ending
    // with the bytes all its alternatives have. Every match holds a run of
    // each family: the first run; the run after a unit of mixed widths; one
    // of the runs from its widths. The scan looks for the family it passes
    // over fastest.
    const auto runFrom = [&](std::size_t k, Units run) {
        for (; k < m_units.size() && m_units[k].shortest == m_units[k].longest; ++k)
            run.push_back(units[k]);
        if (k < m_units.size()) {
            run.emplace_back();
            for (const std::string &a : m_units[k].alternatives)
                run.back().push_back(a.substr(0, m_units[k].shortest));
        }
        return SearchPattern::fromUnits(std::move(run));
    };
    std::size_t fewest = 0, most = 0; // bytes the units before k cover
    double fewestPassing = 0; // the share of places the family chosen lets through
    const auto consider = [&](std::vector<SearchPattern> family, std::size_t unit) {
        double passing = 0;
        for (const SearchPattern &p : family)
            passing += p.passRate();
        if (!m_anchors.empty() && passing >= fewestPassing)
            return;
        m_anchors = std::move(family);
        fewestPassing = passing;
        m_anchorUnit = unit;
        m_fewestBefore = fewest;
        m_mostBefore = most;
    };
    m_lead = runFrom(0, {});
    consider({ m_lead }, 0);
    for (std::size_t k = 0; k < m_units.size(); ++k) {
        const Unit &u = m_units[k];
        if (u.shortest != u.longest) {
            std::vector<SearchPattern> family;
            for (std::size_t width = u.shortest; width <= u.longest; ++width) {
                std::vector<std::string> ofWidth;
                for (const std::string &a : u.alternatives)
                    if (a.size() == width)
                        ofWidth.push_back(a);
                if (!ofWidth.empty())
                    family.push_back(runFrom(k + 1, { ofWidth }));
            }
            consider(std::move(family), k);
        }
        fewest += u.shortest;
        most += u.longest;
        if (u.shortest != u.longest && k + 1 < m_units.size())
            consider({ runFrom(k + 1, {}) }, k + 1);
    }
    m_shortest = fewest;
    m_longest = most;
}

// The places from which the units before the anchor lead to x: bit i of
// starts is the place m_fewestBefore + i bytes before x.
bool MixedWidths::reachBack(const unsigned char *hay, std::size_t x, Places &starts, Places &work) const
{
    starts.clear();
    starts.add(0);
    std::size_t passed = 0; // the fewest bytes the units passed cover
    for (std::size_t k = m_anchorUnit; k-- > 0;) {
        const Unit &u = m_units[k];
        work.clear();
        starts.any([&](std::size_t i) {
            const std::size_t end = x - passed - i;
            for (const std::string &a : u.alternatives)
                if (a.size() <= end && std::memcmp(hay + end - a.size(), a.data(), a.size()) == 0)
                    work.add(i + a.size() - u.shortest);
            return false;
        });
        if (work.empty())
            return false;
        std::swap(starts, work);
        passed += u.shortest;
    }
    return true;
}

// The bytes the shortest match at `at` covers, lying within size bytes, or
// npos.
std::size_t MixedWidths::matchLength(
    const unsigned char *hay, std::size_t size, std::size_t at, Places &ends, Places &work) const
{
    ends.clear();
    ends.add(0);
    std::size_t passed = at; // the nearest place the units passed may end
    for (const Unit &u : m_units) {
        work.clear();
        ends.any([&](std::size_t i) {
            const std::size_t from = passed + i;
            for (const std::string &a : u.alternatives)
                if (a.size() <= size - from && std::memcmp(hay + from, a.data(), a.size()) == 0)
                    work.add(i + a.size() - u.shortest);
            return false;
        });
        if (work.empty())
            return SearchPattern::npos;
        std::swap(ends, work);
        passed += u.shortest;
    }
    std::size_t nearest = 0;
    ends.any([&](std::size_t i) {
        nearest = i;
        return true;
    });
    return passed + nearest - at;
}

std::size_t MixedWidths::findIn(
    const unsigned char *hay, std::size_t size, std::size_t skew, std::size_t alignment, std::size_t *length) const
{
    if (size < m_shortest)
        return SearchPattern::npos;
    std::vector<Places> places; // made at the first place the anchor stands: starts, then two for the walks
    std::size_t best = SearchPattern::npos, bestLength = 0;
    for (const SearchPattern &anchor : m_anchors) {
        for (std::size_t from = m_fewestBefore; from < size;) {
            const std::size_t hit = anchor.findIn(hay + from, size - from);
            if (hit == SearchPattern::npos)
                break;
            const std::size_t x = from + hit;
            // A match through a later place would begin after the one found.
            if (best != SearchPattern::npos && x >= best + m_mostBefore)
                break;
            if (places.empty())
                places.assign(3, Places(m_longest - m_shortest));
            if (reachBack(hay, x, places[0], places[1])) {
                // The earliest start first: the farthest back from x.
                places[0].any(
                    [&](std::size_t i) {
                        const std::size_t start = x - m_fewestBefore - i;
                        if (start >= best)
                            return true;
                        if ((skew + start) % alignment != 0)
                            return false;
                        const std::size_t n = matchLength(hay, size, start, places[1], places[2]);
                        if (n == SearchPattern::npos)
                            return false;
                        best = start;
                        bestLength = n;
                        return true;
                    },
                    true);
            }
            from = x + 1;
        }
    }
    if (best != SearchPattern::npos && length)
        *length = bestLength;
    return best;
}

bool MixedWidths::prefixMatches(const unsigned char *p, std::size_t count) const
{
    Places ends(m_longest - m_shortest), work(m_longest - m_shortest);
    ends.add(0);
    std::size_t passed = 0;
    for (const Unit &u : m_units) {
        work.clear();
        const bool cut = ends.any([&](std::size_t i) {
            const std::size_t from = passed + i;
            if (from == count)
                return true; // the rest may follow
            for (const std::string &a : u.alternatives) {
                const std::size_t seen = std::min(a.size(), count - from);
                if (std::memcmp(p + from, a.data(), seen) != 0)
                    continue;
                if (seen < a.size())
                    return true;
                work.add(i + a.size() - u.shortest);
            }
            return false;
        });
        if (cut)
            return true;
        if (work.empty())
            return false;
        std::swap(ends, work);
        passed += u.shortest;
    }
    return ends.any([&](std::size_t i) { return passed + i == count; });
}
