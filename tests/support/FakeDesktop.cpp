/*
 * Keeps three parallel lists in step, one entry per message in each, and fills them before any
 * real box opens, so they are complete while it waits.
 */
#include "FakeDesktop.h"

#include "Platform.h"

namespace testsupport {

void FakeDesktop::showMessage(const QString &text) { showMessage(text, {}); }

void FakeDesktop::showMessage(const QString &text, const QList<QRect> &keepClear)
{
    m_messages.append(text);
    m_captions.append(platform::ApplicationTitle());
    m_keptClear.append(keepClear);
    if (m_real) {
        QtDesktop real;
        real.showMessage(text, keepClear);
    }
}

FakeDesktop &desktop()
{
    static FakeDesktop fake;
    return fake;
}

} // namespace testsupport
