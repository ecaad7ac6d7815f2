// Hostile and odd files, opened as the command line opens them and through
// OpenFile: each is paged to both ends, jumped into, shown as text and
// searched. Nothing may hang, crash or show a byte the file does not hold;
// whatever is not a regular file gets an empty window.

#include "HostileFiles.h"
#include "TestSupport.h"
#include "BlockReader.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::MessageCatcher;

namespace {

// The text view's rule, written plainly: Latin-1 up to the first zero byte;
// CR LF and LF end a line. The memo then takes a lone CR as a line end too,
// and a lone CR right before a line end as part of it.
QString textOf(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    QString s = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The memo's own characters, with its line ends written as LF.
QString memoText(TextPageView *memo)
{
    memo->text(); // fills a deferred page
    QString s = memo->document()->toRawText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

} // namespace

class TestHostile : public QObject {
    Q_OBJECT

private:
    HostileFiles hostile;

    // The window of a name opened as the command line opens it: a new main
    // window started with the name, opened from the event loop once shown.
    static MainWindow *openFromCommandLine(const Target &t)
    {
        auto *form = new MainWindow(testsupport::desktop());
        form->startWith({t.name.toStdString()});
        const auto showAndOpen = [form] {
            form->show();
            if (!QTest::qWaitFor([form] { return form->pendingFileCount() == 0; }))
                qWarning("names still to open");
            testsupport::settle(form);
        };
        if (t.squeezeOpen) {
            DescriptorSqueeze squeeze;
            showAndOpen();
        } else {
            showAndOpen();
        }
        return form;
    }

    static MainWindow *openWithOpenFile(const Target &t)
    {
        MainWindow *form = testsupport::newMainWindow();
        if (t.squeezeOpen) {
            DescriptorSqueeze squeeze;
            testsupport::openSettled(form, t.name);
        } else {
            testsupport::openSettled(form, t.name);
        }
        return form;
    }

    // The page shown is the file's block at the window's offset.
    static void verifyPage(ViewerWindow *w, const Target &t)
    {
        QVERIFY(testsupport::settle(w));
        const qint64 offset = w->blockOffset();
        QCOMPARE(offset % Block, qint64(0));
        QVERIFY(offset <= t.size);
        const QByteArray expected = t.expect == Expect::Shown ? fileBytes(t, offset) : QByteArray();
        QCOMPARE(w->reader()->bytesRead(), int(expected.size()));
        if (w->isTextMode()) {
            // Read as Latin-1, one character per byte.
            w->setEncoding(TextEncoding::Latin1);
            QVERIFY(w->textPage());
            QVERIFY(!w->hexPage());
            QCOMPARE(memoText(w->textPage()), textOf(expected));
        } else {
            QVERIFY(w->hexPage());
            QVERIFY(!w->textPage());
            QCOMPARE(testsupport::shownBytes(w), expected);
        }
    }

    // Pages down to the last block and up to block 0, jumping near each end
    // first when the file is long.
    static void pageToBothEnds(ViewerWindow *w, const Target &t)
    {
        const qint64 last = t.size / Block;
        if (last > 8) {
            w->goToPosition((last - 3) * Block);
            verifyPage(w, t);
            QCOMPARE(w->blockOffset(), (last - 3) * Block);
        }
        for (int steps = 0; w->pageDown(); ++steps) {
            QVERIFY(steps < 8);
            verifyPage(w, t);
        }
        QCOMPARE(w->blockOffset(), last * Block);
        const QByteArray before = testsupport::shownBytes(w);
        QVERIFY(!w->pageDown());
        QVERIFY(testsupport::settle(w));
        QCOMPARE(testsupport::shownBytes(w), before);

        if (last > 8) {
            w->goToPosition(3 * Block);
            verifyPage(w, t);
        }
        for (int steps = 0; w->pageUp(); ++steps) {
            QVERIFY(steps < 8);
            verifyPage(w, t);
        }
        QCOMPARE(w->blockOffset(), qint64(0));
        QVERIFY(!w->pageUp());
    }

    static void jumpAround(ViewerWindow *w, const Target &t)
    {
        std::vector<qint64> positions = {0, 383, 384, t.size / 2, t.size - 1, t.size};
        positions.insert(positions.end(), t.jumps.begin(), t.jumps.end());
        for (qint64 p : positions) {
            if (p < 0 || p > t.size)
                continue;
            w->goToPosition(p);
            QVERIFY(testsupport::settle(w));
            QCOMPARE(w->blockOffset(), p / Block * Block);
            verifyPage(w, t);
        }
        // Past the end: refused, the page stays.
        const QByteArray before = testsupport::shownBytes(w);
        const qint64 offset = w->blockOffset();
        QVERIFY(!w->goToPosition(t.size + Block));
        QVERIFY(!w->goToPosition(std::numeric_limits<int64_t>::max()));
        QCOMPARE(w->blockOffset(), offset);
        QCOMPARE(testsupport::shownBytes(w), before);
    }

    static void switchViews(ViewerWindow *w, const Target &t)
    {
        w->setTextMode(true);
        verifyPage(w, t);
        if (w->pageDown())
            verifyPage(w, t);
        w->goToPosition(t.size);
        verifyPage(w, t);
        w->goToPosition(0);
        verifyPage(w, t);
        w->setTextMode(false);
        verifyPage(w, t);
    }

    // The search reports the first occurrence at or after the start of the
    // current block, found in the blocks as the reader reads them now.
    static void search(ViewerWindow *w, const Target &t)
    {
        w->goToPosition(t.searchFrom);
        QVERIFY(testsupport::settle(w));
        const qint64 start = w->blockOffset();
        const qint64 last = t.size / Block;
        QByteArray bytes;
        if (t.expect == Expect::Shown)
            for (qint64 b = start / Block; b <= last; ++b)
                bytes += fileBytes(t, b * Block);
        const auto at = std::search(bytes.begin(), bytes.end(), t.needle.begin(), t.needle.end());
        const qint64 found = t.needle.isEmpty() || at == bytes.end() ? -1 : start + (at - bytes.begin());

        MessageCatcher catcher;
        w->find(t.needle);
        QVERIFY(testsupport::settle(w));
        const QString expected = found < 0 ? QStringLiteral("Not found") : QStringLiteral("Found at: %1").arg(found);
        QCOMPARE(catcher.messages(), QStringList{expected});
        QCOMPARE(w->blockOffset(), found < 0 ? last * Block : found / Block * Block);
        verifyPage(w, t);
    }

    static void verifyEmptyWindow(MainWindow *form, ViewerWindow *w)
    {
        QCOMPARE(w->caption(), QByteArray("MDI Child"));
        QVERIFY(!w->reader());
        QVERIFY(!w->pageDown());
        QVERIFY(!w->pageUp());
        QVERIFY(!w->goToPosition(0));
        QVERIFY(!w->goToPosition(384));
        QCOMPARE(w->blockOffset(), qint64(0));
        w->setTextMode(true);
        QVERIFY(!w->hexPage() && !w->textPage());
        w->setTextMode(false);
        MessageCatcher catcher;
        w->find("x");
        QVERIFY(catcher.messages().isEmpty());
        QCOMPARE(form->panelText(1), QString());
        QCOMPARE(form->panelText(3), QStringLiteral("0"));
        QCOMPARE(form->fileList()->itemData(0).toByteArray(), QByteArray("MDI Child"));
    }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        // Fonts and glyphs loaded once, before any case squeezes descriptors.
        delete testsupport::newMainWindow();
    }

    void tour_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("commandLine");
        const char *kinds[] = {
            "empty", "384 bytes", "3 x 384 bytes", "1000 bytes", "sparse 5 GiB", "shrinks to 0",
            "grows", "deleted", "fifo without writer", "fifo with writer", "/dev/zero", "/dev/null",
            "tty", "directory", "through a file", "component too long", "longer than PATH_MAX",
            "descriptors exhausted", "/proc size 0", "space", "tab", "line feed", "double quote",
            "leading dash", "not UTF-8", "every odd byte",
        };
        for (const char *kind : kinds) {
            QTest::addRow("%s, command line", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, OpenFile", kind) << QString::fromLatin1(kind) << false;
        }
    }

    void tour()
    {
        QFETCH(QString, kind);
        QFETCH(bool, commandLine);
        Target t = hostile.prepare(kind);
        QVERIFY(!t.name.isEmpty());
        const int descriptors = testsupport::openDescriptors();

        MainWindow *form = commandLine ? openFromCommandLine(t) : openWithOpenFile(t);
        QCOMPARE(form->pendingFileCount(), 0);
        QCOMPARE(form->viewerCount(), 1);
        ViewerWindow *w = form->activeViewer();
        QVERIFY(w);

        if (t.expect == Expect::NoFile) {
            verifyEmptyWindow(form, w);
        } else {
            QCOMPARE(w->caption(), t.name);
            QCOMPARE(form->fileList()->itemData(0).toByteArray(), platform::ExtractFileName(t.name));
            QVERIFY(w->reader());
            QCOMPARE(!w->reader()->isOpen(), t.expect == Expect::NotOpen);
            QCOMPARE(w->reader()->fileSize(), t.size);
            QCOMPARE(form->panelText(1), platform::DisplayName(t.name));
            QCOMPARE(form->panelText(3), QString::number(t.size));
            QCOMPARE(w->blockOffset(), qint64(0));
            verifyPage(w, t);
            if (t.afterOpen)
                t.afterOpen();
            if (t.sizeAfter >= 0) {
                w->reload();
                QVERIFY(testsupport::settle(w));
                t.size = t.sizeAfter;
                QCOMPARE(w->reader()->fileSize(), t.size);
                QCOMPARE(form->panelText(3), QString::number(t.size));
                verifyPage(w, t);
            }
            pageToBothEnds(w, t);
            jumpAround(w, t);
            switchViews(w, t);
            search(w, t);
            // A second reader on the name refuses what the window refused.
            if (t.expect == Expect::Shown) {
                BlockReader again(t.name.toStdString());
                QVERIFY(!again.isOpen() == (::access(t.name.constData(), F_OK) != 0));
            }
        }

        delete form;
        // The readers close their files on their own threads.
        QTRY_COMPARE(testsupport::openDescriptors(), descriptors);
        if (t.refFd >= 0)
            ::close(t.refFd);
        if (t.verifyAfter)
            t.verifyAfter();
    }

    // The reader on its own refuses whatever is not a regular file, at once:
    // a FIFO nobody writes to, devices, a terminal, a folder.
    void readerRefusesNonRegular_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("fifo") << QByteArray("fifo");
        QTest::newRow("/dev/zero") << QByteArray("/dev/zero");
        QTest::newRow("/dev/null") << QByteArray("/dev/null");
        QTest::newRow("/dev/tty") << QByteArray("/dev/tty");
        QTest::newRow("directory") << QByteArray(".");
    }

