#include "Platform.h"

#include "Integer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QDialog>
#include <QFont>
#include <QPointer>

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
    // A window area measures the title of each of its windows whenever one
    // of them is activated. Titles are file names: set without shaping
    // (scripts that need it still get it), that costs a few times less.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setStyleStrategy(QFont::StyleStrategy(titleFont.styleStrategy() | QFont::PreferNoShaping));
    QApplication::setFont(titleFont, "QMdiSubWindowTitleBar");
}

void SetApplicationTitle(const QString &t) { title() = t; }
QString ApplicationTitle() { return title(); }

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
