#pragma once
// A search pattern some of whose units have alternatives of different
// lengths (in UTF-8 "k" and "K" take one byte, the Kelvin sign three): past
// such a unit no byte of a match has a fixed position. Runs of units whose
// bytes do have fixed places are looked for instead, with the fixed-width
// scan, and each place one stands is checked unit by unit, back to where a
// match would begin and on to its end. SearchPattern uses it; Qt-free.

#include "SearchPattern.h"

#include <cstddef>
#include <string>
#include <vector>

class MixedWidths {
public:
    using Units = std::vector<std::vector<std::string>>;

    // Units with at least one alternative each, none of them empty.
    explicit MixedWidths(const Units &units);

    [[nodiscard]] std::size_t shortest() const { return m_shortest; }
    [[nodiscard]] std::size_t longest() const { return m_longest; }

    // As SearchPattern's: skew is hay's offset past a place a match may
    // begin, as the alignment counts.
    [[nodiscard]] std::size_t findIn(
        const unsigned char *hay, std::size_t size, std::size_t skew, std::size_t alignment, std::size_t *length) const;
    [[nodiscard]] bool prefixMatches(const unsigned char *p, std::size_t count) const;
    [[nodiscard]] std::size_t findStart(const unsigned char *p, std::size_t size) const
    {
        return m_lead.findStart(p, size);
    }

private:
    struct Unit {
        std::vector<std::string> alternatives;
        std::size_t shortest = 0;
        std::size_t longest = 0;
    };
    class Places;

    [[nodiscard]] bool reachBack(const unsigned char *hay, std::size_t x, Places &starts, Places &work) const;
    [[nodiscard]] std::size_t matchLength(
        const unsigned char *hay, std::size_t size, std::size_t at, Places &ends, Places &work) const;

    std::vector<Unit> m_units;
    std::size_t m_shortest = 0, m_longest = 0;
    SearchPattern m_lead; // the run a match begins with
    std::vector<SearchPattern> m_anchors; // the runs looked for, one of which stands at every match
    std::size_t m_anchorUnit = 0; // their first unit
    std::size_t m_fewestBefore = 0, m_mostBefore = 0; // bytes the units before it cover
};
