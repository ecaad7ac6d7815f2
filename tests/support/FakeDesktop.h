#pragma once
// The desktop the test windows are given: it records beeps, messages and
// the turns of pending events, and answers each message at once. A test
// that checks the message box itself (where it stands, who hears it, where
// the keyboard goes after it) has the messages shown for real meanwhile.

#include "Desktop.h"

#include <QList>
#include <QRect>
#include <QStringList>

namespace testsupport {

class FakeDesktop final : public Desktop {
public:
    void beep() override { ++m_beeps; }
    void showMessage(const QString &text) override;
    void showMessage(const QString &text, const QList<QRect> &keepClear) override;

    // Beeps since the test program started.
    int beeps() const { return m_beeps; }
    // Every message shown, in order; the caption each has (the
    // application's title when it was shown); the areas each was to keep
    // clear of (empty when none).
    const QStringList &messages() const { return m_messages; }
    const QStringList &captions() const { return m_captions; }
    const QList<QList<QRect>> &keptClear() const { return m_keptClear; }

    // While on, each message is also shown as the program shows it, a real
    // box that the test answers.
    void setShowsRealMessages(bool on) { m_real = on; }

private:
    int m_beeps = 0;
    bool m_real = false;
    QStringList m_messages;
    QStringList m_captions;
    QList<QList<QRect>> m_keptClear;
};

// The one fake desktop of the test program.
FakeDesktop &desktop();

// Messages shown as real boxes while it lives.
class RealMessages {
public:
    RealMessages() { desktop().setShowsRealMessages(true); }
    ~RealMessages() { desktop().setShowsRealMessages(false); }
    RealMessages(const RealMessages &) = delete;
    RealMessages &operator=(const RealMessages &) = delete;
};

} // namespace testsupport
