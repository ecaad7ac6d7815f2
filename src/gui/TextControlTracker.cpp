/*
 * Remembers which plain text edit or line edit the user last worked in, so that edit commands
 * chosen from a menu still reach it. changed() is emitted when that control, its selection or the
 * presence of text on the clipboard changes, and a listener can then ask for the new state. copy,
 * cut and paste go straight to the remembered control and do nothing without one.
 */
#include "TextControlTracker.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>

TextControlTracker::TextControlTracker(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TextControlTracker::clipboardChanged);
    // Focus and clipboard may have been set before the signals were connected, so both are read
    // once here.
    focusChanged(QApplication::focusWidget());
    clipboardChanged();
}

TextControlTracker::~TextControlTracker()
{
    // The base class would drop these connections too, but only after this class's members are
    // gone.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
}

void TextControlTracker::focusChanged(QWidget *now)
{
    // Working in the menus, or leaving the program, keeps the control.
    if (!now || qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
        return;
    QWidget *control = nullptr;
    if (auto *edit = qobject_cast<QPlainTextEdit *>(now)) {
        control = edit;
        // This connection stays when focus moves on, so returning to the same control would add a
        // second one and emit changed() twice without UniqueConnection.
        connect(edit, &QPlainTextEdit::selectionChanged, this, &TextControlTracker::changed, Qt::UniqueConnection);
    } else if (auto *line = qobject_cast<QLineEdit *>(now)) {
        control = line;
        connect(line, &QLineEdit::selectionChanged, this, &TextControlTracker::changed, Qt::UniqueConnection);
    }
    if (control == m_control)
        return;
    if (m_control)
        disconnect(m_control, &QObject::destroyed, this, nullptr);
    // Any other widget leaves control null, which forgets the old one. The member is set before
    // changed() so that listeners see the new control.
    m_control = control;
    if (control)
        connect(control, &QObject::destroyed, this, &TextControlTracker::changed);
    emit changed();
}

void TextControlTracker::clipboardChanged()
{
    const QClipboard *clipboard = QApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    const bool hasText = data && data->hasText();
    // Replacing one text with another emits nothing; only gaining or losing text counts.
    if (hasText == m_clipboardHasText)
        return;
    m_clipboardHasText = hasText;
    emit changed();
}

// Asks the control each time, so the answer is current even between signals.
bool TextControlTracker::hasSelection() const
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_control))
        return edit->textCursor().hasSelection();
    if (auto *line = qobject_cast<QLineEdit *>(m_control))
        return line->hasSelectedText();
    return false;
}

void TextControlTracker::copy()
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_control))
        edit->copy();
    else if (auto *line = qobject_cast<QLineEdit *>(m_control))
        line->copy();
}

void TextControlTracker::cut()
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_control))
        edit->cut();
    else if (auto *line = qobject_cast<QLineEdit *>(m_control))
        line->cut();
}

void TextControlTracker::paste()
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_control))
        edit->paste();
    else if (auto *line = qobject_cast<QLineEdit *>(m_control))
        line->paste();
}
