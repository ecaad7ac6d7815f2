// A window whose file stops answering, as a dead network mount does: its
// reads are held by the tests' FUSE file system until the test lets them go.
// The window says it is reading, every other window and the event loop go
// on, presses made meanwhile cost one read, Esc ends a stuck search, and the
// window and the program close without waiting for the read.

#include "FaultyMount.h"
#include "FileReader.h"
#include "HexPageView.h"
#include "MainWindow.h"
#include "SearchTest.h"
#include "TextPageView.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using testsupport::MessageCatcher;

namespace {

constexpr qint64 Block = 384;
// Waits are on conditions; the bound is for a machine slowed by valgrind.
constexpr int Patience = 60000;

QString readingNote(qint64 offset)
{
    return QStringLiteral("Reading block at %1\u2026").arg(offset);
}

QByteArray pattern(qint64 size)
{
    QByteArray data(static_cast<qsizetype>(size), '\0');
    for (qint64 i = 0; i < size; ++i)
        data[static_cast<qsizetype>(i)] = testsupport::patternByte(i);
    return data;
}

// What assistive technology is told the page is.
QString pageName(ViewerWindow *w)
{
    QWidget *page = w->isTextMode() ? static_cast<QWidget *>(w->textPage()) : w->hexPage();
    return QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name);
}

// The state of a process's first thread as /proc shows it ('Z' once that
// thread has ended), or 0 once the process is gone.
char firstThreadState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && nameEnd + 2 < line.size() ? line.at(nameEnd + 2) : 0;
}

// "held.bin" served by the tests' FUSE file system: its reads wait while the
// test holds them, and each read is logged as it comes in.
class HeldFile {
public:
    explicit HeldFile(const QByteArray &content)
        : m_served(m_dir.filePath(QStringLiteral("served")))
        , m_hold(m_dir.filePath(QStringLiteral("hold")))
        , m_log(m_dir.filePath(QStringLiteral("reads")))
    {
        QDir().mkpath(m_served);
        QFile file(m_served + QStringLiteral("/held.bin"));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the held file");
        file.close();
        m_mount = std::make_unique<FaultyMount>(
            m_served, QStringList { "--hold", "held.bin=" + m_hold, "--log", "held.bin=" + m_log });
    }
    // A test that fails leaves no read held behind.
    ~HeldFile() { release(); }

    bool isMounted() const { return m_mount->isMounted(); }
    const QString &whyNot() const { return m_mount->whyNot(); }
    QByteArray path() const { return m_mount->path(QStringLiteral("held.bin")); }

    void hold()
    {
        QFile flag(m_hold);
        if (!flag.open(QIODevice::WriteOnly))
            qFatal("cannot hold the reads");
    }
    void release() { QFile::remove(m_hold); }

    // The offsets of the reads asked of the file so far, in order; a held
    // read is among them from the moment it waits.
    QList<qint64> reads() const
    {
        QFile log(m_log);
        QList<qint64> offsets;
        if (!log.open(QIODevice::ReadOnly))
            return offsets;
        for (const QByteArray &line : log.readAll().split('\n'))
            if (!line.isEmpty())
                offsets.append(line.toLongLong());
        return offsets;
    }
    // The blocks of the reads after the first `since`, each once.
    QList<qint64> blocksRead(qsizetype since) const
    {
        QList<qint64> blocks;
        for (qint64 offset : reads().mid(since))
            if (!blocks.contains(offset / Block))
                blocks.append(offset / Block);
        return blocks;
    }

private:
    QTemporaryDir m_dir;
    const QString m_served;
    const QString m_hold;
    const QString m_log;
    std::unique_ptr<FaultyMount> m_mount;
};

} // namespace

class TestHeldReads : public SearchTest {
    Q_OBJECT

    // A key as a person presses it in the main window. It does not wait for
    // the blocks it asks for: some of them are held.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        testsupport::activate(form);
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != form)
            target = form;
        QTest::keyClick(target, key, modifiers);
    }

    // Answers the next dialog (Go to, Find): types text in its box, Enter.
    static void answerNext(const QString &text, bool *answered)
    {
        testsupport::onNextModal(
            [text, answered](QWidget *dialog) {
                (void)QTest::qWaitForWindowActive(dialog); // the checks after it say what went wrong
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edit"));
                if (!edit)
                    return;
                edit->clear();
                QTest::keyClicks(edit, text);
                QTest::keyClick(edit, Qt::Key_Return);
                *answered = true;
            },
            Patience);
    }

    void makeActive(ViewerWindow *w)
    {
        form->mdiArea()->setActiveSubWindow(w);
        QTRY_COMPARE_WITH_TIMEOUT(form->activeViewer(), w, Patience);
    }

    // Waits until the file's reads number more than count: the last of them
    // has reached the file system, and waits there while held.
    static bool readArrives(const HeldFile &held, qsizetype count)
    {
        return QTest::qWaitFor([&] { return held.reads().size() > count; }, Patience);
    }

