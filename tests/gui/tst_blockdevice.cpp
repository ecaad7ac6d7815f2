// A block device in a viewer window, opened as a person opens it: from the
// command line and through the Open dialog; Next Data and Previous Data over
// a device's zeros. Run by device_check.sh, which makes read-only loop
// devices over a sparse image with known bytes (named in PAGRA_TEST_DEVICE
// and PAGRA_TEST_IMAGE) and over written zeros with a few bytes of data
// (PAGRA_TEST_DATA_DEVICE); skipped without them.

#include "MainWindow.h"
#include "Platform.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using testsupport::MessageCatcher;

namespace {

constexpr qint64 Block = 384;
constexpr qint64 FourGiBPlusSeven = (qint64(4) << 30) + 7;
const QString NoneAfter = QStringLiteral("No data after this block");
const QString NoneBefore = QStringLiteral("No data before this block");

// Up to one block of the bytes at offset in the file open on fd.
QByteArray bytesAt(int fd, qint64 offset)
{
    QByteArray b(Block, '\0');
    const ssize_t got = ::pread(fd, b.data(), Block, offset);
    b.resize(got > 0 ? int(got) : 0);
    return b;
}

} // namespace

class TestBlockDevice : public QObject {
    Q_OBJECT

private:
    QByteArray device;
    QByteArray image;
    qint64 imageSize = 0;
    int imageFd = -1;
    QByteArray dataDevice;
    int dataDeviceFd = -1;

    QByteArray imageBytes(qint64 offset) const { return bytesAt(imageFd, offset); }

    void verifyPage(MainWindow *form, ViewerWindow *w) const
    {
        QCOMPARE(testsupport::shownBytes(w), imageBytes(w->blockOffset()));
        QCOMPARE(form->panelText(2), QString::number(w->blockOffset()));
    }

    // Size, both ends, Go to, Find across a block boundary: every page is
    // the image's bytes.
    void tour(MainWindow *form, ViewerWindow *w) const
    {
        QVERIFY(testsupport::settle(w));
        QVERIFY(w->reader() && w->reader()->isOpen());
        QCOMPARE(w->reader()->fileSize(), imageSize);
        QCOMPARE(form->panelText(1), platform::DisplayName(device));
        QCOMPARE(form->panelText(3), QString::number(imageSize));
        QCOMPARE(w->blockOffset(), qint64(0));
        QVERIFY(imageBytes(0).startsWith("PAGRA DEVICE START"));
        verifyPage(form, w);
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->blockOffset(), Block);
        verifyPage(form, w);
        testsupport::press(form, Qt::Key_PageUp);
        testsupport::press(form, Qt::Key_PageUp); // refused at block 0
        QCOMPARE(w->blockOffset(), qint64(0));

        // The far end: the last block is a short one.
        const qint64 last = imageSize / Block * Block;
        w->goToPosition(imageSize);
        QVERIFY(testsupport::settle(w));
        QCOMPARE(w->blockOffset(), last);
        QCOMPARE(testsupport::shownBytes(w).size(), int(imageSize - last));
        QVERIFY(testsupport::shownBytes(w).endsWith("THE DEVICE'S END"));
        verifyPage(form, w);
        testsupport::press(form, Qt::Key_PageDown); // refused at the end
        QCOMPARE(w->blockOffset(), last);
        testsupport::press(form, Qt::Key_PageUp);
        QCOMPARE(w->blockOffset(), last - Block);
        verifyPage(form, w);

