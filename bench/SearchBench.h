#pragma once
// Find through a real viewer window, as a person runs it: over the
// benchmark's search file in the page cache and cold, against grep, memmem
// and cat in the same rounds, and over 1 TiB of holes.

#include <QByteArray>

#include <string>

class MainWindow;

// Measures and returns the table's rows as text. searchFile holds pseudo-random
// printable text that does not hold needle.
std::string measureWindowSearch(MainWindow *form, const QByteArray &searchFile, const QByteArray &needle, int runs);
