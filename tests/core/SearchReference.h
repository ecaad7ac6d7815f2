#pragma once
// A plain reference for the search tests: a text as units of alternatives,
// matched unit by unit with nothing clever (every way through the units is
// tried, as alternatives may differ in length), and random texts made from
// the bytes of a file.

#include <QRandomGenerator>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace reference {

using Units = std::vector<std::vector<std::string>>;

// True when every unit has alternatives and none is empty: otherwise the
// pattern matches nothing.
inline bool usable(const Units &units)
{
    for (const auto &alternatives : units)
        for (const std::string &a : alternatives)
            if (a.empty())
                return false;
    return !units.empty() && std::all_of(units.begin(), units.end(), [](const auto &u) { return !u.empty(); });
}

// The bytes the shortest match of units at hay[at] covers, lying within
// hay[0, to); -1 when none does. Units must be usable(); ends and next are
// room to work in.
inline int64_t matchLength(const std::string &hay, std::size_t at, const Units &units, std::size_t to,
    std::vector<std::size_t> &ends, std::vector<std::size_t> &next)
{
    ends.assign(1, at); // every place the units so far may end
    for (const auto &alternatives : units) {
        next.clear();
        for (std::size_t end : ends)
            for (const std::string &a : alternatives)
                if (end + a.size() <= to && std::memcmp(hay.data() + end, a.data(), a.size()) == 0)
                    next.push_back(end + a.size());
        if (next.empty())
            return -1;
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        std::swap(ends, next);
    }
    return static_cast<int64_t>(ends.front() - at);
}

inline int64_t matchLength(const std::string &hay, std::size_t at, const Units &units, std::size_t to)
{
    std::vector<std::size_t> ends, next;
    return matchLength(hay, at, units, to, ends, next);
}

// The first match lying wholly in hay[from, to), or -1. A match begins only
// where skew + its index is a multiple of alignment.
inline int64_t find(const std::string &hay, const Units &units, std::size_t from, std::size_t to,
    std::size_t alignment = 1, std::size_t skew = 0)
{
    if (!usable(units))
        return -1;
    std::vector<std::size_t> ends, next;
    for (std::size_t at = from; at < to; ++at)
        if ((skew + at) % alignment == 0 && matchLength(hay, at, units, to, ends, next) >= 0)
            return static_cast<int64_t>(at);
    return -1;
}

// Every place in hay[from, to) where a match lying wholly within it begins.
inline std::vector<int64_t> findAll(
    const std::string &hay, const Units &units, std::size_t from, std::size_t to, std::size_t alignment = 1)
{
    std::vector<int64_t> all;
    if (!usable(units))
        return all;
    std::vector<std::size_t> ends, next;
    for (std::size_t at = from; at < to; ++at)
        if (at % alignment == 0 && matchLength(hay, at, units, to, ends, next) >= 0)
            all.push_back(static_cast<int64_t>(at));
    return all;
}

// The last match that begins before `before` and lies wholly in hay[0, to),
// or -1. A match begins only at a multiple of alignment.
inline int64_t findLast(
    const std::string &hay, const Units &units, std::size_t before, std::size_t to, std::size_t alignment = 1)
{
    if (!usable(units))
        return -1;
    std::vector<std::size_t> ends, next;
    for (std::size_t at = std::min(before, to); at-- > 0;)
        if (at % alignment == 0 && matchLength(hay, at, units, to, ends, next) >= 0)
            return static_cast<int64_t>(at);
    return -1;
}

// Units for bytes: each byte alone, or, at random, grouped and given other
// alternatives: the other case of an ASCII letter, a changed byte, a group
// of two bytes with a second alternative that differs in both, or one of
// another length (a byte and three, two bytes and one), as the Kelvin sign
// is to k.
inline Units unitsFor(const std::string &bytes, QRandomGenerator &rng, bool alternatives)
{
    Units units;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const unsigned kind = alternatives ? rng.bounded(5u) : 0u;
        if (kind == 1 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
            units.push_back({std::string(1, char(c)), std::string(1, char(c ^ 0x20))});
            ++i;
        } else if (kind == 2) {
            units.push_back({std::string(1, char(c)), std::string(1, char(rng.bounded(256u)))});
            ++i;
        } else if (kind == 3 && i + 1 < bytes.size()) {
            const std::string other {char(bytes[i] ^ 1), char(bytes[i + 1] ^ 0x20)};
            units.push_back({bytes.substr(i, 2), other});
            i += 2;
        } else if (kind == 4) {
            const bool two = i + 1 < bytes.size() && rng.bounded(2u) == 0;
            const std::string other
                = two ? std::string(1, char(c ^ 0x20)) : std::string { char(c ^ 0x20), char(c), 'B' };
            units.push_back({ bytes.substr(i, two ? 2 : 1), other });
            i += two ? 2 : 1;
        } else {
            units.push_back({bytes.substr(i, 1)});
            ++i;
        }
    }
    return units;
}

} // namespace reference
