#include "Platform.h"

#include "Integer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
QString &title()
{
    static QString t;
    return t;
}
int beeps = 0;
} // namespace

bool CanOpenWindows(std::string &why)
{
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    const bool needsDisplay = platformName.isEmpty() || platformName.startsWith("xcb")
        || platformName.startsWith("wayland");
    if (!needsDisplay || !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty())
        return true;
    why = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
}

namespace {
QtMessageHandler previousHandler = nullptr;

void startupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "pagra: cannot open a window: no display could be reached%s%s\n",
                     display.isEmpty() ? "" : " at DISPLAY=", display.constData());
        std::_Exit(1);
    }
    // The platform plugins' complaints lead up to the fatal message above.
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

void GuardWindowSystemStart(bool on)
{
    if (on)
        previousHandler = qInstallMessageHandler(startupMessages);
    else
        qInstallMessageHandler(previousHandler);
}

void InitApplication(const QString &t, const QString &version)
{
    QCoreApplication::setApplicationName(t);
    QCoreApplication::setApplicationVersion(version);
    SetApplicationTitle(t);
    // Metric-compatible stand-ins for the faces the windows are designed in.
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

void SetApplicationTitle(const QString &t) { title() = t; }
QString ApplicationTitle() { return title(); }

void MessageBeep()
{
    ++beeps;
    QApplication::beep();
}

int BeepCount() { return beeps; }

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

void showMessageBox(const QString &text, const QList<QRect> &keepClear)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok,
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
    ExecModal(box);
}

} // namespace

int ExecModal(QDialog &dialog)
{
    // The window last given the keyboard back, for a dialog that opens
    // before the window system has made it active again.
    static QPointer<QWidget> handedBack;
    QPointer<QWidget> before = QApplication::activeWindow();
    if (!before && dialog.parentWidget())
        before = dialog.parentWidget()->window();
    if (!before)
        before = handedBack;
    const int result = dialog.exec();
    if (before && before != &dialog && before->isVisible() && !before->isMinimized()) {
        before->activateWindow();
        handedBack = before;
    }
    return result;
}

void ShowMessage(const QString &text) { showMessageBox(text, {}); }

void ShowMessage(const QString &text, const QList<QRect> &keepClear) { showMessageBox(text, keepClear); }

void ProcessMessages() { QCoreApplication::processEvents(); }

std::optional<int64_t> StrToInt(const QString &text)
{
    // Only ASCII can make a number; anything else fails as letters do.
    const QByteArray latin = text.toLatin1();
    if (QString::fromLatin1(latin) != text)
        return std::nullopt;
    return parseInteger(std::string_view(latin.constData(), static_cast<size_t>(latin.size())));
}

bool FileExists(const QByteArray &name)
{
    if (name.isEmpty() || name.contains('\0'))
        return false;
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

QByteArray ExtractFileName(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? name : name.mid(slash + 1);
}

QString DisplayName(const QByteArray &name) { return QFile::decodeName(name); }

} // namespace platform
