// Standard input in a viewer window: what arrives is kept in a temporary
// file by a spooler that belongs to the window, and the window reads that
// file as it grows.

#include "MainWindow.h"

#include "InputSpooler.h"
#include "Platform.h"
#include "ReadFailure.h"
#include "ViewerWindow.h"

namespace {

const char StandardInputCaption[] = "(standard input)";

QString sizeText(qint64 size)
{
    return size == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(size);
}

QString failureText(int error)
{
    return QStringLiteral("Input failed: ") + QString::fromStdString(systemErrorText(error));
}

} // namespace

ViewerWindow *MainWindow::openStandardInput(int source)
{
    if (m_standardInputOpened)
        return nullptr;
    m_standardInputOpened = true;
    auto spooler = std::make_unique<InputSpooler>(source);
    if (!spooler->isReady()) {
        auto *v = new ViewerWindow(m_desktop);
        v->setCaption(QByteArrayLiteral(StandardInputCaption));
        placeViewer(v, std::nullopt, failureText(spooler->createError()));
        return v;
    }
    auto *v = new ViewerWindow(m_desktop, spooler->path());
    v->setCaption(QByteArrayLiteral(StandardInputCaption));
    // The copy ends with the window.
    InputSpooler *input = spooler.release();
    input->setParent(v);
    connect(input, &InputSpooler::grown, v, &ViewerWindow::refreshFileSize);
    connect(input, &InputSpooler::ended, v,
        [v](qint64 size) { v->setSourceNote(QStringLiteral("Input ended, ") + sizeText(size)); });
    connect(input, &InputSpooler::failed, v, [v](qint64, int error) { v->setSourceNote(failureText(error)); });
    placeViewer(v, m_startPosition, QString());
    input->start();
    return v;
}
