#pragma once
// The View menu's "Encoding" submenu: one radio item per encoding, ticked at
// the active viewer window's. The same menu also pops up on its own, from
// the status bar.

#include "TextEncoding.h"

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QWidget;

class EncodingMenu : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to viewMenu.
    EncodingMenu(QMenu *viewMenu, QObject *parent);

    QMenu *menu() const { return m_menu; }
    QAction *action(TextEncoding encoding) const;

    // Ticks the encoding of the active viewer window; without one
    // (has == false) the items are off.
    void show(bool has, TextEncoding encoding);

    // Opens the menu over anchor, its right edges lined up, without waiting
    // for a choice; nothing while its items are off.
    void popUpOver(QWidget *anchor);

signals:
    // An item was chosen.
    void chosen(TextEncoding encoding);

private:
    QMenu *m_menu = nullptr;
    std::array<QAction *, allTextEncodings.size()> m_actions{};
};
