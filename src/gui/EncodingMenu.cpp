/*
 * Builds a submenu of exclusive, checkable actions, one per entry of allTextEncodings, and reports
 * a pick through chosen(). Index i of m_actions belongs to index i of allTextEncodings, and each
 * lookup relies on that pairing. show() sets the ticks and the enabled state from outside, and
 * popUpOver() reads that state back from the submenu's own action.
 */
#include "EncodingMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace {
// Hints as the other commands have them: short|long.
QString hintFor(TextEncoding encoding)
{
    const QString name = QLatin1String(displayName(encoding));
    return name + QLatin1String("|Leer y buscar el fichero activo en ") + name;
}

const char *objectNameFor(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "utf8Action";
    case TextEncoding::Latin1:
        return "latin1Action";
    case TextEncoding::Utf16LE:
        return "utf16leAction";
    case TextEncoding::Utf16BE:
        return "utf16beAction";
    }
    // Reached only by a value outside the four enumerators.
    return "";
}
} // namespace

EncodingMenu::EncodingMenu(QMenu *viewMenu, QObject *parent)
    : QObject(parent)
{
    viewMenu->addSeparator();
    m_menu = viewMenu->addMenu(QStringLiteral("En&coding"));
    m_menu->setObjectName(QStringLiteral("encodingMenu"));
    m_menu->menuAction()->setStatusTip(QStringLiteral("Codificación de caracteres del fichero activo"));
    m_menu->menuAction()->setToolTip(QStringLiteral("Codificación"));
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (std::size_t i = 0; i < allTextEncodings.size(); ++i) {
        const TextEncoding encoding = allTextEncodings[i];
        QAction *a = m_menu->addAction(QLatin1String(displayName(encoding)));
        a->setObjectName(QLatin1String(objectNameFor(encoding)));
        const QString hint = hintFor(encoding);
        a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        a->setStatusTip(hint.section(QLatin1Char('|'), 1));
        a->setCheckable(true);
        group->addAction(a);
        m_actions[i] = a;
        // triggered, unlike toggled, is not sent by setChecked(), so show() can move the tick
        // without chosen() going out.
        connect(a, &QAction::triggered, this, [this, encoding] { emit chosen(encoding); });
    }
}

QAction *EncodingMenu::action(TextEncoding encoding) const
{
    for (std::size_t i = 0; i < allTextEncodings.size(); ++i)
        if (allTextEncodings[i] == encoding)
            return m_actions[i];
    return nullptr;
}

void EncodingMenu::show(bool has, TextEncoding encoding)
{
    m_menu->menuAction()->setEnabled(has);
    for (std::size_t i = 0; i < allTextEncodings.size(); ++i) {
        m_actions[i]->setEnabled(has);
        // Without a window no item stays ticked; the exclusive group allows that when the tick is
        // taken off by code.
        m_actions[i]->setChecked(has && allTextEncodings[i] == encoding);
    }
}

void EncodingMenu::popUpOver(QWidget *anchor)
{
    if (!m_menu->menuAction()->isEnabled())
        return;
    // The size hint is used because a menu not yet shown has no final size.
    const QSize size = m_menu->sizeHint();
    const QPoint topRight = anchor->mapToGlobal(QPoint(anchor->width(), 0));
    // The menu's bottom edge meets the anchor's top: with that corner at (800, 580) and a menu of
    // 120 by 90, it opens at (680, 490).
    m_menu->popup(QPoint(topRight.x() - size.width(), topRight.y() - size.height()));
}
