// Why a file cannot be viewed: the text for each kind of name and error, and
// the probe on real names of each kind.

#include "OpenFailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Checks the sentence that tells why a file cannot be viewed, first from made-up results and then
// from real names. reason() fills an OpenedFile by hand, which reaches errors that are hard to
// bring about on a real disk. probe() and characterDevice() hand a name to whyNotViewable() and so
// cover the look at the file system too. The slots ending in _data supply the rows, and Qt Test
// runs the slot of the same name once for each row. An empty reason stands for a file that can be
// viewed.
class TestOpenFailure : public QObject {
    Q_OBJECT

private slots:
    void reason_data()
    {
        QTest::addColumn<int>("fd");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("reason");

        // The kind travels through the table as an int and is cast back in reason(), so FileKind
        // need not be declared as a meta type here.
        const auto row = [](const char *name, int fd, int error, FileKind kind, const char *reason) {
            QTest::newRow(name) << fd << error << static_cast<int>(kind) << QByteArray(reason);
        };
        // The descriptor is just a number that is not negative; no file stands behind it. With it
        // set the reason is empty, for a block device as for a regular file.
        row("opened", 3, 0, FileKind::Regular, "");
        row("block device opened", 3, 0, FileKind::BlockDevice, "");
        row("missing", -1, ENOENT, FileKind::Unknown, "No such file: a b");
        row("path through a file", -1, ENOTDIR, FileKind::Unknown, "No such file: a b");
        row("folder not searchable", -1, EACCES, FileKind::Unknown, "Permission denied: a b");
        row("name too long", -1, ENAMETOOLONG, FileKind::Unknown, "Cannot open: a b (name too long)");
        row("link loop", -1, ELOOP, FileKind::Unknown, "Cannot open: a b (too many symbolic links)");
        // A number that names no known error is shown as it is, so the text still tells something.
        row("unknown error", -1, 9999, FileKind::Unknown, "Cannot open: a b (error 9999)");
        // With no descriptor and error 0, the kind alone gives the reason. In the two last rows
        // the kind is Regular, and there the error decides.
        row("folder", -1, 0, FileKind::Folder, "Not a regular file: a b (folder)");
        row("fifo", -1, 0, FileKind::Fifo, "Not a regular file: a b (FIFO)");
        row("socket", -1, 0, FileKind::Socket, "Not a regular file: a b (socket)");
        row("character device", -1, 0, FileKind::CharacterDevice, "Not a regular file: a b (character device)");
        row("other kind", -1, 0, FileKind::Other, "Not a regular file: a b (unknown kind)");
        row("regular, unreadable", -1, EACCES, FileKind::Regular, "Permission denied: a b");
        row("regular, too many open", -1, EMFILE, FileKind::Regular, "Cannot open: a b (too many open files)");
    }

    void reason()
    {
        QFETCH(int, fd);
        QFETCH(int, error);
        QFETCH(int, kind);
        QFETCH(QByteArray, reason);
        OpenedFile opened;
        opened.fd = fd;
        opened.error = error;
        opened.kind = static_cast<FileKind>(kind);
        QCOMPARE(QByteArray::fromStdString(openFailureReason("a b", opened)), reason);
    }

    // Names are bytes: one that is not UTF-8 comes back as it was given.
    void nameKeptByteForByte()
    {
        // The bytes \xff and \xfe occur in no valid UTF-8, so a detour through QString would
        // replace them. The quotes and the tab must come back unescaped as well.
        const std::string name = "dir/\xff\xfe \"q\"\t.bin";
        OpenedFile missing;
        missing.error = ENOENT;
        QCOMPARE(openFailureReason(name, missing), "No such file: " + name);
    }

    void probe_data()
    {
        QTest::addColumn<QByteArray>("name"); // relative to a scratch folder
        QTest::addColumn<QByteArray>("reason");

        QTest::newRow("regular") << QByteArray("file") << QByteArray();
        QTest::newRow("missing") << QByteArray("nothing") << QByteArray("No such file: nothing");
        QTest::newRow("through a file") << QByteArray("file/x") << QByteArray("No such file: file/x");
        QTest::newRow("folder") << QByteArray("folder") << QByteArray("Not a regular file: folder (folder)");
        QTest::newRow("fifo") << QByteArray("fifo") << QByteArray("Not a regular file: fifo (FIFO)");
        QTest::newRow("socket") << QByteArray("socket") << QByteArray("Not a regular file: socket (socket)");
        // The kind is that of the link's target, while the text keeps the name that was given. A
        // link whose target is gone counts as a missing file.
        QTest::newRow("link to a fifo") << QByteArray("link") << QByteArray("Not a regular file: link (FIFO)");
        QTest::newRow("dangling link") << QByteArray("dangling") << QByteArray("No such file: dangling");
    }

    // The probe never blocks: a FIFO without a writer is named, not opened.
    void probe()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The reason repeats the name as given, so short relative names keep the expected texts
        // free of the scratch folder's random path. The current folder belongs to the whole
        // process and must be set back below.
        QVERIFY(QDir::setCurrent(dir.path()));
        QFile file(QStringLiteral("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir().mkdir(QStringLiteral("folder")));
        QCOMPARE(::mkfifo("fifo", 0600), 0);
        QCOMPARE(::symlink("fifo", "link"), 0);
        QCOMPARE(::symlink("gone", "dangling"), 0);
        // Binding a local socket to a path creates the socket's entry in the file system; nothing
        // has to listen on it.
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(sock >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The address has room for only a short path, about a hundred bytes, which a relative name
        // fits whatever the temporary folder is called.
        std::strcpy(address.sun_path, "socket");
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // The answer is kept and compared last, because a failing QCOMPARE returns at once and
        // would skip closing the socket and leaving the folder.
        const QByteArray got = QByteArray::fromStdString(whyNotViewable(name.toStdString()));
        ::close(sock);
        // Moves out of the scratch folder before dir goes out of scope and removes it.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QCOMPARE(got, reason);
    }

    // Uses a device that is there already, since making a device node takes special rights.
    void characterDevice()
    {
        QCOMPARE(QByteArray::fromStdString(whyNotViewable("/dev/zero")),
            QByteArray("Not a regular file: /dev/zero (character device)"));
    }
};

QTEST_APPLESS_MAIN(TestOpenFailure)
#include "tst_openfailure.moc"
