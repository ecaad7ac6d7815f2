#pragma once
// The Open dialog: one file per choice, from every kind of folder. It lists
// a folder from the names and kinds of its entries alone and never reads a
// listed file: in /proc, /sys or /dev a read can wait forever (/proc/kmsg
// waits for the next kernel message) or have effects. Names that are not
// text are listed and chosen too (ByteNameFileDialog).

#include "ByteNameFileDialog.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

// Icons and type names from an entry's kind and name, never its contents.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
    // The type of an entry known by its kind and name alone.
    QString typeName(bool folder, bool regularFile, const QString &fileName) const;

private:
    QMimeDatabase m_mimeTypes;
};

// The dialog with its icon provider, which must outlive the dialog's model
// (the model asks it from a thread of its own until the model is gone).
class OpenDialog {
public:
    explicit OpenDialog(QWidget *parent);

    QFileDialog &dialog() { return m_dialog; }
    // Runs the dialog modally: the chosen file's name as the system spells
    // it, or empty when the user cancelled.
    QByteArray chooseFile();

private:
    NameOnlyIconProvider m_icons;
    ByteNameFileDialog m_dialog;
};
