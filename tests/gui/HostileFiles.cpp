/*
 * Builds the awkward files, devices and paths that a test opens by the name of their kind, and
 * describes each in a Target: its path, what opening it should give, and bytes to search for.
 * Regular files also get a reference descriptor, through which fileBytes reads the present content
 * for comparison. Changes that must come later, such as truncating or deleting, are stored in the
 * Target as callbacks for the caller to run. A separate guard object uses up the process's
 * descriptors for as long as it lives.
 */
#include "HostileFiles.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// What the file holds now at offset: up to one block, read independently.
QByteArray fileBytes(const Target &t, qint64 offset)
{
    QByteArray b(static_cast<int>(Block), '\0');
    // pread takes its own offset and leaves the descriptor's position alone, so calls may come in
    // any order.
    const ssize_t got = ::pread(t.refFd, b.data(), static_cast<size_t>(Block), static_cast<off_t>(offset));
    // At or past the end, and on a read error, the result is empty.
    b.resize(got > 0 ? static_cast<int>(got) : 0);
    return b;
}

// Leaves the process without a free descriptor. The soft limit is first lowered to just above the
// highest one in use, so that few duplicates are needed to reach it.
DescriptorSqueeze::DescriptorSqueeze()
{
    ::getrlimit(RLIMIT_NOFILE, &m_old);
    int highest = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            highest = fd;
    rlimit lowered = m_old;
    // The limit is one more than the highest number allowed: with 20 as the highest in use, it
    // becomes 84 and 83 is the last to be had.
    lowered.rlim_cur = static_cast<rlim_t>(highest + 64);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    const int base = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (base < 0)
        return;
    m_held.push_back(base);
    for (;;) {
        // Asking from 0 takes the lowest free number, so gaps between the descriptors already open
        // are filled too. The loop ends when the limit refuses one.
        const int fd = ::fcntl(base, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            break;
        m_held.push_back(fd);
    }
}

// The hard limit was never lowered, so an unprivileged process may raise the soft one back.
DescriptorSqueeze::~DescriptorSqueeze()
{
    for (int fd : m_held)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &m_old);
}

HostileFiles::~HostileFiles()
{
    for (int fd : ptys)
        ::close(fd);
}

