#pragma once
// Standard input, or any descriptor, copied into a temporary file by a
// thread of its own, so that a viewer window reads it as a file that grows.
// The window thread only hears of it, through queued signals: how far it
// has come, a few times a second at most, and how it ended. Destroying the
// spooler stops the copy at once, however the writer behaves; the file goes
// once no reader holds it.

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

class InputSpool;

class InputSpooler : public QObject {
    Q_OBJECT
public:
    // Makes the temporary file for what arrives on source (left open).
    explicit InputSpooler(int source, QObject *parent = nullptr);
    ~InputSpooler() override;

    // False when no temporary file could be made: createError() says why.
    [[nodiscard]] bool isReady() const;
    int createError() const;
    // A name that opens the temporary file while the spooler lives.
    QByteArray path() const;
    // Starts copying; grown(), then ended() or failed() follow.
    void start();
    // The bytes kept so far.
    qint64 size() const;

signals:
    // More has been kept: size bytes in all.
    void grown(qint64 size);
    // The writer closed its end after size bytes.
    void ended(qint64 size);
    // Reading failed (an errno value) after size bytes.
    void failed(qint64 size, int error);

private:
    void arrived();
    void tell();
    void finished();

    std::unique_ptr<InputSpool> m_spool;
    std::thread m_copier;
    std::atomic<bool> m_arrivalQueued { false };
    QTimer m_pace; // runs after each grown(), to space them
    bool m_untold = false; // bytes came while it ran
    qint64 m_told = 0;
};
