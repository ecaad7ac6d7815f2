#include "InputSpool.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Large enough that a fast writer costs few system calls, small enough to
// be nothing beside the window.
constexpr size_t ChunkSize = 64 * 1024;

std::string temporaryFolder()
{
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// An unlinked file in folder, open for reading and writing; -1 and errno
// when none can be made there.
int makeUnlinkedFile(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // File systems without O_TMPFILE: a named file, unlinked at once.
    std::string name = folder + "/pagra-input-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

// Writes all of data, retrying short writes; 0 or the errno value.
int writeAll(int fd, const char *data, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

InputSpool::InputSpool(int source)
    : m_source(source)
{
    m_file = makeUnlinkedFile(temporaryFolder());
    if (m_file < 0 && temporaryFolder() != "/tmp")
        m_file = makeUnlinkedFile("/tmp");
    if (m_file < 0) {
        m_createError = errno;
        return;
    }
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        m_createError = errno;
}

InputSpool::~InputSpool()
{
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_file >= 0)
        ::close(m_file);
}

std::string InputSpool::path() const
{
    return "/proc/self/fd/" + std::to_string(m_file);
}

InputSpool::State InputSpool::run(const std::function<void(int64_t size)> &grown)
{
    if (!isReady())
        return fail(m_createError);
    char buffer[ChunkSize];
    for (;;) {
        // Waits on the source and on stop() together, so that a writer that
        // never ends does not keep the copy from ending.
        pollfd fds[2] = { { m_source, POLLIN, 0 }, { m_wake, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (fds[1].revents & POLLIN) {
            m_state = State::Stopped;
            return m_state;
        }
        if (fds[0].revents & POLLNVAL)
            return fail(EBADF);
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::read(m_source, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return fail(errno);
        }
        if (n == 0) {
            m_state = State::Ended;
            return m_state;
        }
        if (const int error = writeAll(m_file, buffer, static_cast<size_t>(n)))
            return fail(error);
        m_size += n;
        if (grown)
            grown(m_size);
    }
}

void InputSpool::stop()
{
    if (m_wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

InputSpool::State InputSpool::fail(int error)
{
    m_error = error;
    m_state = State::Failed;
    return m_state;
}
