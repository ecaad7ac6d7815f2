/*
 * Runs a copy in one or two stages, both ending in put, which fills the clipboard and reports.
 * Bytes in the block on show are put at once; otherwise copy starts a read and arrived finishes
 * the job. The form and encoding are stored when the copy is asked for, so a later change in the
 * window does not affect bytes still on their way.
 */
#include "ByteCopy.h"

#include "BlockText.h"
#include "ByteSelection.h"
#include "HexFormat.h"
#include "ReadFailure.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QClipboard>

ByteCopy::ByteCopy(QObject *parent)
    : QObject(parent)
{
}

void ByteCopy::copy(ViewerWindow *viewer, Form form)
{
    // Drops an earlier copy still waiting, even if this call then finds nothing to copy or
    // refuses.
    disconnect(m_answer);
    m_id = 0;
    const ByteSelection selection = viewer ? viewer->selection() : ByteSelection {};
    const FileState *file = viewer ? viewer->reader() : nullptr;
    if (!file || !selection.hasCursor())
        return;
    if (selection.length() > MaxCopyBytes) {
        emit refused(QStringLiteral("Selection too large to copy (limit %1 MiB)").arg(MaxCopyBytes >> 20));
        return;
    }
    m_viewer = viewer;
    m_form = form;
    m_encoding = viewer->encoding();
    const qint64 begin = file->blockOffset();
    // last() is the final selected byte itself, hence the strict comparison. With 384 bytes read
    // at offset 768, a selection of 1000 to 1151 is taken from the block, starting at index 232,
    // while one ending at 1152 needs a read.
    if (selection.first() >= begin && selection.last() < begin + file->bytesRead()) {
        const auto *data = reinterpret_cast<const char *>(file->data()) + (selection.first() - begin);
        put(QByteArray(data, static_cast<qsizetype>(selection.length())));
        return;
    }
    m_answer = connect(viewer, &ViewerWindow::rangeRead, this, &ByteCopy::arrived);
    m_id = viewer->readRange(selection.first(), selection.length());
}

void ByteCopy::arrived(const RangeRead &range)
{
    // The window may report ranges read for other requests; only the id tells them apart.
    if (range.id != m_id)
        return;
    // Cleared before any signal goes out, so a receiver that asks isWaiting() gets false.
    m_id = 0;
    disconnect(m_answer);
    if (range.error != 0) {
        emit refused(QStringLiteral("Not copied: ")
            + QString::fromStdString(readFailureMessage(range.errorOffset, range.error)));
        return;
    }
    put(range.bytes);
}

void ByteCopy::put(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    const QString count = size == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(size);
    if (m_form == Form::Hex) {
        QApplication::clipboard()->setText(QString::fromStdString(hexpage::bytesAsHex(data, size)));
        emit copied(QStringLiteral("Copied %1 as hex").arg(count));
    } else {
        QApplication::clipboard()->setText(QString::fromStdU16String(decodeBytes(data, size, m_encoding)));
        emit copied(QStringLiteral("Copied %1 as text").arg(count));
    }
}
