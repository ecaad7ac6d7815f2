#include "InputSpooler.h"

#include "InputSpool.h"

#include <system_error>

namespace {
// The window measures its file anew each time it hears: often enough that
// the size seems to run along, seldom enough to cost nothing.
constexpr int GrownIntervalMs = 100;
} // namespace

InputSpooler::InputSpooler(int source, QObject *parent)
    : QObject(parent)
    , m_spool(std::make_unique<InputSpool>(source))
{
    m_pace.setSingleShot(true);
    m_pace.setInterval(GrownIntervalMs);
    connect(&m_pace, &QTimer::timeout, this, [this] {
        if (m_untold)
            tell();
    });
}

InputSpooler::~InputSpooler()
{
    // The copy waits on the writer and on this stop together, so it ends now.
    m_spool->stop();
    if (m_copier.joinable())
        m_copier.join();
}

bool InputSpooler::isReady() const
{
    return m_spool->isReady();
}

int InputSpooler::createError() const
{
    return m_spool->createError();
}

QByteArray InputSpooler::path() const
{
    return QByteArray::fromStdString(m_spool->path());
}

qint64 InputSpooler::size() const
{
    return m_spool->size();
}

void InputSpooler::start()
{
    if (m_copier.joinable())
        return;
    try {
        m_copier = std::thread([this] {
            // One queued call at a time: a fast writer does not flood the
            // window thread with calls that all say the same.
            m_spool->run([this](int64_t) {
                if (!m_arrivalQueued.exchange(true))
                    QMetaObject::invokeMethod(this, &InputSpooler::arrived, Qt::QueuedConnection);
            });
            QMetaObject::invokeMethod(this, &InputSpooler::finished, Qt::QueuedConnection);
        });
    } catch (const std::system_error &e) {
        // No thread to be had: nothing is read.
        const int error = e.code().value();
        QMetaObject::invokeMethod(
            this, [this, error] { emit failed(0, error); }, Qt::QueuedConnection);
    }
}

void InputSpooler::arrived()
{
    m_arrivalQueued = false;
    if (m_pace.isActive())
        m_untold = true;
    else
        tell();
}

void InputSpooler::tell()
{
    m_untold = false;
    m_told = m_spool->size();
    m_pace.start();
    emit grown(m_told);
}

void InputSpooler::finished()
{
    m_pace.stop();
    if (m_spool->size() != m_told)
        tell();
    switch (m_spool->state()) {
    case InputSpool::State::Ended:
        emit ended(m_spool->size());
        break;
    case InputSpool::State::Failed:
        emit failed(m_spool->size(), m_spool->error());
        break;
    default:
        break; // stopped: nobody is left to tell
    }
}