    void readerRefusesNonRegular()
    {
        QFETCH(QByteArray, name);
        if (name == "fifo") {
            name = hostile.path("lonely fifo");
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        }
        const int descriptors = testsupport::openDescriptors();
        {
            BlockReader r(name.toStdString());
            QVERIFY(!r.isOpen());
            QCOMPARE(r.fileSize(), qint64(0));
            QVERIFY(!r.goToBlock(0));
            QCOMPARE(r.bytesRead(), 0);
        }
        QCOMPARE(testsupport::openDescriptors(), descriptors);
    }

    // A regular file whose reads would wait for data (the kernel's message
    // log): reading it never blocks, an empty block comes back instead. Run
    // in a child process so that a wait shows as a failure, not a hang.
    void readNeverWaits()
    {
        const char *name = "/proc/kmsg";
        if (::access(name, R_OK) != 0)
            QSKIP("no readable /proc/kmsg");
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::alarm(20);
            BlockReader r(name);
            if (!r.isOpen())
                ::_exit(2);
            // Drains what is there; once it is drained a read must come back empty.
            for (int i = 0; i < 100000; ++i) {
                r.goToBlock(0);
                if (r.bytesRead() == 0)
                    ::_exit(0);
            }
            ::_exit(3);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY2(!WIFSIGNALED(status), "a read waited for data");
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
