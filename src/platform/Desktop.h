#pragma once
// What the windows ask of the desktop: the warning beep and a message box.
// Each window is given the Desktop it uses: the program's is QtDesktop; tests
// give one that records beeps and messages and answers each message at once.
//
// Dialogs (Go to, Search, Open, About) are not run through here but through
// platform::ExecModal(): they are windows a person works in, and tests drive
// them as a person does, keys and clicks included.
//
// Nothing in the program lets pending events run from inside its own work:
// what takes long (reading, searching) runs on the readers' threads, and a
// handler of a signal or event that Qt sends in the middle of its own work
// (a window activated, a current entry changed, a close event) does its part
// at once and queues the rest. Only the modal boxes and dialogs run an event
// loop of their own.

#include <QList>
#include <QRect>
#include <QString>

class Desktop {
public:
    virtual ~Desktop() = default;

    // The warning beep.
    virtual void beep() = 0;
    // A simple message box: the text, an OK button, the application's title
    // as caption. Returns when it has been answered.
    virtual void showMessage(const QString &text) = 0;
    // The same, placed so that it covers none of keepClear (screen
    // coordinates): the first area it can keep clear on the screen; where it
    // can keep none clear, where the desktop puts it.
    virtual void showMessage(const QString &text, const QList<QRect> &keepClear) = 0;
};

// The desktop Qt gives: the application's beep, a QMessageBox run modally
// (the window that was active gets the keyboard back after it).
class QtDesktop final : public Desktop {
public:
    void beep() override;
    void showMessage(const QString &text) override;
    void showMessage(const QString &text, const QList<QRect> &keepClear) override;
};