        // Go to, as a person uses it, beyond 4 GiB.
        testsupport::onNextModal([](QWidget *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>();
            QVERIFY(edit);
            edit->setText(QString::number(FourGiBPlusSeven));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
        QTRY_COMPARE(w->blockOffset(), FourGiBPlusSeven / Block * Block);
        verifyPage(form, w);
        QCOMPARE(testsupport::shownBytes(w).mid(int(FourGiBPlusSeven % Block), 19), QByteArray("FOUR GIB PLUS SEVEN"));

        // Find a text that spans blocks 0 and 1.
        w->goToPosition(0);
        QVERIFY(testsupport::settle(w));
        MessageCatcher catcher;
        w->find("ACROSS-THE-BOUNDARY");
        QVERIFY(testsupport::settle(w));
        QCOMPARE(catcher.messages(), QStringList { QStringLiteral("Found at: 376") });
        QCOMPARE(w->blockOffset(), qint64(0));
        verifyPage(form, w);
    }

private slots:
    void initTestCase()
    {
        device = qgetenv("PAGRA_TEST_DEVICE");
        image = qgetenv("PAGRA_TEST_IMAGE");
        if (device.isEmpty() || image.isEmpty())
            QSKIP("needs a loop device: run by device_check.sh (as root)");
        imageFd = ::open(image.constData(), O_RDONLY | O_CLOEXEC);
        if (imageFd >= 0)
            imageSize = ::lseek(imageFd, 0, SEEK_END);
        dataDevice = qgetenv("PAGRA_TEST_DATA_DEVICE");
        if (!dataDevice.isEmpty())
            dataDeviceFd = ::open(dataDevice.constData(), O_RDONLY | O_CLOEXEC);
        testsupport::initApplication();
    }

    void cleanupTestCase()
    {
        if (imageFd >= 0)
            ::close(imageFd);
        if (dataDeviceFd >= 0)
            ::close(dataDeviceFd);
    }

    void fromCommandLine()
    {
        if (::access(device.constData(), R_OK) != 0)
            QSKIP("this user may not read the device");
        auto *form = new MainWindow(testsupport::desktop());
        form->startWith({ device.toStdString() });
        form->show();
        QTRY_COMPARE(form->pendingFileCount(), 0);
        ViewerWindow *w = form->activeViewer();
        QVERIFY(w);
        QCOMPARE(w->caption(), device);
        tour(form, w);
        delete form;
    }

    void fromOpenDialog()
    {
        if (::access(device.constData(), R_OK) != 0)
            QSKIP("this user may not read the device");
        MainWindow *form = testsupport::newMainWindow();
        const QByteArray path = device;
        testsupport::onNextModal([path](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(QFile::decodeName(path));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        testsupport::press(form, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(form->activeViewer());
        ViewerWindow *w = form->activeViewer();
        QCOMPARE(w->caption(), device);
        tour(form, w);
        delete form;
    }

    void dataMoves_data()
    {
        QTest::addColumn<qint64>("startBlock");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<qint64>("endBlock"); // -1: none, the window stays
        QTest::addColumn<QString>("notice");

        // Written zeros but for "FIRST DATA" in block 2733, "SECOND DATA" in
        // block 21845 and "!" at the last byte of block 64999; then zeros to
        // the short last block, 87385.
        QTest::newRow("next from the start, over zeros") << qint64(0) << true << qint64(2733) << QString();
        QTest::newRow("next from inside data") << qint64(2733) << true << qint64(21845) << QString();
        QTest::newRow("next to a block's last byte") << qint64(21845) << true << qint64(64999) << QString();
        QTest::newRow("next from the last data: none") << qint64(64999) << true << qint64(-1) << NoneAfter;
        QTest::newRow("next from past the last data: none") << qint64(70000) << true << qint64(-1) << NoneAfter;
        QTest::newRow("next from the last block: none") << qint64(87385) << true << qint64(-1) << NoneAfter;
        QTest::newRow("previous from the end") << qint64(87385) << false << qint64(64999) << QString();
        QTest::newRow("previous from inside data") << qint64(21845) << false << qint64(2733) << QString();
        QTest::newRow("previous from the first data: none") << qint64(2733) << false << qint64(-1) << NoneBefore;
    }

    // The keys as a person presses them on a device: no holes to skip, every
    // zero is read.
    void dataMoves()
    {
        QFETCH(qint64, startBlock);
        QFETCH(bool, forward);
        QFETCH(qint64, endBlock);
        QFETCH(QString, notice);
        if (dataDeviceFd < 0)
            QSKIP("needs a readable device of zeros and data: run by device_check.sh (as root)");
        MainWindow *form = testsupport::newMainWindow();
        ViewerWindow *w = testsupport::openAndActivate(form, dataDevice);
        QVERIFY(w && w->reader() && w->reader()->isOpen());
        QCOMPARE(w->reader()->kind(), FileKind::BlockDevice);
        QVERIFY(w->goToBlock(startBlock));
        QVERIFY(testsupport::settle(w));
        MessageCatcher catcher;
        const int beeps = testsupport::desktop().beeps();

        testsupport::press(form, forward ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(testsupport::settle(w));
        const qint64 shown = endBlock >= 0 ? endBlock : startBlock;
        QCOMPARE(w->reader()->blockIndex(), shown);
        QCOMPARE(form->panelText(2), QString::number(shown * Block));
        QCOMPARE(testsupport::shownBytes(w), bytesAt(dataDeviceFd, shown * Block));
        QCOMPARE(testsupport::desktop().beeps(), beeps + (endBlock >= 0 ? 0 : 1));
        if (!notice.isEmpty())
            QCOMPARE(form->panelText(0), notice);
        QCOMPARE(catcher.messages(), QStringList()); // no message box either way
        delete form;
    }

    // Run as a user who may not read the device: the window stays empty and
    // knows why.
    void deviceNotReadable()
    {
        if (::access(device.constData(), R_OK) == 0)
            QSKIP("this user may read the device: run as nobody by device_check.sh");
        MainWindow *form = testsupport::newMainWindow();
        ViewerWindow *w = testsupport::openSettled(form, device);
        QVERIFY(w);
        QCOMPARE(w->caption(), device);
        QVERIFY(w->reader());
        QVERIFY(!w->reader()->isOpen());
        QCOMPARE(w->reader()->kind(), FileKind::BlockDevice);
        QCOMPARE(w->reader()->openError(), EACCES);
        QCOMPARE(form->panelText(3), QStringLiteral("0"));
        QVERIFY(testsupport::shownBytes(w).isEmpty());
        delete form;
    }
};

QTEST_MAIN(TestBlockDevice)
#include "tst_blockdevice.moc"
