#pragma once
// What the edit commands act on: the text control that last had the
// keyboard focus, and whether the clipboard holds text.
//
// The menu bar and the menus take the focus while the user works in them;
// the text control stays the one that Copy acts on meanwhile. The clipboard
// is never read to find this out: its formats are asked for when it changes,
// as reading its text can mean copying megabytes from another program.

#include <QObject>
#include <QPointer>

class QWidget;

class TextControlTracker : public QObject {
    Q_OBJECT
public:
    explicit TextControlTracker(QObject *parent);
    ~TextControlTracker() override;

    // True when the tracked text control has a non-empty selection.
    [[nodiscard]] bool hasSelection() const;
    // True when the clipboard offers text.
    [[nodiscard]] bool clipboardHasText() const { return m_clipboardHasText; }

    void copy();
    void cut();
    void paste();

signals:
    // The tracked control, its selection or the clipboard changed.
    void changed();

private:
    void focusChanged(QWidget *now);
    void clipboardChanged();

    QPointer<QWidget> m_control;
    bool m_clipboardHasText = false;
};
