#pragma once
// The application's set-up and the few platform details the windows need,
// mapped onto Qt: the start of the window system, modal dialogs, file names
// as bytes. Beeps, messages and pending events go through a Desktop
// (Desktop.h).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QDialog;

namespace platform {

// Whether a window can be opened at all (a display is named, or a platform
// that needs none is chosen); why not, in one line, when it cannot.
[[nodiscard]] bool CanOpenWindows(std::string &why);

// While on, the window system's start-up does not abort the program with
// pages of diagnostics when no display can be reached: one line is printed
// and the program ends with status 1.
void GuardWindowSystemStart(bool on);

// Sets the application's name, version and title, and the font substitutes
// for the classic faces the windows ask for.
void InitApplication(const QString &title, const QString &version);

// The application's title, used as the caption of message boxes.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();

// Runs dialog modally and returns its result. Afterwards the window that
// was active before it gets the activation and the keyboard focus back: a
// window manager does that by itself, but without one keys would reach no
// window until a click.
int ExecModal(QDialog &dialog);

// Text to integer: leading spaces, a sign, decimal digits or hexadecimal
// digits after "$", "x" or "0x", nothing after the number.
[[nodiscard]] std::optional<int64_t> StrToInt(const QString &text);

// True when name names an existing regular file or block device (not a
// folder, character device, FIFO or socket): what a viewer window shows.
// Names are byte strings, passed to the system unchanged.
[[nodiscard]] bool FileExists(const QByteArray &name);

// The last component of a path: the text after its last '/'.
[[nodiscard]] QByteArray ExtractFileName(const QByteArray &name);

// Byte-string file names shown as text.
[[nodiscard]] QString DisplayName(const QByteArray &name);

} // namespace platform
