// A search that keeps running while the user pages, jumps, switches views,
// searches again or closes windows. The file is served slowly, so that the
// search is still running when the user acts, however fast the machine.

#include "SearchTest.h"

#include "FaultyMount.h"

#include "GoToDialog.h"
#include "HexPageView.h"
#include "TextPageView.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include <memory>

using testsupport::Finish;
using testsupport::MessageCatcher;

namespace {

// What a user does while a long search runs.
enum class Interference {
    PageUp,
    PageDown,
    GoTo,
    SwitchView,
    FindAgain,
    FindOther,
    SearchOtherWindow,
    CloseWindow,
    CloseAll,
    Escape,
};

} // namespace

// Needed for the enum to travel through the "what" column of the test table.
Q_DECLARE_METATYPE(Interference)

class TestSearchInterference : public SearchTest {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::initApplication(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    // One row for each action. A new enum value needs a row here, a case in the switch that acts
    // and one in the switch that sets the expected result.
    void interference_data()
    {
        QTest::addColumn<Interference>("what");
        QTest::newRow("page up") << Interference::PageUp;
        QTest::newRow("page down") << Interference::PageDown;
        QTest::newRow("go to") << Interference::GoTo;
        QTest::newRow("switch views") << Interference::SwitchView;
        QTest::newRow("find again in the same window") << Interference::FindAgain;
        QTest::newRow("find another text in the same window") << Interference::FindOther;
        QTest::newRow("search in another window") << Interference::SearchOtherWindow;
        QTest::newRow("close the window") << Interference::CloseWindow;
        QTest::newRow("close all") << Interference::CloseAll;
        QTest::newRow("Esc") << Interference::Escape;
    }

    // A search through a large file while the user acts: no crash, no
    // message from a search that was interrupted, a second search in the
    // same window refused with a beep, and every offset reported a true
    // first match.
    void interference()
    {
        QFETCH(Interference, what);
        static const QByteArray content = [] {
            // The filler uses only the letters a to w, so "NEEDLE!" cannot occur in it by chance.
            // The i / 251 term shifts the pattern, so neighbouring blocks differ and a window that
            // is one block off is noticed. Being static, the 24 MiB are built once for all rows.
            QByteArray data(24 << 20, '\0');
            for (qsizetype i = 0; i < data.size(); ++i)
                data[i] = char('a' + (i * 7 + i / 251) % 23);
            return placed(data, data.size() - 10, "NEEDLE!");
        }();
        const QString folder = QFile::decodeName(files.path("served"));
        QVERIFY(QDir().mkpath(folder));
        // The static makes the first row write the file and later rows reuse it, so the folder has
        // to last from row to row.
        static const QByteArray made = files.make("served/large", content);
        Q_UNUSED(made);
        // Each read of the file waits a little, as on a slow disk.
        FaultyMount mount(folder, { "--delay", "large=4" });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        // The window must open the file by its path in the mount; reading it straight from the
        // folder would skip the delay.
        const QByteArray path = mount.path("large");
        // The file has 25165824 bytes, exactly 65536 blocks, so the match at 25165814 lies in the
        // last one, block 65535.
        const qint64 needleAt = content.size() - 10;
        QCOMPARE(content.indexOf("NEEDLE!"), needleAt);

        ViewerWindow *other
            = testsupport::openAndActivate(form, files.make("other", placed(dots(1000), 500, "NEEDLE!")));
        // Opened after the other window so that this one is active and receives the F3 that starts
        // the long search.
        ViewerWindow *w = testsupport::openAndActivate(form, path);
        // A QPointer turns null when its window is deleted. The plain pointer w may be used only
        // in rows where the window stays open.
        QPointer<ViewerWindow> watched(w);
        QPointer<ViewerWindow> otherWatched(other);
        // Setting the text directly lets F3 start the search without going through the dialog.
        form->setLastSearchText("NEEDLE!");
        MessageCatcher catcher;
        const int beeps = testsupport::desktop().beeps();
        // The callback below holds its own share of this flag, so the flag stays valid even if the
        // callback outlives this function.
        const auto dialogShown = std::make_shared<bool>(false);

        // Acts once the search has walked a hundred blocks.
        bool acted = false;
        qint64 blockAtAction = -1;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Until the search has got far enough, the timer simply tries again. Reaching block
            // 100 also ensures that there is a previous block for Page Up.
            if (!watched || !watched->isSearching() || watched->reader()->blockIndex() < 100)
                return;
            // Stopped before acting, because the action may itself handle events, such as a
            // dialog's loop or a second search, and the timer would then act twice.
            poll.stop();
            acted = true;
            blockAtAction = watched->reader()->blockIndex();
            switch (what) {
            case Interference::PageUp:
                testsupport::press(form, Qt::Key_PageUp);
                break;
            case Interference::PageDown:
                testsupport::press(form, Qt::Key_PageDown);
                break;
            case Interference::GoTo:
                // The handler has to be in place before Ctrl+G, since the modal dialog holds up
                // the key press until it is closed.
                testsupport::onNextModal([](QWidget *modal) {
                    if (auto *d = qobject_cast<GoToDialog *>(modal)) {
                        QTest::keyClicks(d->edit(), QStringLiteral("1"));
                        QTest::keyClick(d->edit(), Qt::Key_Return);
                    }
                });
                testsupport::press(form, Qt::Key_G, Qt::ControlModifier);
                break;
            case Interference::SwitchView:
                testsupport::press(form, Qt::Key_T, Qt::ControlModifier);
                break;
            case Interference::FindAgain:
                testsupport::press(form, Qt::Key_F3);
                break;
            case Interference::FindOther:
                // No dialog should come here, as the window is already searching. If one does, it
                // is noted for the check at the end and closed so that the test can go on.
                testsupport::onNextModal([dialogShown](QWidget *modal) {
                    *dialogShown = true;
                    modal->close();
                }, 1000);
                testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
                break;
            case Interference::SearchOtherWindow:
                // F3 goes to the active window, so the other one is brought forward first; its
                // search then runs while the long one is unfinished.
                form->mdiArea()->setActiveSubWindow(other);
                testsupport::press(form, Qt::Key_F3);
                break;
            case Interference::CloseWindow:
                watched->close();
                break;
            case Interference::CloseAll:
                form->controls().closeAll->trigger();
                break;
            case Interference::Escape:
                testsupport::press(form, Qt::Key_Escape);
                break;
            }
        });
        testsupport::activate(form);
        // Started before the key press because press() returns only when the search has ended; the
        // timer fires while events are handled inside that call.
        poll.start();
        testsupport::press(form, Qt::Key_F3);
        poll.stop();
        QVERIFY2(acted, "the search ended before the timer could act");

