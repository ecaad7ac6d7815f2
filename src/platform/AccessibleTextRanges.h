#pragma once
// Range questions from assistive technology kept within the text they ask
// about.
//
// Qt's AT-SPI bridge answers a request for the extents of a range of text by
// asking for every offset from its start to its end, as the client gave
// them: a client asking for (0, 2^31-1) keeps the program busy for good. The
// guard stands in front of the bridge on the accessibility bus and bounds
// such a range to the text's own characters before the bridge sees it.

#include <utility>

class QDBusVirtualObject;

namespace platform {

// Puts the guard in front of the accessibility bridge whenever the bridge
// comes up, now and later. Does nothing where there is no such bridge; safe
// to call more than once.
void GuardAccessibleTextRanges();

// The guard in front of bridge, owned by it: passes every message on.
[[nodiscard]] QDBusVirtualObject *NewTextRangeGuard(QDBusVirtualObject *bridge);

// A requested range [start, end] of a text of count characters, bounded to
// 0 ... count; an end of -1 ("to the end of the text") is kept.
[[nodiscard]] std::pair<int, int> BoundedTextRange(int start, int end, int count);

} // namespace platform
