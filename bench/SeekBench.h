#pragma once
// Searching toward the start and looking for data: the backward scan beside
// the forward one in the same rounds, Next Data over a huge sparse file and
// over written zeros.

#include <QByteArray>

#include <string>

// searchFile holds no needle (as measureEngine's).
std::string measureSeeks(const QByteArray &searchFile, const QByteArray &needle, int runs);
