#pragma once
// Keeps what arrives on a descriptor (standard input, a pipe) in an unlinked
// temporary file as it comes, so that it can be read like any file however
// much arrives, and nothing of it is held in memory. run() copies on the
// caller's thread until the input ends, fails or stop() is called from
// another thread. Qt-free.
//
//     InputSpool spool(STDIN_FILENO);
//     std::thread copier([&] { spool.run([](int64_t size) { ... }); });
//     BlockReader reader(spool.path());   // sees the bytes copied so far

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class InputSpool {
public:
    enum class State { Copying, Ended, Failed, Stopped };

    // Makes the temporary file in $TMPDIR, or /tmp. The source stays the
    // caller's: it is never closed here.
    explicit InputSpool(int source);
    ~InputSpool();
    InputSpool(const InputSpool &) = delete;
    InputSpool &operator=(const InputSpool &) = delete;

    // False when no temporary file could be made: createError() says why
    // (an errno value), and run() copies nothing.
    [[nodiscard]] bool isReady() const { return m_file >= 0 && m_wake >= 0; }
    int createError() const { return m_createError; }
    // A name that opens the temporary file for as long as the spool lives.
    [[nodiscard]] std::string path() const;

    // Copies until the source ends or fails, or stop() is called. grown is
    // called on this thread with the bytes kept so far after each write.
    // Returns the state it ended in.
    State run(const std::function<void(int64_t size)> &grown);
    // Ends run() at its next wait, from any thread; the bytes kept stay.
    void stop();

    State state() const { return m_state; }
    int64_t size() const { return m_size; }
    // Why the copy failed (an errno value), for State::Failed.
    int error() const { return m_error; }

private:
    State fail(int error);

    const int m_source;
    int m_file = -1;
    int m_wake = -1; // an eventfd that stop() makes readable
    int m_createError = 0;
    std::atomic<State> m_state { State::Copying };
    std::atomic<int64_t> m_size { 0 };
    std::atomic<int> m_error { 0 };
};
