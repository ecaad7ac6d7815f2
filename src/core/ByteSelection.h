#pragma once
// The hex view's cursor and selection, kept as file offsets so that paging
// keeps them, and how the cursor keys move them. Qt-free.

#include <algorithm>
#include <cstdint>

// The cursor stands on one byte of the file; the selection runs from the
// anchor to the cursor, both bytes included, so it always holds the cursor's
// byte: with the anchor on the cursor, that byte alone.
struct ByteSelection {
    int64_t anchor = -1;
    int64_t cursor = -1; // -1: no cursor (and no selection)

    // The cursor on offset, the selection collapsed onto it.
    static ByteSelection at(int64_t offset) { return { offset, offset }; }

    bool hasCursor() const { return cursor >= 0; }
    // The first and the last byte selected.
    int64_t first() const { return std::min(anchor, cursor); }
    int64_t last() const { return std::max(anchor, cursor); }
    // Bytes selected: 0 without a cursor, else at least 1.
    int64_t length() const { return hasCursor() ? last() - first() + 1 : 0; }
    // More than the cursor's byte is selected.
    bool isRange() const { return hasCursor() && anchor != cursor; }

    bool operator==(const ByteSelection &o) const { return anchor == o.anchor && cursor == o.cursor; }
    bool operator!=(const ByteSelection &o) const { return !(*this == o); }
};

// The most bytes a copy takes; a larger selection is refused rather than
// read and formatted (its hex text is three times as long).
constexpr int64_t MaxCopyBytes = int64_t(4) << 20;

enum class CursorKey { Left, Right, Up, Down, LineStart, LineEnd };

// Where the cursor may go: the file's bytes, and the block shown.
struct CursorField {
    int64_t fileSize = 0;
    int64_t pageOffset = 0; // the first byte of the block shown
    int32_t blockSize = 384;
};

struct CursorMove {
    ByteSelection selection;
    // Blocks from the one shown to the one that holds the cursor now: 0
    // while it stays on the page, -1 or +1 when a key took it past the
    // page's first or last byte, further when the page shown was paged away
    // from the cursor.
    int64_t pageStep = 0;
};

// The cursor moved by a key, the anchor kept when extending (Shift held).
// Left and Right stop at the file's ends, Up and Down move a line of 16
// bytes (Down to a shorter last line stops at its last byte), Home and End go
// to the ends of the cursor's line. A key with no cursor puts it on the
// shown page's first byte. Without extending the selection collapses onto
// the cursor, even where it cannot move.
[[nodiscard]] CursorMove moveCursor(const ByteSelection &from, CursorKey key, bool extend, const CursorField &field);

// A click on the byte at offset: the cursor goes there; extending (Shift
// held, or a drag under way) keeps the anchor.
[[nodiscard]] ByteSelection placeCursor(const ByteSelection &from, int64_t offset, bool extend);
