#pragma once
// What the accessibility suites share: Qt's accessibility switched on as the
// platform does when a screen reader comes, and the interface a listener
// reads of an object.

#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// Switches Qt's accessibility on or off as the platform does when a screen
// reader comes or goes: only then are accessibility events sent at all.
inline void setAccessibilityActive(bool on)
{
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

inline QAccessibleInterface *iface(QObject *o) { return QAccessible::queryAccessibleInterface(o); }
