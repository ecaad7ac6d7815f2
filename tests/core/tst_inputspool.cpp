// Keeping a pipe's bytes in a temporary file as they arrive: what is kept,
// how the copy ends (the writer closes, the source fails, a stop from
// another thread), and a writer that pauses.

#include "BlockReader.h"
#include "FileAccess.h"
#include "InputSpool.h"
#include "TestFiles.h"

#include <QTest>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(InputSpool::State)

namespace {

// A pipe whose ends are closed at the end of the scope, unless closed before.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            qFatal("no pipe");
        read = fds[0];
        write = fds[1];
    }
    ~Pipe()
    {
        closeWrite();
        if (read >= 0)
            ::close(read);
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
    bool put(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(write, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
};

// Runs a spool's copy on a thread of its own, and lets the test wait for
// the sizes it reports.
class Copier {
public:
    explicit Copier(InputSpool &spool)
        : m_spool(spool)
        , m_thread([this] {
            const InputSpool::State end = m_spool.run([this](int64_t size) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_reported = size;
                m_changed.notify_all();
            });
            std::lock_guard<std::mutex> lock(m_mutex);
            m_end = end;
            m_done = true;
            m_changed.notify_all();
        })
    {
    }
    ~Copier()
    {
        m_spool.stop();
        m_thread.join();
    }

    // Waits until a size of at least size has been reported; returns it.
    int64_t waitForSize(int64_t size)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_reported >= size || m_done; });
        return m_reported;
    }
    InputSpool::State waitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done; });
        return m_end;
    }

private:
    InputSpool &m_spool;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_reported = 0;
    bool m_done = false;
    InputSpool::State m_end = InputSpool::State::Copying;
    std::thread m_thread;
};

// What the spool's name reads now, through a reader of its own.
QByteArray kept(const InputSpool &spool)
{
    BlockReader reader(spool.path());
    if (!reader.isOpen())
        return "not open";
    const BlockReader::Range r = reader.readRange(0, reader.fileSize());
    return QByteArray::fromStdString(r.bytes);
}

QByteArray pattern(qint64 size)
{
    QByteArray data(static_cast<qsizetype>(size), '\0');
    for (qint64 i = 0; i < size; ++i)
        data[i] = testsupport::patternByte(i);
    return data;
}

} // namespace

class TestInputSpool : public QObject {
    Q_OBJECT

private slots:
    void keepsWhatArrives_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("nothing") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("one chunk") << qint64(64 * 1024);
        QTest::newRow("many megabytes") << qint64(24 * 1024 * 1024 + 17);
    }

    // Every byte the writer sent is kept, in order, and the copy ends with
    // the writer.
    void keepsWhatArrives()
    {
        QFETCH(qint64, size);
        const QByteArray data = pattern(size);
        Pipe pipe;
        InputSpool spool(pipe.read);
        QVERIFY(spool.isReady());
        Copier copier(spool);
        std::thread writer([&] {
            pipe.put(data);
            pipe.closeWrite();
        });
        QCOMPARE(copier.waitForEnd(), InputSpool::State::Ended);
        writer.join();
        QCOMPARE(spool.size(), size);
        QCOMPARE(spool.state(), InputSpool::State::Ended);
        QCOMPARE(spool.error(), 0);
        // Compared whole only where a mismatch is small enough to print.
        const QByteArray got = kept(spool);
        QCOMPARE(got.size(), data.size());
        QVERIFY(got == data);
    }

    // A writer that stops for a while: what it wrote is there before it
    // goes on, and what it writes later is added after it.
    void pausedWriter()
    {
        Pipe pipe;
        InputSpool spool(pipe.read);
        Copier copier(spool);
        QVERIFY(pipe.put("first "));
        QCOMPARE(copier.waitForSize(6), 6);
        QCOMPARE(spool.state(), InputSpool::State::Copying);
        QCOMPARE(kept(spool), QByteArray("first "));
        QVERIFY(pipe.put("second"));
        QCOMPARE(copier.waitForSize(12), 12);
        QCOMPARE(kept(spool), QByteArray("first second"));
        pipe.closeWrite();
        QCOMPARE(copier.waitForEnd(), InputSpool::State::Ended);
        QCOMPARE(spool.size(), 12);
    }

    // A writer that never ends does not hold the copy: stop() ends it, and
    // the bytes kept stay readable.
    void stopWhileWriterWaits()
    {
        Pipe pipe;
        InputSpool spool(pipe.read);
        Copier copier(spool);
        QVERIFY(pipe.put("abc"));
        QCOMPARE(copier.waitForSize(3), 3);
        spool.stop();
        QCOMPARE(copier.waitForEnd(), InputSpool::State::Stopped);
        QCOMPARE(kept(spool), QByteArray("abc"));
    }

    // A stop before the copy starts is not lost.
    void stopBeforeRun()
    {
        Pipe pipe;
        QVERIFY(pipe.put("never read"));
        InputSpool spool(pipe.read);
        spool.stop();
        QCOMPARE(spool.run(nullptr), InputSpool::State::Stopped);
        QCOMPARE(spool.size(), 0);
    }

    // A source that cannot be read says why.
    void sourceFails()
    {
        const int folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        InputSpool spool(folder);
        QCOMPARE(spool.run(nullptr), InputSpool::State::Failed);
        QCOMPARE(spool.error(), EISDIR);
        ::close(folder);
    }

    // The temporary file is a regular file that no folder lists, and is
    // made even where $TMPDIR names no folder.
    void temporaryFile_data()
    {
        QTest::addColumn<QByteArray>("tmpdir");
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("missing folder") << QByteArray("/nonexistent/pagra");
    }
    void temporaryFile()
    {
        QFETCH(QByteArray, tmpdir);
        const QByteArray before = qgetenv("TMPDIR");
        if (tmpdir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
        Pipe pipe;
        InputSpool spool(pipe.read);
        if (before.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before);
        QVERIFY(spool.isReady());
        const OpenedFile opened = openForReading(spool.path());
        QCOMPARE(opened.kind, FileKind::Regular);
        QVERIFY(opened.fd >= 0);
        struct stat st { };
        QVERIFY(::fstat(opened.fd, &st) == 0);
        QCOMPARE(st.st_nlink, nlink_t(0));
        ::close(opened.fd);
    }
};

QTEST_APPLESS_MAIN(TestInputSpool)
#include "tst_inputspool.moc"
