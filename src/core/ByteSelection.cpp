/*
 * Works out where a cursor key or a click puts the cursor in a file, without reading the file or
 * keeping state. moveCursor brings old offsets inside the file, lets target choose the new one and
 * then counts the blocks between it and the page shown. placeCursor takes the offset it is given
 * and decides only whether the anchor stays.
 */
#include "ByteSelection.h"

#include "HexFormat.h"

namespace {

int64_t blockOf(int64_t offset, int32_t blockSize)
{
    return offset / blockSize;
}

// Where the key takes the cursor, or the cursor itself where it cannot move.
int64_t target(int64_t cursor, CursorKey key, const CursorField &field)
{
    const int64_t lastByte = field.fileSize - 1;
    const int64_t blockStart = cursor - cursor % field.blockSize;
    // Lines are counted from the block's start, not the file's. With blocks of 384 bytes, cursor
    // 405 is 21 bytes into its block, so its line starts at 384 + 16 = 400.
    const int64_t lineStart = blockStart + (cursor - blockStart) / hexpage::BytesPerLine * hexpage::BytesPerLine;
    switch (key) {
    case CursorKey::Left:
        return cursor > 0 ? cursor - 1 : cursor;
    case CursorKey::Right:
        return cursor < lastByte ? cursor + 1 : cursor;
    case CursorKey::Up:
        return cursor >= hexpage::BytesPerLine ? cursor - hexpage::BytesPerLine : cursor;
    case CursorKey::Down:
        // In a file of 20 bytes, Down from 10 would reach 26, so it stops at 19; from 17, already
        // on the last line, the cursor stays.
        if (cursor + hexpage::BytesPerLine <= lastByte)
            return cursor + hexpage::BytesPerLine;
        // The last line is shorter than the cursor's column reaches.
        return lastByte >= lineStart + hexpage::BytesPerLine ? lastByte : cursor;
    case CursorKey::LineStart:
        return lineStart;
    case CursorKey::LineEnd:
        return std::min(lineStart + hexpage::BytesPerLine - 1, lastByte);
    }
    return cursor;
}

} // namespace

CursorMove moveCursor(const ByteSelection &from, CursorKey key, bool extend, const CursorField &field)
{
    if (field.fileSize <= 0 || field.blockSize <= 0)
        return { ByteSelection {}, 0 };
    const int64_t pageBlock = blockOf(field.pageOffset, field.blockSize);
    if (!from.hasCursor()) {
        if (field.pageOffset < 0 || field.pageOffset >= field.fileSize)
            return { from, 0 };
        return { ByteSelection::at(field.pageOffset), 0 };
    }
    // The offsets may date from when the file was longer, so cursor and anchor are both limited to
    // its present last byte.
    const int64_t cursor = std::min(from.cursor, field.fileSize - 1);
    const int64_t to = target(cursor, key, field);
    const ByteSelection moved
        = extend ? ByteSelection { std::min(from.anchor, field.fileSize - 1), to } : ByteSelection::at(to);
    // With blocks of 384 bytes and block 0 shown, Right from 383 goes to 384 and gives a step of
    // 1.
    return { moved, blockOf(to, field.blockSize) - pageBlock };
}

ByteSelection placeCursor(const ByteSelection &from, int64_t offset, bool extend)
{
    if (offset < 0)
        return from;
    if (extend && from.hasCursor())
        return { from.anchor, offset };
    return ByteSelection::at(offset);
}