        // Left empty for the actions that interrupt the search, which must then give no message at
        // all.
        QStringList expected;
        qint64 block = -1; // where the window ends, if it stays
        switch (what) {
        case Interference::PageUp:
            // Paging counts from the block the search had reached, not from where it started:
            // acting at block 100 must leave the window on 99, or on 101 for Page Down.
            block = blockAtAction - 1;
            break;
        case Interference::PageDown:
            block = blockAtAction + 1;
            break;
        case Interference::GoTo:
            block = 0;
            break;
        case Interference::Escape:
            block = blockAtAction;
            break;
        case Interference::SwitchView:
        case Interference::FindAgain:
        case Interference::FindOther:
            // These actions do not stop the search, so it must still arrive at its match in block
            // 65535.
            expected = { found(needleAt) };
            block = needleAt / 384;
            break;
        case Interference::SearchOtherWindow:
            // The order matters: the short search in the other window reports 500 while the long
            // one is still running, and the long one reports last.
            expected = { found(500), found(needleAt) };
            block = needleAt / 384;
            break;
        case Interference::CloseWindow:
        case Interference::CloseAll:
            break;
        }
        QCOMPARE(catcher.messages(), expected);
        const bool refused = what == Interference::FindAgain || what == Interference::FindOther;
        QCOMPARE(testsupport::desktop().beeps(), beeps + (refused ? 1 : 0));
        QVERIFY(!*dialogShown);

        if (block < 0) {
            // A closed window may be deleted only after control returns to the event loop, hence
            // the wait instead of a plain check.
            QTRY_VERIFY(watched.isNull());
            if (what == Interference::CloseAll) {
                QTRY_VERIFY(otherWatched.isNull());
                QCOMPARE(form->viewerCount(), 0);
            }
        } else {
            QVERIFY(watched);
            QVERIFY(!w->isSearching());
            QCOMPARE(w->reader()->blockIndex(), block);
            if (w->isTextMode()) {
                // Only the row that switches views may end in text mode; in any other row this
                // comparison fails and shows which action led there.
                QCOMPARE(what, Interference::SwitchView);
                QCOMPARE(w->textPage()->text(), QString::fromLatin1(content.mid(block * 384, 384)));
            } else {
                QCOMPARE(testsupport::shownBytes(w), content.mid(block * 384, 384));
            }
            // The panel follows the active window. After a search in the other window that one is
            // in front, so its offset would not be this window's.
            if (form->activeViewer() == w)
                QCOMPARE(form->panelText(2), QString::number(block * 384));
        }
        // However the search ended, and even with no window left, the command that stops it must
        // be disabled again.
        QVERIFY(!form->controls().stopSearch->isEnabled());
    }
};

QTEST_MAIN(TestSearchInterference)
#include "tst_searchinterference.moc"