// Turns the name of a kind into a Target, creating what it needs in the test folder. The helpers
// set name, size, reference descriptor and needle together, so a branch that wants other values
// assigns them after the call. A kind that matches no branch gives a default Target.
Target HostileFiles::prepare(const QString &kindText)
{
    const QByteArray kind = kindText.toLatin1();
    Target t;
    auto regular = [&](const QByteArray &name, const QByteArray &data) {
        // Written byte for byte: the name need not be valid UTF-8.
        t.name = files.path(name);
        const int fd = ::open(t.name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, data.constData(), static_cast<size_t>(data.size())) != data.size())
            qFatal("cannot write %s", t.name.constData());
        ::close(fd);
        t.size = data.size();
        // Opened before any later change to the file, so it still reads the content after the name
        // is unlinked.
        t.refFd = ::open(t.name.constData(), O_RDONLY | O_CLOEXEC);
        // Five bytes from two thirds in: for 1000 bytes, those at 666 to 670. Empty data gives an
        // empty needle.
        t.needle = data.mid(data.size() * 2 / 3, 5);
    };
    auto pattern = [&](const QByteArray &name, qint64 size) {
        QByteArray data(static_cast<int>(size), '\0');
        for (qint64 i = 0; i < size; ++i)
            data[static_cast<int>(i)] = testsupport::patternByte(i);
        regular(name, data);
    };

    if (kind == "empty") {
        regular("empty", QByteArray());
        t.needle = "x";
    } else if (kind == "384 bytes") {
        pattern("one block", 384);
    } else if (kind == "3 x 384 bytes") {
        // Here the needle begins at 768, exactly where the third 384 bytes start.
        pattern("three blocks", 3 * 384);
    } else if (kind == "1000 bytes") {
        pattern("1000", 1000);
    } else if (kind == "sparse 5 GiB") {
        t.name = files.path("sparse");
        // ftruncate sets the length without writing data; the holes read as zeros and take next to
        // no disk space.
        t.size = 5 * (qint64(1) << 30) + 1000;
        const int fd = ::open(t.name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::ftruncate(fd, static_cast<off_t>(t.size));
        // Markers where 32-bit offsets would wrap, and near the end.
        for (qint64 at : { (qint64(1) << 31) - 2, (qint64(1) << 32) - 1, t.size - 300, t.size - 5 })
            ::pwrite(fd, "MARK", 4, static_cast<off_t>(std::min(at, t.size - 4)));
        ::close(fd);
        t.refFd = ::open(t.name.constData(), O_RDONLY | O_CLOEXEC);
        t.needle = "MARK";
        // The last two markers lie 1700 and 1995 bytes further on, so a search from here need not
        // cross the gigabytes before them.
        t.searchFrom = t.size - 2000;
        t.jumps = { (qint64(1) << 31) - 1, qint64(1) << 31, (qint64(1) << 32) - 1, qint64(1) << 32 };
    } else if (kind == "shrinks to 0") {
        pattern("shrinking", 10 * 384 + 17);
        const QByteArray name = t.name;
        // The callback runs after prepare has returned, so it holds its own copy of the name and
        // not a reference to the local Target.
        t.afterOpen = [name] { QVERIFY(::truncate(name.constData(), 0) == 0); };
        t.sizeAfter = 0;
        t.needle = "\x07";
    } else if (kind == "grows") {
        pattern("growing", 1000);
        const QByteArray name = t.name;
        t.afterOpen = [name] {
            QFile f(QFile::decodeName(name));
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.write(QByteArray(3000, 'g')) == 3000);
        };
        t.sizeAfter = 4000;
        t.needle = "ggg"; // begins in the last block measured at the open
    } else if (kind == "deleted") {
        pattern("deleted", 5000);
        const QByteArray name = t.name;
        t.afterOpen = [name] { QVERIFY(::unlink(name.constData()) == 0); };
    } else if (kind == "fifo without writer") {
        t.name = files.path("fifo");
        ::mkfifo(t.name.constData(), 0600);
        // No reference descriptor is opened here: a blocking open for reading would wait for a
        // writer.
        t.expect = Expect::NoFile;
    } else if (kind == "fifo with writer") {
        t.name = files.path("fed fifo");
        ::mkfifo(t.name.constData(), 0600);
        // Opened for both reading and writing, the FIFO has a writer at once and keeps its four
        // bytes while this descriptor is open. O_NONBLOCK makes the later read fail instead of
        // hanging if they were taken.
        const int fd = ::open(t.name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ::write(fd, "data", 4);
        t.expect = Expect::NoFile;
        // Nothing was taken from the FIFO.
        t.verifyAfter = [fd] {
            char buf[8] = {};
            QCOMPARE(::read(fd, buf, sizeof buf), ssize_t(4));
            QCOMPARE(QByteArray(buf, 4), QByteArray("data"));
            ::close(fd);
        };
    } else if (kind == "/dev/zero" || kind == "/dev/null") {
        t.name = kind;
        t.expect = Expect::NoFile;
    } else if (kind == "tty") {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            ptys.push_back(master); // kept open for the whole run: its slave name stays valid
            t.name = ::ptsname(master);
        } else {
            t.name = "/dev/tty";
        }
        t.expect = Expect::NoFile;
    } else if (kind == "directory") {
        t.name = files.path("");
        t.expect = Expect::NoFile;
    } else if (kind == "through a file") {
        t.name = files.make("plain", "x") + "/x"; // ENOTDIR
        t.expect = Expect::NoFile;
    } else if (kind == "component too long") {
        t.name = files.path(QByteArray(NAME_MAX + 1, 'n')); // ENAMETOOLONG
        t.expect = Expect::NoFile;
    } else if (kind == "longer than PATH_MAX") {
        QByteArray name = files.path("");
        // Components of one letter stay far below NAME_MAX, so only the total length is at fault.
        while (name.size() <= PATH_MAX)
            name += "d/";
        t.name = name + "f";
        t.expect = Expect::NoFile;
    } else if (kind == "descriptors exhausted") {
        pattern("exhausted", 1000);
        // The file itself is sound, and its reference descriptor is already open before
        // descriptors run out.
        t.expect = Expect::NotOpen;
        t.size = 0;
        t.squeezeOpen = true;
    } else if (kind == "/proc size 0") {
        // Measured as 0 bytes, yet a read gives the command line's bytes.
        t.name = "/proc/self/cmdline";
        t.refFd = ::open(t.name.constData(), O_RDONLY | O_CLOEXEC);
        // The command line begins with the program as it was called, whose last bytes are normally
        // those of its file name.
        t.needle = QFile::encodeName(QCoreApplication::applicationFilePath()).right(6);
    } else if (kind == "space") {
        pattern("with space", 700);
    } else if (kind == "tab") {
        pattern("with\ttab", 700);
    } else if (kind == "line feed") {
        pattern("with\nline feed", 700);
    } else if (kind == "double quote") {
        pattern("with \"quotes\"", 700);
    } else if (kind == "leading dash") {
        pattern("-x", 700);
        t.name = "-x"; // relative, as typed
        // The relative name resolves only from the test folder, so the whole process moves there.
        if (!QDir::setCurrent(QFile::decodeName(files.path(""))))
            qFatal("cannot enter the test folder");
    } else if (kind == "not UTF-8") {
        pattern("\xff\xfe\x80 latin1 \xe9", 700);
        // The temporary folder is removed through Qt, which cannot name it.
        const QByteArray name = t.name;
        t.verifyAfter = [name] { ::unlink(name.constData()); };
    } else if (kind == "every odd byte") {
        // Bytes that a text control might take for line or paragraph ends.
        QByteArray data;
        for (int b = 255; b >= 0; --b)
            data += char(b);
        // With the 256 single bytes before it the file has 556, so the needle starts at 370 and
        // itself holds two line feeds, a form feed, a vertical tab and 0x85.
        data += QByteArray("\r\n\r\r\n\n\x0c\x0b\x85\xa0", 10).repeated(30);
        regular("odd bytes", data);
    }
    return t;
}
