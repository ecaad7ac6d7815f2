// Pagra on the desktop: the message box as the program shows it, files
// dropped on the main window open as Open opens them, Esc stops a long
// search where it stands, and the classic faces the windows ask for come out
// as their metric-compatible stand-ins.

#include "FaultyMount.h"
#include "TestSupport.h"
#include "ViewerWindow.h"
#include "Desktop.h"
#include "MainWindow.h"
#include "Platform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

using testsupport::Files;
using testsupport::MessageCatcher;

namespace {

QUrl localUrl(const QByteArray &path) { return QUrl::fromLocalFile(QFile::decodeName(path)); }

QStringList captions(const MainWindow *form)
{
    QStringList list;
    for (QMdiSubWindow *w : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto *child = qobject_cast<ViewerWindow *>(w))
            list.append(QString::fromLocal8Bit(child->caption()));
    return list;
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

    // Turns of pending events the last drop ran while Qt delivered it.
    // What a drag over the main window and a drop there do: whether each
    // was accepted. Returns once the names dropped are open.
    std::pair<bool, bool> dragAndDrop(QMimeData *data)
    {
        const QPoint at = form->mdiArea()->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        bool dropped = false;
        if (enter.isAccepted()) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form, &drop);
            dropped = drop.isAccepted();
            (void)QTest::qWaitFor([this] { return form->pendingFileCount() == 0; });
        }
        return {enter.isAccepted(), dropped};
    }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        form = testsupport::newMainWindow();
    }

    void cleanupTestCase() { delete form; }

    void cleanup()
    {
        form->closeAll();
        QTRY_COMPARE(form->viewerCount(), 0);
    }

    // The program's own message box: the text as plain text, the
    // application's title as caption, answered with OK; when given areas to
    // keep clear, it covers none of them where the screen has room.
    void realMessageBox_data()
    {
        QTest::addColumn<bool>("keepClear");
        QTest::newRow("anywhere") << false;
        QTest::newRow("clear of the screen's middle") << true;
    }

    void realMessageBox()
    {
        QFETCH(bool, keepClear);
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        const QRect middle(available.center() - QPoint(100, 60), QSize(200, 120));
        QString text, caption, name;
        Qt::TextFormat format = Qt::AutoText;
        QRect boxArea;
        testsupport::onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box) {
                modal->close();
                return;
            }
            text = box->text();
            caption = box->windowTitle();
            name = box->objectName();
            format = box->textFormat();
            boxArea = box->frameGeometry();
            box->button(QMessageBox::Ok)->click();
        });
        QtDesktop real;
        if (keepClear)
            real.showMessage(QStringLiteral("Found at: <b>5</b>"), {middle});
        else
            real.showMessage(QStringLiteral("Found at: <b>5</b>"));
        QCOMPARE(text, QStringLiteral("Found at: <b>5</b>"));
        QCOMPARE(caption, QStringLiteral("Pagra"));
        QCOMPARE(name, QStringLiteral("message"));
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(!QApplication::activeModalWidget());
        if (keepClear)
            QVERIFY2(!boxArea.intersects(middle), "the message box covers the area to keep clear");
    }

    void dropOpens_data()
    {
        QTest::addColumn<QList<QByteArray>>("dropped"); // local names, or URLs with "://"
        QTest::addColumn<QStringList>("opened");        // captions, in order
        QTest::addColumn<bool>("accepted");

        const QByteArray one = files.make("one.bin", QByteArray(1000, 'a'));
        const QByteArray spaced = files.make("name with spaces & more.txt", "text");
        const QByteArray accented = files.make("caf\xc3\xa9 \xe2\x82\xac.dat", QByteArray(5, '\0'));
        const QString dir = QFile::decodeName(files.path(""));
        const auto shown = [](const QByteArray &p) { return QFile::decodeName(p); };

        QTest::newRow("one file") << QList<QByteArray>{one} << QStringList{shown(one)} << true;
        QTest::newRow("three, in order") << QList<QByteArray>{one, spaced, accented}
                                         << QStringList{shown(one), shown(spaced), shown(accented)} << true;
        QTest::newRow("the same file twice") << QList<QByteArray>{one, one} << QStringList{shown(one), shown(one)}
                                             << true;
        QTest::newRow("a folder: an empty viewer, as Open gives")
            << QList<QByteArray>{QFile::encodeName(dir)} << QStringList{QStringLiteral("MDI Child")} << true;
        QTest::newRow("a web address is passed over")
            << QList<QByteArray>{"https://example.org/file.bin", spaced} << QStringList{shown(spaced)} << true;
        QTest::newRow("only web addresses: nothing opens")
            << QList<QByteArray>{"https://example.org/a", "ftp://example.org/b"} << QStringList{} << false;
    }

    // Each local file dropped opens in a viewer window of its own, captioned
    // with its full name as the Open dialog gives it; the last is active and
    // the status bar and file list show it.
    void dropOpens()
    {
        QFETCH(QList<QByteArray>, dropped);
        QFETCH(QStringList, opened);
        QFETCH(bool, accepted);

        QList<QUrl> urls;
        for (const QByteArray &d : dropped)
            urls.append(d.contains("://") ? QUrl(QString::fromLatin1(d)) : localUrl(d));
        auto *data = new QMimeData;
        data->setUrls(urls);
        std::unique_ptr<QMimeData> owner(data);

        MessageCatcher catcher;
        const auto [entered, dropAccepted] = dragAndDrop(data);
        QVERIFY(entered);
        QCOMPARE(dropAccepted, accepted);
        // The drop is answered inside Qt's own handling: no pending event
        // may run there (one could close what Qt is working on).
        QCOMPARE(form->pendingFileCount(), 0);
        QCOMPARE(captions(form), opened);
        QVERIFY(catcher.messages().isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(!form->controls().find->isEnabled());
            return;
        }
        ViewerWindow *active = form->activeViewer();
        QVERIFY(active);
        QVERIFY(testsupport::settle(form));
        QCOMPARE(QString::fromLocal8Bit(active->caption()), opened.last());
        QCOMPARE(form->fileList()->count(), opened.size());
        QCOMPARE(form->fileTabs()->count(), opened.size());
        QVERIFY(form->controls().find->isEnabled() && form->controls().pageDown->isEnabled());
        if (active->reader()) {
            QCOMPARE(form->panelText(1), opened.last());
            QCOMPARE(form->panelText(3), QString::number(QFileInfo(opened.last()).size()));
            QCOMPARE(form->panelText(2), QStringLiteral("0"));
        }
    }

    // A name that is not UTF-8 arrives percent-encoded byte for byte and
    // opens its own file.
    void dropNameThatIsNotUtf8()
    {
        const QByteArray path = files.path("\xff\xfe dropped \x80.bin");
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "bytes", 5), ssize_t(5));
        ::close(fd);
        QMimeData data;
        data.setUrls({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
        const auto [entered, dropped] = dragAndDrop(&data);
        // The reader opens the file on its thread: the name goes once it has.
        QVERIFY(testsupport::settle(form));
        ::unlink(path.constData());
        QVERIFY(entered);
        QVERIFY(dropped);
        ViewerWindow *active = form->activeViewer();
        QVERIFY(active && active->reader());
        QCOMPARE(active->caption(), path);
        QVERIFY(active->reader()->isOpen());
        QCOMPARE(active->reader()->fileSize(), qint64(5));
    }

    // A drag that carries no file names is refused at once.
    void dragWithoutFiles()
    {
        QMimeData data;
        data.setText(QStringLiteral("/etc/hostname"));
        const auto [entered, dropped] = dragAndDrop(&data);
        QVERIFY(!entered);
        QVERIFY(!dropped);
        QCOMPARE(form->viewerCount(), 0);
    }

    // Esc during a search through a large file on a slow disk: the search
    // stops quietly on the block it had reached, which the window and panel
    // 2 show, as after a search that found nothing. Panel 2 followed the
    // search while it ran.
    void escStopsSearch()
    {
        // Data throughout: holes would be skipped, and the search would end
        // at once.
        const QString folder = QFile::decodeName(files.path("served"));
        QVERIFY(QDir().mkpath(folder));
        static const QByteArray made = [this] {
            const QByteArray p = files.make("served/large.bin", QByteArray());
            QFile f(QFile::decodeName(p));
            QByteArray chunk(1 << 20, '\0');
            for (int i = 0; i < chunk.size(); ++i)
                chunk[i] = testsupport::patternByte(i);
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot make a large file");
            for (int i = 0; i < 64; ++i)
                if (f.write(chunk) != chunk.size())
                    qFatal("cannot make a large file");
            return p;
        }();
        Q_UNUSED(made);
        // Each read waits a little, so that the search lasts seconds however
        // fast the machine searches memory.
        FaultyMount mount(folder, { "--delay", "large.bin=4" });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *w = testsupport::openSettled(form, mount.path("large.bin"));
        QTRY_COMPARE(form->activeViewer(), w);
        const qint64 last = w->reader()->lastBlock();
        form->setLastSearchText("no such text in the pattern \x01\x02\x03");
        QVERIFY(!form->controls().stopSearch->isEnabled());

        QStringList panelSeen;
        bool escSent = false;
        bool escEnabled = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!w->isSearching())
                return;
            const QString panel = form->panelText(2);
            if (panelSeen.isEmpty() || panelSeen.last() != panel)
                panelSeen.append(panel);
            if (panelSeen.size() >= 3 && w->reader()->blockIndex() > 2000 && !escSent) {
                escSent = true;
                escEnabled = form->controls().stopSearch->isEnabled();
                QTest::keyClick(form, Qt::Key_Escape);
            }
        });
        MessageCatcher catcher;
        testsupport::activate(form);
        watch.start();
        form->findAgain();
        QVERIFY(testsupport::settle(w));
        watch.stop();

        QVERIFY2(escSent, "the search ended before Esc was sent");
        QVERIFY(escEnabled);
        QVERIFY(catcher.messages().isEmpty());
        QVERIFY(!w->isSearching());
        QVERIFY(!form->controls().stopSearch->isEnabled());
        const qint64 block = w->reader()->blockIndex();
        QVERIFY2(block > 0 && block < last, qPrintable(QStringLiteral("block %1 of %2").arg(block).arg(last)));
        QCOMPARE(form->panelText(2), QString::number(block * 384));
        QVERIFY2(panelSeen.size() >= 3, qPrintable(panelSeen.join(QLatin1Char(' '))));
        QCOMPARE(form->activeViewer(), w);

        // The block reached is the one held; paging goes on from there.
        QByteArray expected(384, '\0');
        for (int i = 0; i < expected.size(); ++i)
            expected[i] = testsupport::patternByte((block * 384 + i) % (1 << 20));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(w->reader()->data()), 384), expected);
        testsupport::keyClick(form, Qt::Key_PageDown);
        QCOMPARE(w->reader()->blockIndex(), block + 1);
        QCOMPARE(form->panelText(2), QString::number((block + 1) * 384));

        // Without a search Esc does nothing.
        testsupport::keyClick(form, Qt::Key_Escape);
        QCOMPARE(w->reader()->blockIndex(), block + 1);
        QVERIFY(catcher.messages().isEmpty());
    }

    void faces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        QTest::newRow("pages") << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono");
        QTest::newRow("file list") << QStringLiteral("MS Sans Serif") << QStringLiteral("Liberation Sans");
    }

    // The classic faces resolve to the installed metric-compatible ones,
    // in the program's own font lookup.
    void faces()
    {
        QFETCH(QString, face);
        QFETCH(QString, family);
        QFont font(face);
        font.setPointSize(10);
        QCOMPARE(QFontInfo(font).family(), family);
        font.setBold(true);
        QCOMPARE(QFontInfo(font).family(), family);
    }

    // The file list really gets its stand-in.
    void fileListFace() { QCOMPARE(QFontInfo(form->fileList()->font()).family(), QStringLiteral("Liberation Sans")); }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
