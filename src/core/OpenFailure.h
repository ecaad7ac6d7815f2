#pragma once
// Why a file could not be opened for viewing, as one line a person reads:
// "No such file: NAME", "Not a regular file: NAME (FIFO)". Every reason a
// viewer window gives comes from here, from what opening the name for
// reading said, so a kind of file that becomes viewable changes nothing
// here. Qt-free.

#include "FileAccess.h"

#include <string>

// The reason as text, or "" when the name opened.
[[nodiscard]] std::string openFailureReason(const std::string &name, const OpenedFile &opened);

// Opens name for reading as a viewer does, and closes it again: "" when it
// can be viewed.
[[nodiscard]] std::string whyNotViewable(const std::string &name);
