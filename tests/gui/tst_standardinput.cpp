// Standard input in a window: what a pipe brings shows as it arrives, the
// window grows with it, the hint panel says how it ended, and a writer that
// never ends holds nothing up.

#include "MainWindow.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 Block = 384;
constexpr int WaitMs = testsupport::SettleMs;
const QByteArray Caption = "(standard input)";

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
        ::close(read);
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
    // Fits in the pipe's buffer: never waits for the reader.
    bool put(const QByteArray &bytes) const
    {
        return ::write(write, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }
};

QByteArray bytes(qint64 size)
{
    QByteArray data(static_cast<qsizetype>(size), '\0');
    for (qint64 i = 0; i < size; ++i)
        data[i] = testsupport::patternByte(i);
    return data;
}

} // namespace

class TestStandardInput : public QObject {
    Q_OBJECT

private:
    MainWindow *form = nullptr;
    testsupport::Files files;

    // The window shows bytes from its current block on, and the status bar
    // and hint panel agree.
    void verifyShown(ViewerWindow *w, const QByteArray &sent)
    {
        QTRY_COMPARE_WITH_TIMEOUT(w->reader()->fileSize(), sent.size(), WaitMs);
        QVERIFY(testsupport::settle(w));
        QCOMPARE(form->panelText(3), QString::number(sent.size()));
        QCOMPARE(testsupport::shownBytes(w), sent.mid(w->blockOffset(), Block));
    }

private slots:
    void init() { form = testsupport::newMainWindow(); }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void whatArrives_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("end");
        QTest::newRow("nothing") << qint64(0) << "Input ended, 0 bytes";
        QTest::newRow("one byte") << qint64(1) << "Input ended, 1 byte";
        QTest::newRow("two blocks and a bit") << 2 * Block + 5 << "Input ended, 773 bytes";
    }

    // The window is named "(standard input)" wherever its name shows, holds
    // every byte sent, and says when the writer is done.
    void whatArrives()
    {
        QFETCH(qint64, size);
        QFETCH(QString, end);
        const QByteArray sent = bytes(size);
        Pipe pipe;
        QVERIFY(pipe.put(sent));
        pipe.closeWrite();
        ViewerWindow *w = form->openStandardInput(pipe.read);
        QVERIFY(w);
        QCOMPARE(w->caption(), Caption);
        QCOMPARE(w->windowTitle(), QString::fromLatin1(Caption));
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(0), end, WaitMs);
        verifyShown(w, sent);
        QCOMPARE(form->panelText(1), QString::fromLatin1(Caption));
        // As a screen reader hears the panels.
        QCOMPARE(form->statusPanels()->findChild<QLabel *>(QStringLiteral("panel0"))->accessibleName(),
            QStringLiteral("Hint: ") + end);
        QCOMPARE(form->statusPanels()->findChild<QLabel *>(QStringLiteral("panel1"))->accessibleName(),
            QStringLiteral("File name: (standard input)"));
        QCOMPARE(form->fileList()->itemData(0).toByteArray(), Caption);
        QCOMPARE(form->fileTabs()->count(), 1);
        // Paged to its end, it shows the last block.
        while (w->pageDown())
            QVERIFY(testsupport::settle(w));
        QCOMPARE(w->blockOffset(), size / Block * Block);
        verifyShown(w, sent);
    }

    // A writer that pauses: what came first shows while it waits, the page
    // it shows fills, Page Down reaches what came later, and only the end
    // of the pipe is said.
    void pausedWriter()
    {
        const QByteArray sent = bytes(3 * Block);
        Pipe pipe;
        ViewerWindow *w = form->openStandardInput(pipe.read);
        QVERIFY(w);
        QVERIFY(pipe.put(sent.left(10)));
        verifyShown(w, sent.left(10));
        QVERIFY(pipe.put(sent.mid(10, 100)));
        verifyShown(w, sent.left(110));
        QCOMPARE(w->blockOffset(), 0);
        QVERIFY(pipe.put(sent.mid(110)));
        QTRY_COMPARE_WITH_TIMEOUT(w->reader()->fileSize(), sent.size(), WaitMs);
        testsupport::press(form, Qt::Key_PageDown);
        testsupport::press(form, Qt::Key_PageDown);
        QVERIFY(testsupport::settle(w));
        QCOMPARE(w->blockOffset(), 2 * Block);
        verifyShown(w, sent);
        QCOMPARE(form->panelText(0), QString());
        pipe.closeWrite();
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(0), QStringLiteral("Input ended, 1152 bytes"), WaitMs);
    }

    // The end is said again when the window is come back to from another.
    void endSaidAgain()
    {
        Pipe pipe;
        QVERIFY(pipe.put("x"));
        pipe.closeWrite();
        ViewerWindow *w = form->openStandardInput(pipe.read);
        const QString end = QStringLiteral("Input ended, 1 byte");
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(0), end, WaitMs);
        ViewerWindow *other = testsupport::openAndActivate(form, files.make("other", "other"));
        QCOMPARE(form->panelText(0), QString());
        QCOMPARE(w->currentNotice(), end);
        form->mdiArea()->setActiveSubWindow(w);
        QCOMPARE(form->panelText(0), end);
        Q_UNUSED(other);
    }

    // Standard input opens once a run; the window on it closes while its
    // writer still has the pipe open, and the program goes on.
    void onceAndClosedWhileOpen()
    {
        Pipe pipe;
        QVERIFY(pipe.put("still writing"));
        ViewerWindow *w = form->openStandardInput(pipe.read);
        QVERIFY(w);
        QTRY_COMPARE_WITH_TIMEOUT(w->reader()->fileSize(), 13, WaitMs);
        QVERIFY(!form->openStandardInput(pipe.read));
        QCOMPARE(form->viewerCount(), 1);
        QPointer<ViewerWindow> gone(w);
        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), WaitMs);
        QCOMPARE(form->viewerCount(), 0);
        // What the writer sends now stays in the pipe for nobody.
        QVERIFY(pipe.put("more"));
        char got[4];
        QCOMPARE(::read(pipe.read, got, sizeof got), 4);
    }

    // A source that cannot be read says why.
    void readFails()
    {
        const int folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        ViewerWindow *w = form->openStandardInput(folder);
        QVERIFY(w);
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(0), QStringLiteral("Input failed: Is a directory"), WaitMs);
        QCOMPARE(w->reader()->fileSize(), 0);
        ::close(folder);
    }
};

QTEST_MAIN(TestStandardInput)
#include "tst_standardinput.moc"
