#pragma once
// A plain reference for the search tests: a text as units of alternatives,
// matched position by position with nothing clever, and random texts made
// from the bytes of a file.

#include <QRandomGenerator>

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

using Units = std::vector<std::vector<std::string>>;

inline std::size_t length(const Units &units)
{
    std::size_t n = 0;
    for (const auto &u : units)
        n += u.empty() ? 0 : u.front().size();
    return n;
}

// True when units match at hay[at].
inline bool matchesAt(const std::string &hay, std::size_t at, const Units &units)
{
    for (const auto &alternatives : units) {
        bool any = false;
        for (const std::string &a : alternatives)
            if (hay.compare(at, a.size(), a) == 0) {
                any = true;
                at += a.size();
                break;
            }
        if (!any)
            return false;
    }
    return true;
}

// The first match lying wholly in hay[from, to), or -1. A match begins only
// where skew + its index is a multiple of alignment.
inline int64_t find(const std::string &hay, const Units &units, std::size_t from, std::size_t to,
    std::size_t alignment = 1, std::size_t skew = 0)
{
    const std::size_t n = length(units);
    if (n == 0)
        return -1;
    for (std::size_t at = from; at + n <= to; ++at)
        if ((skew + at) % alignment == 0 && matchesAt(hay, at, units))
            return static_cast<int64_t>(at);
    return -1;
}

// Units for bytes: each byte alone, or, at random, grouped and given other
// alternatives: the other case of an ASCII letter, a changed byte, a group
// of two bytes with a second alternative that differs in both.
inline Units unitsFor(const std::string &bytes, QRandomGenerator &rng, bool alternatives)
{
    Units units;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const unsigned kind = alternatives ? rng.bounded(4u) : 0u;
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
        } else {
            units.push_back({bytes.substr(i, 1)});
            ++i;
        }
    }
    return units;
}

} // namespace reference
