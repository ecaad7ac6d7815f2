#include "Desktop.h"

#include "Platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <optional>

namespace {
// Where a box of the given size lies beside area (below, right, above,
// left, in that order) wholly on the screen, if anywhere.
std::optional<QPoint> placeBeside(const QRect &area, const QSize &size, const QRect &screen)
{
    const int gap = 8;
    const QPoint centred(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
    const QPoint tries[] = {
        {centred.x(), area.bottom() + 1 + gap},
        {area.right() + 1 + gap, centred.y()},
        {centred.x(), area.top() - gap - size.height()},
        {area.left() - gap - size.width(), centred.y()},
    };
    for (QPoint at : tries) {
        // Slide along the side to stay on the screen, never over the area.
        at.setX(qBound(screen.left(), at.x(), qMax(screen.left(), screen.right() + 1 - size.width())));
        at.setY(qBound(screen.top(), at.y(), qMax(screen.top(), screen.bottom() + 1 - size.height())));
        const QRect box(at, size);
        if (screen.contains(box) && !box.intersects(area))
            return at;
    }
    return std::nullopt;
}
} // namespace

void QtDesktop::beep() { QApplication::beep(); }

void QtDesktop::showMessage(const QString &text) { showMessage(text, {}); }

void QtDesktop::showMessage(const QString &text, const QList<QRect> &keepClear)
{
    QMessageBox box(QMessageBox::NoIcon, platform::ApplicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("message"));
    box.setTextFormat(Qt::PlainText);
    if (!keepClear.isEmpty()) {
        box.adjustSize();
        // The window manager's frame is not known yet: allow for one.
        const QSize framed = box.size() + QSize(16, 40);
        QScreen *screen = QGuiApplication::screenAt(keepClear.constFirst().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        for (const QRect &area : keepClear) {
            if (area.isEmpty())
                continue;
            if (const auto at = placeBeside(area, framed, available)) {
                box.move(*at);
                break;
            }
        }
    }
    platform::ExecModal(box);
}

