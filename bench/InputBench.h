#pragma once
// Memory while standard input arrives: a window on a pipe that brings 1 GiB
// beside one that brings 1 KiB, each in a child process of its own so that
// their peaks are their own.

#include <QByteArray>

#include <string>

namespace bench {

// Child process (--memory-input SIZE): the main window, one window on a pipe
// that a thread fills with SIZE bytes, waited for until the window knows
// them all; prints "input HWM RSS" in KiB.
int inputMemoryChild(qint64 size);

// Runs the children runs times each and returns the table's rows.
std::string measureInputMemory(int runs);

} // namespace bench
