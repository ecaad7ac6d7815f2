#pragma once
// Where the status bar's panels go: each gets the width it was given, the
// last what is left of the row, and a panel whose text needs more than that
// (a size or an offset, which must never be cut) takes the room from the
// panels that can spare it, the first panel first. Qt-free.

#include <vector>

// wanted: the width each panel was given; least: the width each needs for
// its text (0: may be cut); spareOrder: the panels that give room, in
// order; total: the row's width. Returns the widths placed left to right;
// they add up to total unless the panels that give have nothing left.
[[nodiscard]] std::vector<int> fitPanelWidths(
    const std::vector<int> &wanted, const std::vector<int> &least, const std::vector<int> &spareOrder, int total);
