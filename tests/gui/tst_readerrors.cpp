// Files whose reads fail, served by the tests' FUSE file system as a failing
// disk or a lost network mount serves them: a page that cannot be read is
// said to be so, never drawn short without a word, and a search that meets
// the failure reports it instead of "Not found".

#include "FaultyMount.h"
#include "HexPageView.h"
#include "MainWindow.h"
#include "SearchTest.h"
#include "TextPageView.h"

#include <QAccessible>
#include <QFile>

using testsupport::MessageCatcher;

namespace {

constexpr qint64 Block = 384;
const QString Eio = QStringLiteral("Input/output error");

QString readError(qint64 offset)
{
    return QStringLiteral("Read error at %1: ").arg(offset) + Eio;
}

// size bytes of numbered lines of text.
QByteArray lines(int size)
{
    QByteArray data;
    for (int i = 0; data.size() < size; ++i)
        data += "line " + QByteArray::number(i) + " of a log on a failing disk\n";
    data.truncate(size);
    return data;
}

// What assistive technology is told the page is.
QString pageName(ViewerWindow *w)
{
    QWidget *page = w->isTextMode() ? static_cast<QWidget *>(w->textPage()) : w->hexPage();
    return QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name);
}

} // namespace

class TestReadErrors : public SearchTest {
    Q_OBJECT

    QByteArray content;
    QString folder;

    // A folder with the file "disk.bin" of content, served with rules.
    std::unique_ptr<FaultyMount> serve(const QByteArray &data, const QStringList &rules)
    {
        content = data;
        folder = QFile::decodeName(files.make("disk.bin", data));
        folder.truncate(folder.lastIndexOf(QLatin1Char('/')));
        auto mount = std::make_unique<FaultyMount>(folder, rules);
        return mount;
    }

private slots:
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    // Paging onto the block where the disk fails: the bytes before the
    // failure are shown, and the hint panel and the page's name say what
    // happened; paging back to a good block takes the words back.
    void pageThatFails_data()
    {
        QTest::addColumn<bool>("text");
        QTest::newRow("hex view") << false;
        QTest::newRow("text view") << true;
    }
    void pageThatFails()
    {
        QFETCH(bool, text);
        const auto mount = serve(lines(5000), { "--fail", "disk.bin=1000" });
        if (!mount->isMounted())
            QSKIP(qPrintable(mount->whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, mount->path("disk.bin"));
        if (text)
            w->setTextMode(true);
        QCOMPARE(pageName(w), QStringLiteral("Offset 0"));

        testsupport::press(form, Qt::Key_PageDown);
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), 2);
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
        QCOMPARE(w->reader()->bytesRead(), 1000 - 2 * Block);
        if (!text)
            QCOMPARE(testsupport::shownBytes(w), content.mid(2 * Block, 1000 - 2 * Block));
        QCOMPARE(form->panelText(0), readError(1000));
        QCOMPARE(pageName(w), readError(1000));

        // The next block fails at its first byte: nothing shown, and said.
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), 3);
        QCOMPARE(form->panelText(2), QStringLiteral("1152"));
        QCOMPARE(w->reader()->bytesRead(), 0);
        if (!text)
            QCOMPARE(testsupport::shownBytes(w), QByteArray());
        QCOMPARE(form->panelText(0), readError(3 * Block));
        QCOMPARE(pageName(w), readError(3 * Block));

        // Switching the view keeps the word on the page.
        testsupport::press(form, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(pageName(w), readError(3 * Block));

        testsupport::press(form, Qt::Key_PageUp);
        testsupport::press(form, Qt::Key_PageUp);
        verifyOnBlock(w, content, 1);
        QCOMPARE(form->panelText(0), QString());
        QCOMPARE(pageName(w), QStringLiteral("Offset 384"));
    }

    // The disk comes back: Reload, Page Down and Go to read again and show
    // the whole block.
    void readAgain_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Reload") << 0;
        QTest::newRow("Page Down") << 1;
        QTest::newRow("Go to") << 2;
    }
    void readAgain()
    {
        QFETCH(int, how);
        const QString failing = QFile::decodeName(files.make("failing", "while this file exists"));
        const auto mount = serve(lines(5000), { "--fail", "disk.bin=1000", "--fail-while", "disk.bin=" + failing });
        if (!mount->isMounted())
            QSKIP(qPrintable(mount->whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, mount->path("disk.bin"));
        w->goToBlock(1);
        testsupport::press(form, Qt::Key_PageDown);
        QCOMPARE(form->panelText(0), readError(1000));

        if (how == 1)
            testsupport::press(form, Qt::Key_PageUp);
        QVERIFY(QFile::remove(failing));
        switch (how) {
        case 0:
            testsupport::press(form, Qt::Key_F5);
            break;
        case 1:
            testsupport::press(form, Qt::Key_PageDown);
            break;
        case 2:
            testsupport::onNextModal([](QWidget *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edit"));
                edit->setText(QStringLiteral("800"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
            break;
        }
        verifyOnBlock(w, content, 2);
        QCOMPARE(w->reader()->bytesRead(), Block);
        QCOMPARE(form->panelText(0), QString());
        QCOMPARE(pageName(w), QStringLiteral("Offset 768"));
    }

    // A search that meets the failure says where and why, and leaves the
    // window on the block where reading failed; before the failure, a
    // match is found as ever.
    void searchThatFails_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("failAt");
        QTest::addColumn<qint64>("needleAt");
        QTest::addColumn<QString>("message");
        QTest::newRow("in the first chunk") << qint64(5000) << qint64(2000) << qint64(4000) << readError(2000);
        QTest::newRow("at the first byte") << qint64(5000) << qint64(0) << qint64(4000) << readError(0);
        QTest::newRow("in a later chunk")
            << qint64(3 << 20) << qint64(1572864 + 5) << qint64(3000000) << readError(1572864 + 5);
        QTest::newRow("match before the failure") << qint64(5000) << qint64(3000) << qint64(1000) << found(1000);
    }
    void searchThatFails()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, failAt);
        QFETCH(qint64, needleAt);
        QFETCH(QString, message);
        const auto mount
            = serve(placed(dots(int(size)), needleAt, "needle"), { "--fail", "disk.bin=" + QString::number(failAt) });
        if (!mount->isMounted())
            QSKIP(qPrintable(mount->whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, mount->path("disk.bin"));
        MessageCatcher catcher;
        find(QStringLiteral("needle"));
        QTRY_VERIFY(!w->isSearching());
        QCOMPARE(catcher.messages(), QStringList { message });
        const qint64 block = message.startsWith(QLatin1String("Found")) ? needleAt / Block : failAt / Block;
        QCOMPARE(w->reader()->blockIndex(), block);
        QCOMPARE(form->panelText(2), QString::number(block * Block));
    }
};

QTEST_MAIN(TestReadErrors)
#include "tst_readerrors.moc"
