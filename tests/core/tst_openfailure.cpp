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

class TestOpenFailure : public QObject {
    Q_OBJECT

private slots:
    void reason_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("reason");

        const auto row = [](const char *name, FileKind kind, int error, const char *reason) {
            QTest::newRow(name) << static_cast<int>(kind) << error << QByteArray(reason);
        };
        row("missing", FileKind::Missing, ENOENT, "No such file: a b");
        row("path through a file", FileKind::Missing, ENOTDIR, "No such file: a b");
        row("folder not searchable", FileKind::Missing, EACCES, "Permission denied: a b");
        row("name too long", FileKind::Missing, ENAMETOOLONG, "Cannot open: a b (name too long)");
        row("link loop", FileKind::Missing, ELOOP, "Cannot open: a b (too many symbolic links)");
        row("unknown error", FileKind::Missing, 9999, "Cannot open: a b (error 9999)");
        row("folder", FileKind::Folder, 0, "Not a regular file: a b (folder)");
        row("fifo", FileKind::Fifo, 0, "Not a regular file: a b (FIFO)");
        row("socket", FileKind::Socket, 0, "Not a regular file: a b (socket)");
        row("character device", FileKind::CharacterDevice, 0, "Not a regular file: a b (character device)");
        row("block device", FileKind::BlockDevice, 0, "Not a regular file: a b (block device)");
        row("regular, unreadable", FileKind::Regular, EACCES, "Permission denied: a b");
        row("regular, too many open", FileKind::Regular, EMFILE, "Cannot open: a b (too many open files)");
        row("regular, readable", FileKind::Regular, 0, "");
    }

    void reason()
    {
        QFETCH(int, kind);
        QFETCH(int, error);
        QFETCH(QByteArray, reason);
        const FileProbe probe{static_cast<FileKind>(kind), error};
        QCOMPARE(QByteArray::fromStdString(openFailureReason("a b", probe)), reason);
    }

    // Names are bytes: one that is not UTF-8 comes back as it was given.
    void nameKeptByteForByte()
    {
        const std::string name = "dir/\xff\xfe \"q\"\t.bin";
        QCOMPARE(openFailureReason(name, FileProbe{FileKind::Missing, ENOENT}), "No such file: " + name);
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
        QVERIFY(QDir::setCurrent(dir.path()));
        QFile file(QStringLiteral("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir().mkdir(QStringLiteral("folder")));
        QCOMPARE(::mkfifo("fifo", 0600), 0);
        QCOMPARE(::symlink("fifo", "link"), 0);
        QCOMPARE(::symlink("gone", "dangling"), 0);
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(sock >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "socket");
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        const QByteArray got = QByteArray::fromStdString(whyNotViewable(name.toStdString()));
        ::close(sock);
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QCOMPARE(got, reason);
    }

    void characterDevice()
    {
        QCOMPARE(QByteArray::fromStdString(whyNotViewable("/dev/zero")),
            QByteArray("Not a regular file: /dev/zero (character device)"));
    }
};

QTEST_APPLESS_MAIN(TestOpenFailure)
#include "tst_openfailure.moc"
