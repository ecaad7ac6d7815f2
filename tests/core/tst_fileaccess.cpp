// Opening for reading: which kinds open, that refused kinds are never opened,
// why a name fails, sizes taken anew, and whether a name still names the file.

#include "FileAccess.h"
#include "TestFiles.h"

#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::Files;

Q_DECLARE_METATYPE(FileKind)

namespace {

// A descriptor closed at the end of the scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool makeSocket(const QByteArray &path)
{
    Descriptor s{::socket(AF_UNIX, SOCK_STREAM, 0)};
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (s.fd < 0 || size_t(path.size()) >= sizeof addr.sun_path)
        return false;
    qstrcpy(addr.sun_path, path.constData());
    return ::bind(s.fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
}

} // namespace

class TestFileAccess : public QObject {
    Q_OBJECT

private:
    Files files;

    // Makes the named kind of file; false when this process cannot.
    bool make(const QByteArray &kind, const QByteArray &path)
    {
        if (kind == "regular")
            return !files.make(path.mid(path.lastIndexOf('/') + 1), "bytes").isEmpty();
        if (kind == "folder")
            return ::mkdir(path.constData(), 0700) == 0;
        if (kind == "fifo")
            return ::mkfifo(path.constData(), 0600) == 0;
        if (kind == "socket")
            return makeSocket(path);
        if (kind == "character device") // the same device as /dev/null
            return ::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        return false;
    }

private slots:
    void kinds_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<FileKind>("expected");
        QTest::addColumn<bool>("opens");
        QTest::newRow("regular") << QByteArray("regular") << FileKind::Regular << true;
        QTest::newRow("folder") << QByteArray("folder") << FileKind::Folder << false;
        QTest::newRow("fifo") << QByteArray("fifo") << FileKind::Fifo << false;
        QTest::newRow("socket") << QByteArray("socket") << FileKind::Socket << false;
        QTest::newRow("character device") << QByteArray("character device") << FileKind::CharacterDevice << false;
    }

    // Regular files open; other kinds are refused for their kind, and never
    // opened: no open of them reaches the file system at all.
    void kinds()
    {
        QFETCH(QByteArray, kind);
        QFETCH(FileKind, expected);
        QFETCH(bool, opens);
        const QByteArray path = files.path("k-" + kind.replace(' ', '-'));
        if (!make(QByteArray(QTest::currentDataTag()), path))
            QSKIP("this process cannot make such a file here");
        Descriptor watch{::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)};
        QVERIFY(watch.fd >= 0);
        QVERIFY(::inotify_add_watch(watch.fd, path.constData(), IN_OPEN) >= 0);

        const OpenedFile f = openForReading(path.toStdString());
        Descriptor held{f.fd};
        QCOMPARE(f.kind, expected);
        QCOMPARE(f.fd >= 0, opens);
        QCOMPARE(f.error, 0);
        if (opens)
            QCOMPARE(::fcntl(f.fd, F_GETFL) & O_ACCMODE, O_RDONLY);

        // Open events are queued as the open happens, so they are there now.
        char events[4096];
        const ssize_t got = ::read(watch.fd, events, sizeof events);
        QCOMPARE(got > 0, opens);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << files.path("missing") << ENOENT;
        QTest::newRow("empty name") << QByteArray() << ENOENT;
        QTest::newRow("below a file") << files.make("plain", "x") + "/below" << ENOTDIR;
    }

    void failures()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, error);
        const OpenedFile f = openForReading(name.toStdString());
        QCOMPARE(f.fd, -1);
        QCOMPARE(f.error, error);
    }

    // A file the user may not read fails with EACCES. Root reads anything, so
    // as root the open is tried by a child that has become nobody.
    void permissionDenied()
    {
        const QByteArray dir = files.path("open-dir");
        QCOMPARE(::mkdir(dir.constData(), 0755), 0);
        const QByteArray name = files.make("open-dir/secret", "secret");
        QCOMPARE(::chmod(name.constData(), 0), 0);
        QCOMPARE(::chmod(files.path("").constData(), 0755), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(200);
            const OpenedFile f = openForReading(name.toStdString());
            ::_exit(f.fd >= 0 ? 201 : f.error);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), EACCES);
    }

    // The size is taken anew each time, and taking it leaves the position be.
    void sizeFollowsTheFile()
    {
        const QByteArray name = files.make("growing", QByteArray(1000, 'a'));
        const OpenedFile f = openForReading(name.toStdString());
        Descriptor held{f.fd};
        QVERIFY(f.fd >= 0);
        QCOMPARE(::lseek(f.fd, 123, SEEK_SET), off_t(123));
        for (const qint64 size : {qint64(1000), qint64(5000), qint64(100), qint64(0), qint64(5) << 32}) {
            QCOMPARE(::truncate(name.constData(), size), 0);
            QCOMPARE(measureSize(f.fd), size);
        }
        QCOMPARE(::lseek(f.fd, 0, SEEK_CUR), off_t(123));
        QCOMPARE(measureSize(-1), qint64(-1));
    }

    // A descriptor of its own on the same file, even once the name is gone:
    // its position moves apart from the original's.
    void reopened()
    {
        const QByteArray name = files.make("reopened", "0123456789");
        const OpenedFile f = openForReading(name.toStdString());
        Descriptor held{f.fd};
        QVERIFY(f.fd >= 0);
        QCOMPARE(::unlink(name.constData()), 0);
        QCOMPARE(::lseek(f.fd, 3, SEEK_SET), off_t(3));
        Descriptor own{reopenForReading(f.fd)};
        QVERIFY(own.fd >= 0 && own.fd != f.fd);
        char c = 0;
        QCOMPARE(::read(own.fd, &c, 1), ssize_t(1));
        QCOMPARE(c, '0');
        QCOMPARE(::lseek(f.fd, 0, SEEK_CUR), off_t(3));
        QVERIFY(::write(own.fd, "x", 1) < 0); // read-only
        QCOMPARE(reopenForReading(-1), -1);
    }

    void nameStates()
    {
        const QByteArray name = files.make("named", "first");
        const OpenedFile f = openForReading(name.toStdString());
        Descriptor held{f.fd};
        QVERIFY(f.fd >= 0);
        QCOMPARE(nameState(name.toStdString(), f.fd), NameState::Same);
        // Moved aside and another file put in its place.
        QCOMPARE(::rename(name.constData(), files.path("named.1").constData()), 0);
        QCOMPARE(nameState(name.toStdString(), f.fd), NameState::Gone);
        const QByteArray next = files.make("named.new", "second");
        QCOMPARE(::rename(next.constData(), name.constData()), 0);
        QCOMPARE(nameState(name.toStdString(), f.fd), NameState::Replaced);
        QCOMPARE(::unlink(name.constData()), 0);
        QCOMPARE(nameState(name.toStdString(), f.fd), NameState::Gone);
    }
};

QTEST_APPLESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
