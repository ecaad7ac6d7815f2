#pragma once
// Bytes written to and read from test files through plain descriptors, as
// the scan itself reads them.

#include <QByteArray>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace filebytes {

// Writes all of bytes at offset at.
inline bool writeAt(int fd, const std::string &bytes, int64_t at)
{
    return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size());
}

// The whole file, or what could be read of it.
inline std::string readWhole(const QByteArray &path)
{
    std::string content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    char buf[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
        content.append(buf, static_cast<std::size_t>(n));
    if (fd >= 0)
        ::close(fd);
    return content;
}

} // namespace filebytes
