#pragma once
// Helpers shared by the test suites: files to view, modal dialogs answered
// from a timer, descriptors counted, and a main window ready for tests.

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include "FakeDesktop.h"
#include "TestFiles.h"

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;
class ViewerWindow;
class MainWindow;

namespace testsupport {

// Application name, title and font substitutes, as the program sets them.
void initApplication();

// Runs action on the next modal dialog that opens (after it is shown), from
// a timer, while the caller sits in the dialog's event loop.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// The ways a person ends a dialog that has an edit box, an accepting
// (default) button and a cancelling one.
enum class Finish { Enter, ClickAcept, ClickCancel, Escape, CloseBox, Hidden };

// Ends dialog as asked: Enter and Esc in the edit box, a click on a button,
// the close box, or the dialog hidden without an answer.
void finishDialog(QWidget *dialog, QLineEdit *edit, QAbstractButton *accept, QAbstractButton *cancel, Finish how);

// The messages the test windows show from its construction on, through the
// fake desktop, which answers each at once. Boxes shown for real
// (RealMessages) are answered with OK as they show.
class MessageCatcher {
public:
    MessageCatcher();
    // Messages seen so far, in order.
    QStringList messages() const;
    // Their captions, in the same order.
    QStringList captions() const;

private:
    qsizetype m_first;
};

// The bytes the hex page of a viewer window shows, line after line.
QByteArray shownBytes(const ViewerWindow *w);

// Waits until the blocks asked for have arrived and no search runs: in one
// window, or in every window of the main window. False (with a warning) when one does not come
// within SettleMs; the caller's checks then say what went wrong.
constexpr int SettleMs = 30000;
bool settle(ViewerWindow *w);
bool settle(MainWindow *form);

// Opens a viewer window through OpenFile and waits until it shows its first
// block (or has found it cannot).
ViewerWindow *openSettled(MainWindow *form, const QByteArray &path);

// Opens a viewer window through OpenFile and waits until it is active and
// shows its first block.
ViewerWindow *openAndActivate(MainWindow *form, const QByteArray &path);

// Gives the main window the activation back, as a window manager does when
// a dialog closes (the offscreen platform does not).
void activate(MainWindow *form);

// A key pressed in the main window: to its focused control, or to the
// window itself, after giving it the activation back. Returns once the
// blocks the key asked for have arrived.
void press(MainWindow *form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A key sent to target as QTest::keyClick() sends it; returns once the
// blocks it asked for in target's main window have arrived.
void keyClick(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A main window as the program builds it, on the fake desktop, with no
// names on the command line and the About box answered. Shown, so its
// layout is real.
MainWindow *newMainWindow();

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::Finish)
