#include "OpenDialog.h"

#include "Platform.h"

#include <QFileInfo>

namespace {

// The Open dialog's filters: the caption a person reads, with the pattern
// once, and the patterns the dialog matches behind it. "*.*" means every
// file, names without a dot included.
QStringList openFilters()
{
    static const char *const filters[][2] = {
        { "All files (*.*)", "*.*" },
        { "Text files (*.txt)", "*.txt" },
        { "C files (*.c)", "*.c" },
        { "C++ files (*.cpp)", "*.cpp" },
        { "C/C++ header files", "*.h" },
        { "Bitmap files (*.bmp)", "*.bmp" },
        { "Executable files (*.exe)", "*.exe" },
        { "Dynamic library files (*.dll)", "*.dll" },
        { "Pascal files", "*.pas" },
        { "Object files", "*.obj" },
    };
    QStringList list;
    for (const auto &filter : filters) {
        QString caption = QString::fromLatin1(filter[0]);
        const QString pattern = QString::fromLatin1(filter[1]);
        const QString shown = QLatin1Char('(') + pattern + QLatin1Char(')');
        if (!caption.endsWith(shown))
            caption += QLatin1Char(' ') + shown;
        const QString matched = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
        list.append(caption + QStringLiteral(" (") + matched + QLatin1Char(')'));
    }
    return list;
}

} // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    // The toolkit's own choice would ask the type database, which reads a
    // file whose name says nothing.
    if (info.isDir())
        return icon(QAbstractFileIconProvider::Folder);
    return icon(QAbstractFileIconProvider::File);
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    return typeName(info.isDir(), info.isFile(), info.fileName());
}

QString NameOnlyIconProvider::typeName(bool folder, bool regularFile, const QString &fileName) const
{
    if (folder)
        return QStringLiteral("Folder");
    if (!regularFile)
        return QStringLiteral("Special file"); // device, FIFO, socket
    const QMimeType mime = m_mimeTypes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (mime.isDefault())
        return QStringLiteral("File");
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

OpenDialog::OpenDialog(QWidget *parent)
    : m_dialog(parent, QStringLiteral("Open"), m_icons)
{
    QFileDialog &d = m_dialog;
    d.setObjectName(QStringLiteral("openDialog"));
    d.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    d.setOption(QFileDialog::ReadOnly, true);
    d.setIconProvider(&m_icons);
    d.setFileMode(QFileDialog::AnyFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setSizeGripEnabled(true);
    // Each filter shows its caption alone; the patterns it matches stay out of sight.
    d.setOption(QFileDialog::HideNameFilterDetails, true);
    d.setNameFilters(openFilters());
}

QByteArray OpenDialog::chooseFile()
{
    if (platform::ExecModal(m_dialog) != QDialog::Accepted)
        return {};
    return m_dialog.chosenName();
}
