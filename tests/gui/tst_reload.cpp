// A file that changes while its window is open: Reload (F5), paging past the
// known end, and following the end as the file grows, shrinks, is deleted or
// replaced. Every page shown must be the file's bytes as they are now.

#include "MainControls.h"
#include "MainWindow.h"
#include "Platform.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using testsupport::Files;
using testsupport::patternByte;

namespace {

constexpr qint64 Block = 384;
// Following looks a few times a second; a busy machine may be slow to run it.
constexpr int FollowWaitMs = 30000;

enum class How { Reload, PageDown, Follow };

// Grows the file with its pattern's bytes, or cuts it.
bool setSize(const QByteArray &name, qint64 size)
{
    QFile f(QFile::decodeName(name));
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 old = f.size();
    if (size <= old)
        return f.resize(size);
    QByteArray more(static_cast<int>(size - old), '\0');
    for (qint64 i = old; i < size; ++i)
        more[static_cast<int>(i - old)] = patternByte(i);
    return f.seek(old) && f.write(more) == more.size();
}

// The file's bytes now at offset: up to one block.
QByteArray fileBytes(const QByteArray &name, qint64 offset)
{
    QFile f(QFile::decodeName(name));
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return QByteArray();
    return f.read(Block);
}

} // namespace

Q_DECLARE_METATYPE(How)

class TestReload : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

    // The page, the offset and the size panel agree with the file as it is.
    void verifyShown(ViewerWindow *w, const QByteArray &name, qint64 size)
    {
        QCOMPARE(w->reader()->fileSize(), size);
        QCOMPARE(form->panelText(3), QString::number(size));
        QVERIFY(w->blockOffset() <= size);
        QCOMPARE(form->panelText(2), QString::number(w->blockOffset()));
        QCOMPARE(testsupport::shownBytes(w), fileBytes(name, w->blockOffset()));
    }