private slots:
    void init() { openMainWindow(); }
    void cleanup()
    {
        closeMainWindow();
        // Every reader thread ends once its reads are let go.
        QTRY_COMPARE_WITH_TIMEOUT(FileReader::runningThreads(), 0, Patience);
    }

    // Page Down onto a held block: the hint panel and the page's name say
    // the block is on its way; once the read returns, the block shows and
    // the words go.
    void saysItIsReading_data()
    {
        QTest::addColumn<bool>("text");
        QTest::newRow("hex view") << false;
        QTest::newRow("text view") << true;
    }
    void saysItIsReading()
    {
        QFETCH(bool, text);
        const QByteArray content = pattern(10 * Block);
        HeldFile held(content);
        if (!held.isMounted())
            QSKIP(qPrintable(held.whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, held.path());
        w->setTextMode(text);
        held.hold();
        type(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(0), readingNote(Block), Patience);
        QCOMPARE(pageName(w), readingNote(Block));
        QVERIFY(w->isReading());
        QCOMPARE(w->reader()->blockIndex(), qint64(0));

        held.release();
        QVERIFY(testsupport::settle(w));
        verifyOnBlock(w, content, 1);
        QCOMPARE(form->panelText(0), QString());
        QCOMPARE(pageName(w), QStringLiteral("Offset 384"));
    }

    // While one window's read is held, another pages, switches its view,
    // goes to a position and finds a text, and the event loop keeps running.
    void otherWindowsAnswer()
    {
        HeldFile held(pattern(10 * Block));
        if (!held.isMounted())
            QSKIP(qPrintable(held.whyNot()));
        const QByteArray otherContent = placed(dots(3000), 2500, "needle");
        ViewerWindow *stuck = testsupport::openAndActivate(form, held.path());
        ViewerWindow *other = testsupport::openAndActivate(form, files.make("other.txt", otherContent));
        makeActive(stuck);
        held.hold();
        const qsizetype before = held.reads().size();
        type(Qt::Key_PageDown);
        QVERIFY(readArrives(held, before));

        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start();

        // The hint panel speaks for the active window: the note goes with
        // the other window active, and comes back with the held one.
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(0), readingNote(Block), Patience);
        makeActive(other);
        QCOMPARE(form->panelText(0), QString());
        type(Qt::Key_PageDown);
        QVERIFY(testsupport::settle(other));
        verifyOnBlock(other, otherContent, 1);

        type(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(other->isTextMode());
        QCOMPARE(other->textPage()->text(), QString::fromLatin1(otherContent.mid(Block, Block)));

        bool answered = false;
        answerNext(QStringLiteral("1000"), &answered);
        type(Qt::Key_G, Qt::ControlModifier);
        QVERIFY(answered);
        QVERIFY(testsupport::settle(other));
        verifyOnBlock(other, otherContent, 2);

        MessageCatcher catcher;
        answered = false;
        answerNext(QStringLiteral("needle"), &answered);
        type(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(answered);
        QVERIFY(testsupport::settle(other));
        QCOMPARE(catcher.messages(), QStringList { found(2500) });
        verifyOnBlock(other, otherContent, 2500 / Block);

        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20, Patience);
        QVERIFY(stuck->isReading());
        QCOMPARE(stuck->reader()->blockIndex(), qint64(0));
        makeActive(stuck);
        QCOMPARE(form->panelText(0), readingNote(Block));

        held.release();
        QVERIFY(testsupport::settle(stuck));
        QCOMPARE(stuck->reader()->blockIndex(), qint64(1));
    }

    // Page Down pressed 50 times while a read is held: the note follows the
    // presses, and once the read returns only the last block wanted is read
    // and shown (or the last there is).
    void pressesWhileHeldReadOnce_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("long file") << 100 * Block << qint64(50);
        QTest::newRow("20 blocks") << 20 * Block - 100 << qint64(19);
    }
    void pressesWhileHeldReadOnce()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, shown);
        const QByteArray content = pattern(size);
        HeldFile held(content);
        if (!held.isMounted())
            QSKIP(qPrintable(held.whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, held.path());
        held.hold();
        const qsizetype before = held.reads().size();
        type(Qt::Key_PageDown);
        QVERIFY(readArrives(held, before));
        for (int i = 1; i < 50; ++i)
            type(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(0), readingNote(shown * Block), Patience);

        held.release();
        QVERIFY(testsupport::settle(w));
        verifyOnBlock(w, content, shown);
        QCOMPARE(form->panelText(0), QString());
        // The block under way when the presses came, then the last wanted.
        QCOMPARE(held.blocksRead(before), (QList<qint64> { 1, shown }));
    }

    // Esc ends a search stuck in a held read at once; when the read returns,
    // the search it belonged to says nothing and moves nothing.
    void escEndsStuckSearch()
    {
        const QByteArray content = placed(dots(10 * Block), 1000, "needle");
        HeldFile held(content);
        if (!held.isMounted())
            QSKIP(qPrintable(held.whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, held.path());
        testsupport::press(form, Qt::Key_PageDown);
        held.hold();
        MessageCatcher catcher;
        const qsizetype before = held.reads().size();
        bool answered = false;
        answerNext(QStringLiteral("needle"), &answered);
        type(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(answered);
        QVERIFY(readArrives(held, before));
        QVERIFY(w->isSearching());

        QSignalSpy stopped(w, &ViewerWindow::searchStopped);
        type(Qt::Key_Escape);
        QVERIFY(!w->isSearching());
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toLongLong(), Block);
        QCOMPARE(form->panelText(0), QStringLiteral("Search stopped at 384"));
        QVERIFY(!form->controls().stopSearch->isEnabled());
        QVERIFY(form->controls().find->isEnabled());

        // The reader serves requests in order: the block asked for after the
        // release comes once the stopped search is done with the file.
        QSignalSpy moved(w, &ViewerWindow::blockMoved);
        held.release();
        type(Qt::Key_PageDown);
        QVERIFY(testsupport::settle(w));
        verifyOnBlock(w, content, 2);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(catcher.messages(), QStringList());
        QVERIFY(!w->isSearching());
    }

    // A window closed while its read is held goes at once; its reader's
    // thread ends when the read returns, touching nothing that went.
    void closeWhileHeld_data()
    {
        QTest::addColumn<bool>("searching");
        QTest::newRow("reading a block") << false;
        QTest::newRow("searching") << true;
    }
    void closeWhileHeld()
    {
        QFETCH(bool, searching);
        HeldFile held(placed(dots(10 * Block), 2000, "needle"));
        if (!held.isMounted())
            QSKIP(qPrintable(held.whyNot()));
        ViewerWindow *stuck = testsupport::openAndActivate(form, held.path());
        ViewerWindow *other = testsupport::openAndActivate(form, files.make("other.bin", pattern(1000)));
        makeActive(stuck);
        const int threads = FileReader::runningThreads();
        QCOMPARE(threads, 2);
        held.hold();
        MessageCatcher catcher;
        const qsizetype before = held.reads().size();
        bool answered = false;
        if (searching)
            answerNext(QStringLiteral("needle"), &answered);
        type(searching ? Qt::Key_F : Qt::Key_PageDown, searching ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(answered, searching);
        QVERIFY(readArrives(held, before));

        QPointer<ViewerWindow> gone(stuck);
        form->controls().close->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), Patience);
        QCOMPARE(form->viewerCount(), 1);
        QCOMPARE(form->activeViewer(), other);
        QCOMPARE(FileReader::runningThreads(), threads);

        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(FileReader::runningThreads(), threads - 1, Patience);
        QCOMPARE(catcher.messages(), QStringList());
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(other->reader()->blockIndex(), qint64(1));
    }

    // The program exits while a read is held: its entry returns and its
    // main thread ends. The thread stuck in the read is the system's to end
    // when the read returns; the program then finishes with status 0.
    void exitWhileHeld()
    {
        HeldFile held(pattern(10 * Block));
        if (!held.isMounted())
            QSKIP(qPrintable(held.whyNot()));
        held.hold();
        const QString exitNow = QFile::decodeName(files.path("exit now"));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
        env.insert(QStringLiteral("PAGRA_PROBE_EXIT_WHEN"), exitNow);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QByteArray output;
        connect(&program, &QProcess::readyReadStandardOutput, [&] { output += program.readAllStandardOutput(); });
        program.start(QStringLiteral(PAGRA_PROBE), { QFile::decodeName(held.path()) });
        QVERIFY(program.waitForStarted(Patience));
        const qint64 pid = program.processId();
        // Its first block is asked for, and waits.
        QVERIFY(readArrives(held, 0));

        QFile signalFile(exitNow);
        QVERIFY(signalFile.open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(output.contains("ended\n"), Patience);
        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning || firstThreadState(pid) == 'Z', Patience);

        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, Patience);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(TestHeldReads)
#include "tst_heldreads.moc"
