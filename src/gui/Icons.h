#pragma once
// Pagra's artwork, drawn in code so the program needs no image files.

#include <QIcon>

namespace icons {
QIcon openFolder();
QIcon copyPages();
QIcon cascade();
QIcon tileStacked();
QIcon tileSideBySide();
QIcon arrowUp();
QIcon arrowDown();
QIcon magnifier();
QIcon gotoPage();
QIcon textPage();
QIcon tick();
QIcon noSign();
QIcon wasteBin();
QIcon program();
} // namespace icons