private slots:
    void init() { form = testsupport::newMainWindow(); }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void sizes_data()
    {
        QTest::addColumn<How>("how");
        QTest::newRow("Reload") << How::Reload;
        QTest::newRow("Page Down") << How::PageDown;
        QTest::newRow("Follow end") << How::Follow;
    }

    // A file of 1000 bytes grows to 5000, shrinks to 100 and to 0, and grows
    // again. Each way of taking the change shows the file's bytes as they
    // are, and the size panel follows.
    void sizes()
    {
        QFETCH(How, how);
        const QByteArray name = files.pattern(QByteArray("sizes-") + QTest::currentDataTag(), 1000);
        ViewerWindow *w = testsupport::openAndActivate(form, name);
        QAction *follow = form->controls().followEnd;
        if (how == How::Follow) {
            QVERIFY(follow->isEnabled());
            follow->trigger();
            QVERIFY(w->isFollowingEnd());
            QVERIFY(follow->isChecked());
            QTRY_COMPARE(w->blockOffset(), 2 * Block);
        } else {
            testsupport::press(form, Qt::Key_PageDown);
            testsupport::press(form, Qt::Key_PageDown);
        }
        verifyShown(w, name, 1000);

        for (const qint64 size : {qint64(5000), qint64(100), qint64(0), qint64(2000)}) {
            const qint64 before = w->blockOffset();
            QVERIFY(setSize(name, size));
            switch (how) {
            case How::Reload:
                testsupport::press(form, Qt::Key_F5);
                // The block stays, unless the file no longer reaches it.
                QCOMPARE(w->blockOffset(), std::min(before, size / Block * Block));
                break;
            case How::PageDown:
                // At the known end, Page Down looks at the file first.
                testsupport::press(form, Qt::Key_PageDown);
                QCOMPARE(w->blockOffset(), std::min(before + Block, size / Block * Block));
                // And again to the new end.
                while (w->blockOffset() < size / Block * Block)
                    testsupport::press(form, Qt::Key_PageDown);
                break;
            case How::Follow:
                // The block that holds the last byte.
                QTRY_COMPARE_WITH_TIMEOUT(w->blockOffset(), std::max<qint64>(0, size - 1) / Block * Block,
                                          FollowWaitMs);
                QTRY_COMPARE_WITH_TIMEOUT(w->reader()->fileSize(), size, FollowWaitMs);
                // The size comes before the block it sends the window to.
                QVERIFY(testsupport::settle(w));
                QVERIFY(w->isFollowingEnd());
                break;
            }
            verifyShown(w, name, size);
        }
    }

    void grownFileReached_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Find") << int(Qt::Key_F) << int(Qt::ControlModifier);
        QTest::newRow("Find again") << int(Qt::Key_F3) << int(Qt::NoModifier);
        QTest::newRow("Go to") << int(Qt::Key_G) << int(Qt::ControlModifier);
    }

    // A log of 1000 bytes gets 100,000 more and a word while its window is
    // open: Find, Find Again and Go to reach the word without a Reload, and
    // the size panel shows the size they went by.
    void grownFileReached()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const QByteArray name = files.pattern("grows", 1000);
        ViewerWindow *w = testsupport::openAndActivate(form, name);
        QVERIFY(setSize(name, 101000));
        QFile log(QFile::decodeName(name));
        QVERIFY(log.open(QIODevice::Append));
        QCOMPARE(log.write("needle"), qint64(6));
        log.close();

        if (key == Qt::Key_F) {
            testsupport::onNextModal([](QWidget *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>();
                QVERIFY(edit);
                edit->setText(QStringLiteral("needle"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
        } else if (key == Qt::Key_G) {
            testsupport::onNextModal([this](QWidget *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>();
                QVERIFY(edit);
                // The size is taken anew as the dialog opens, and comes while
                // it is up, as it does before a person has typed.
                QTRY_COMPARE(form->panelText(3), QStringLiteral("101006"));
                edit->setText(QStringLiteral("101003"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
        }
        form->setLastSearchText("needle");
        testsupport::MessageCatcher catcher;
        testsupport::press(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!w->isSearching());
        if (key != Qt::Key_G)
            QCOMPARE(catcher.messages(), QStringList {QStringLiteral("Found at: 101000")});
        QCOMPARE(w->blockOffset(), 101000 / Block * Block);
        QCOMPARE(form->panelText(3), QStringLiteral("101006"));
        QCOMPARE(form->panelText(2), QString::number(101000 / Block * Block));
    }

    void userMovesStopFollowing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << int(Qt::NoModifier);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
        QTest::newRow("Go to") << int(Qt::Key_G) << int(Qt::ControlModifier);
        QTest::newRow("Find again") << int(Qt::Key_F3) << int(Qt::NoModifier);
    }

    // Any move the user asks for turns following off; the menu item shows it.
    void userMovesStopFollowing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const QByteArray name = files.pattern("moves", 5000);
        ViewerWindow *w = testsupport::openAndActivate(form, name);
        QAction *follow = form->controls().followEnd;
        follow->trigger();
        QVERIFY(w->isFollowingEnd());
        if (key == Qt::Key_G)
            testsupport::onNextModal([](QWidget *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>();
                QVERIFY(edit);
                edit->setText(QStringLiteral("400"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
        form->setLastSearchText("never in the file");
        testsupport::MessageCatcher catcher;
        testsupport::press(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!w->isFollowingEnd());
        QVERIFY(!follow->isChecked());
        // Following the file no more: growth is not followed.
        const qint64 offset = w->blockOffset();
        QVERIFY(setSize(name, 50000));
        testsupport::press(form, Qt::Key_T, Qt::ControlModifier); // not a move: nothing changes
        QCOMPARE(w->blockOffset(), offset);
    }

    // Following is each window's own: the menu item shows the active one's.
    void followingIsPerWindow()
    {
        ViewerWindow *a = testsupport::openAndActivate(form, files.pattern("a", 3000));
        form->controls().followEnd->trigger();
        ViewerWindow *b = testsupport::openAndActivate(form, files.pattern("b", 3000));
        QVERIFY(a->isFollowingEnd());
        QVERIFY(!b->isFollowingEnd());
        QVERIFY(!form->controls().followEnd->isChecked());
        form->mdiArea()->setActiveSubWindow(a);
        QTRY_VERIFY(form->controls().followEnd->isChecked());
        // A window whose file could not be opened has nothing to follow.
        ViewerWindow *missing = testsupport::openAndActivate(form, files.path("missing"));
        QVERIFY(missing);
        QVERIFY(!form->controls().followEnd->isEnabled());
    }

    void nameChanges_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced by rename") << true;
    }

    // Bytes written before the name went are shown; then following stops
    // and the hint panel says why.
    void nameChanges()
    {
        QFETCH(bool, replaced);
        const QByteArray name = files.pattern("log", 1000);
        ViewerWindow *w = testsupport::openAndActivate(form, name);
        form->controls().followEnd->trigger();
        QVERIFY(setSize(name, 2000));
        QTRY_COMPARE_WITH_TIMEOUT(w->reader()->fileSize(), qint64(2000), FollowWaitMs);
        const int kept = ::open(name.constData(), O_RDONLY | O_CLOEXEC); // to read the old file after
        QVERIFY(kept >= 0);
        QVERIFY(setSize(name, 2500));
        if (replaced) {
            const QByteArray next = files.make("log.new", "a new log");
            QCOMPARE(::rename(next.constData(), name.constData()), 0);
        } else {
            QCOMPARE(::unlink(name.constData()), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w->isFollowingEnd(), FollowWaitMs);
        QVERIFY(!form->controls().followEnd->isChecked());
        QCOMPARE(form->panelText(0), QStringLiteral("Follow end stopped: log was ") + (replaced ? "replaced" : "deleted"));
        QCOMPARE(w->reader()->fileSize(), qint64(2500));
        // The last block, asked for as the size was taken, comes after.
        QTRY_COMPARE_WITH_TIMEOUT(w->blockOffset(), 2499 / Block * Block, FollowWaitMs);
        QVERIFY(testsupport::settle(w));
        QByteArray old(Block, '\0');
        old.resize(int(::pread(kept, old.data(), Block, w->blockOffset())));
        ::close(kept);
        QCOMPARE(testsupport::shownBytes(w), old);
        // Reload says it too.
        form->statusPanels()->setPanelText(0, QString());
        testsupport::press(form, Qt::Key_F5);
        QCOMPARE(form->panelText(0), QStringLiteral("log was ") + (replaced ? "replaced" : "deleted"));
    }
};

QTEST_MAIN(TestReload)
#include "tst_reload.moc"
