#pragma once
// The Window menu's commands over many viewer windows: Tile (cascade), the
// two mosaics, Minimize All and Show all, each timed per window at 100, 200,
// 400 and 800 windows beside the cost of touching each window once.

#include <QByteArray>

#include <string>

class MainWindow;

// Opens the windows in form on file (a small file), measures and closes
// them; returns the table as text.
std::string measureWindows(MainWindow *form, const QByteArray &file, int runs);
