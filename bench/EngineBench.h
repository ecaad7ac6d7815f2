#pragma once
// The search engine alone, without windows: the chunked file scan over the
// benchmark's search file against grep, memmem and cat in the same run, over
// a huge sparse file, with other cases, bytes no one types and a long text.

#include <QByteArray>

#include <string>

// Measures and returns the engine's table as text. searchFile holds pseudo-random
// printable text that holds neither needle nor any text made from it.
std::string measureEngine(const QByteArray &searchFile, const QByteArray &needle, int runs);
