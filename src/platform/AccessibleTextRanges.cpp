#include "AccessibleTextRanges.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QtGlobal>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>

namespace platform {

std::pair<int, int> BoundedTextRange(int start, int end, int count)
{
    count = qMax(count, 0);
    start = qBound(0, start, count);
    if (end != -1)
        end = qBound(0, end, count);
    return std::make_pair(start, end);
}

} // namespace platform

namespace {

// Where Qt's bridge serves the accessible objects (one path below it each,
// named by QAccessible's id), and the name Qt gives its connection to the
// accessibility bus.
constexpr QLatin1String AccessiblePath("/org/a11y/atspi/accessible");
constexpr QLatin1String AccessibilityBus("a11y");

// Passes every message to the bridge, the ranges of GetRangeExtents bounded
// to the text first.
class TextRangeGuard : public QDBusVirtualObject {
public:
    explicit TextRangeGuard(QDBusVirtualObject *bridge)
        : QDBusVirtualObject(bridge)
        , m_bridge(bridge)
    {
    }

    QString introspect(const QString &path) const override { return m_bridge ? m_bridge->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!m_bridge)
            return false;
        if (message.member() != QLatin1String("GetRangeExtents")
            || message.interface() != QLatin1String("org.a11y.atspi.Text"))
            return m_bridge->handleMessage(message, connection);
        QAccessibleInterface *target = accessibleAt(message.path());
        QAccessibleTextInterface *text = target ? target->textInterface() : nullptr;
        QList<QVariant> args = message.arguments();
        bool startOk = false;
        bool endOk = false;
        const int start = args.size() == 3 ? args[0].toInt(&startOk) : 0;
        const int end = args.size() == 3 ? args[1].toInt(&endOk) : 0;
        if (!text || !startOk || !endOk)
            return m_bridge->handleMessage(message, connection);
        const auto [from, to] = platform::BoundedTextRange(start, end, text->characterCount());
        args[0] = from;
        args[1] = to;
        // The copy keeps the call's sender and serial, which the reply needs.
        QDBusMessage bounded = message;
        bounded.setArguments(args);
        return m_bridge->handleMessage(bounded, connection);
    }

private:
    QPointer<QDBusVirtualObject> m_bridge;

    static QAccessibleInterface *accessibleAt(const QString &path)
    {
        const QString prefix = QString(AccessiblePath) + QLatin1Char('/');
        if (!path.startsWith(prefix))
            return nullptr;
        bool ok = false;
        const QAccessible::Id id = path.mid(prefix.size()).toUInt(&ok);
        return ok ? QAccessible::accessibleInterface(id) : nullptr;
    }
};

// Puts a guard in front of the bridge once it serves the accessible objects.
void guardBridge()
{
    auto bus = QDBusConnection(QString(AccessibilityBus));
    if (!bus.isConnected())
        return;
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(QString(AccessiblePath)));
    if (!bridge || dynamic_cast<TextRangeGuard *>(bridge))
        return;
    QDBusVirtualObject *guard = platform::NewTextRangeGuard(bridge);
    bus.unregisterObject(QString(AccessiblePath));
    if (!bus.registerVirtualObject(QString(AccessiblePath), guard, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(QString(AccessiblePath), bridge, QDBusConnection::SubPath);
        delete guard;
    }
}

// The bridge serves the objects right after it switches accessibility on,
// when a screen reader comes: the guard follows once events run.
class BridgeWatcher : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), guardBridge, Qt::QueuedConnection);
    }
};

} // namespace

namespace platform {

void GuardAccessibleTextRanges()
{
    static BridgeWatcher *const watcher = [] {
        auto *w = new BridgeWatcher; // lives as long as the program
        QAccessible::installActivationObserver(w);
        return w;
    }();
    if (QAccessible::isActive())
        watcher->accessibilityActiveChanged(true);
}

QDBusVirtualObject *NewTextRangeGuard(QDBusVirtualObject *bridge)
{
    return new TextRangeGuard(bridge);
}

} // namespace platform
