#pragma once
// Two windows searching two files at once, against one search alone, and
// how late the window thread's event loop runs meanwhile, against the idle
// loop, all in the same rounds.

#include <QByteArray>

#include <string>

class MainWindow;

// Measures and returns the table's rows as text. first and second are files
// of the same size in the page cache that do not hold needle.
std::string measureTwoSearches(
    MainWindow *form, const QByteArray &first, const QByteArray &second, const QByteArray &needle, int runs);
