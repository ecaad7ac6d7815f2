#pragma once
// Find all as the user runs it (Ctrl+Shift+F, a text, Enter) beside rg and
// grep counting the same matches in the same rounds, forward Find beside
// cat, and the memory ten million listed matches take.

#include <QByteArray>

#include <string>

class MainWindow;

// searchFile holds pseudo-random text (no needle); a copy of it with log
// lines planted is made beside it (PATH.log) and removed at the end unless
// keep.
std::string measureFindAll(
    MainWindow *form, const QByteArray &searchFile, const QByteArray &needle, int runs, bool keep);

// The rows of the ten million matches, each Find all in a child process of
// its own (findAllMemoryChild) so that its peak is its own.
std::string measureFindAllMemory(int runs);

// Child process: the main window and one viewer window on name, then Find
// all for text through the window; prints "findall HWM0 RSS0 HWM1 RSS1 MS
// COUNT" (KiB; before and after; MS from Enter to the end of the list).
int findAllMemoryChild(const QByteArray &name, const QByteArray &text);
