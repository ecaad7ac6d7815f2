// Find (Ctrl+F) and Find Again (F3): the search dialog, what the search
// reports and where it leaves the window, and a search that keeps running
// while the user pages, jumps, switches views, searches again or closes
// windows.

#include "GoToDialog.h"
#include "MainWindow.h"
#include "PageViews.h"
#include "Platform.h"
#include "SearchDialog.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::Files;
using testsupport::MessageCatcher;

namespace {

using testsupport::Finish;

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

QByteArray dots(int size)
{
    return QByteArray(size, '.');
}

QByteArray placed(QByteArray data, int offset, const QByteArray &text)
{
    data.replace(offset, text.size(), text);
    return data;
}

QString found(qint64 offset)
{
    return QStringLiteral("Found at: ") + QString::number(offset);
}
const QString NotFound = QStringLiteral("Not found");

// Types text into a line edit. Characters that have no key of their own
// arrive as input-method text does.
void typeText(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

} // namespace

Q_DECLARE_METATYPE(Interference)
Q_DECLARE_METATYPE(TextEncoding)

class TestSearch : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

    // Answers the next search dialog: types text and finishes as asked.
    static void answerSearch(const QString &text, Finish finish, bool *shown = nullptr)
    {
        testsupport::onNextModal([text, finish, shown](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            // Focus is given once the dialog is active, which can take a while
            // on a busy machine.
            (void)QTest::qWaitForWindowActive(d); // the checks below say what went wrong
            (void)QTest::qWaitFor([d] { return QApplication::focusWidget() == d->edit(); });
            if (shown)
                *shown = d->edit()->text().isEmpty() && QApplication::focusWidget() == d->edit();
            typeText(d->edit(), text);
            testsupport::finishDialog(d, d->edit(), d->acceptButton(), d->cancelButton(), finish);
        });
    }

    // Find through the dialog (Ctrl+F), typing text and pressing Enter.
    void find(const QString &text, Finish finish = Finish::Enter)
    {
        bool shown = false;
        answerSearch(text, finish, &shown);
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY2(shown, "the search dialog did not come up empty, focused and named Search");
    }

    // Where the window stands: block, position panel and the page shown.
    void verifyOnBlock(ViewerWindow *w, const QByteArray &content, qint64 block)
    {
        QCOMPARE(w->reader()->blockIndex(), block);
        QCOMPARE(form->panelText(2), QString::number(block * 384));
        if (w->isTextMode())
            QVERIFY(w->textPage());
        else
            QCOMPARE(testsupport::shownBytes(w), content.mid(block * 384, 384));
    }

private slots:
    void initTestCase() { testsupport::initApplication(); }

    void init()
    {
        form = testsupport::newMainWindow();
        testsupport::activate(form);
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void results_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("startBlock");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("endBlock");
        QTest::addColumn<TextEncoding>("encoding");

        const QByteArray file2000 = placed(dots(2000), 1000, "needle");
        QTest::newRow("offset 1000 from block 0")
            << file2000 << qint64(0) << "needle" << found(1000) << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("match at byte 0 of the current block")
            << placed(placed(dots(2000), 100, "needle"), 768, "needle") << qint64(2) << "needle" << found(768)
            << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("lowest index wins") << placed(placed(dots(2000), 50, "ab"), 10, "ab") << qint64(0) << "ab"
                                           << found(10) << qint64(0) << TextEncoding::Latin1;
        QTest::newRow("across a block boundary") << placed(dots(2000), 382, "WXYZ") << qint64(0) << "WXYZ" << found(382)
                                                 << qint64(0) << TextEncoding::Latin1;
        QTest::newRow("begun before the current block")
            << placed(dots(2000), 382, "WXYZ") << qint64(1) << "WXYZ" << NotFound << qint64(5) << TextEncoding::Latin1;
        QTest::newRow("in the last, partial block") << placed(dots(1000), 990, "end!") << qint64(0) << "end!"
                                                    << found(990) << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("ending at the last byte") << placed(dots(1000), 996, "last") << qint64(0) << "last" << found(996)
                                                 << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("from the last block") << placed(dots(1000), 800, "needle") << qint64(2) << "needle" << found(800)
                                             << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("nothing in the last block") << placed(dots(1000), 100, "needle") << qint64(2) << "needle"
                                                   << NotFound << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("not found ends on the last block")
            << dots(2000) << qint64(0) << "needle" << NotFound << qint64(5) << TextEncoding::Latin1;
        QTest::newRow("empty file") << QByteArray() << qint64(0) << "needle" << NotFound << qint64(0)
                                    << TextEncoding::Latin1;
        QTest::newRow("size a multiple of the block")
            << dots(768) << qint64(0) << "needle" << NotFound << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("abc does not find ABC")
            << placed(dots(1000), 10, "ABC") << qint64(0) << "abc" << NotFound << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("empty text") << file2000 << qint64(0) << "" << NotFound << qint64(5) << TextEncoding::Latin1;

        QByteArray longText;
        for (int i = 0; i < 500; ++i)
            longText += char('a' + i % 26);
        QTest::newRow("text longer than a block")
            << placed(dots(2000), 300, longText) << qint64(0) << QString::fromLatin1(longText) << found(300)
            << qint64(0) << TextEncoding::Latin1;

        const QByteArray spaced = placed(placed(dots(2000), 100, "a b"), 900, " a b ");
        QTest::newRow("spaces are part of the text")
            << spaced << qint64(0) << " a b " << found(900) << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("inner space only")
            << spaced << qint64(0) << "a b" << found(100) << qint64(0) << TextEncoding::Latin1;

        // A typed text is searched as the bytes the window's encoding
        // writes it in (the rows above are ASCII, the same in both).
        const QByteArray accents = placed(placed(dots(2000), 200, "caf\xc3\xa9"), 500, "caf\xe9");
        QTest::newRow("latin-1 character, Latin-1 window")
            << accents << qint64(0) << QStringLiteral("caf\u00e9") << found(500) << qint64(1) << TextEncoding::Latin1;
        QTest::newRow("latin-1 character, UTF-8 window")
            << accents << qint64(0) << QStringLiteral("caf\u00e9") << found(200) << qint64(0) << TextEncoding::Utf8;
        QTest::newRow("beyond latin-1, UTF-8 window")
            << placed(dots(2000), 600, "\xe2\x82\xac") << qint64(0) << QStringLiteral("\u20ac") << found(600)
            << qint64(1) << TextEncoding::Utf8;
    }

    // Find from a block: one message box captioned "Pagra" with the result,
    // and the window on the block that holds the match's first byte (or on
    // the last block when nothing was found).
    void results()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, startBlock);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(qint64, endBlock);
        QFETCH(TextEncoding, encoding);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("data", content));
        w->setEncoding(encoding);
        QVERIFY(w->goToBlock(startBlock));
        MessageCatcher catcher;
        const int beeps = platform::BeepCount();

        find(typed);
        QCOMPARE(catcher.messages(), QStringList { message });
        QCOMPARE(catcher.captions(), QStringList { QStringLiteral("Pagra") });
        QCOMPARE(platform::BeepCount(), beeps);
        verifyOnBlock(w, content, endBlock);
        QVERIFY(!w->isSearching());
        QVERIFY(form->findChildren<SearchDialog *>().isEmpty());
    }

    // Find Again repeats the last text from the start of the current block:
    // right after a match it reports the same offset.
    void findAgain()
    {
        const QByteArray content = placed(dots(2000), 1000, "needle");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("again", content));
        MessageCatcher catcher;
        find(QStringLiteral("needle"));
        testsupport::press(form, Qt::Key_F3);
        QCOMPARE(catcher.messages(), (QStringList { found(1000), found(1000) }));
        verifyOnBlock(w, content, 2);

        testsupport::press(form, Qt::Key_PageDown);
        testsupport::press(form, Qt::Key_F3);
        QCOMPARE(catcher.messages().size(), 3);
        QCOMPARE(catcher.messages().last(), NotFound);
        verifyOnBlock(w, content, 5);
    }

    // Before any Find, Find Again searches for the empty text.
    void findAgainFirst()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("first", placed(dots(1000), 0, "x")));
        QVERIFY(form->lastSearchText().isEmpty());
        MessageCatcher catcher;
        testsupport::press(form, Qt::Key_F3);
        QCOMPARE(catcher.messages(), QStringList { NotFound });
        QCOMPARE(w->reader()->blockIndex(), qint64(2));
    }

    void cancelled_data()
    {
        QTest::addColumn<Finish>("finish");
        QTest::newRow("Cancel") << Finish::ClickCancel;
        QTest::newRow("Esc") << Finish::Escape;
        QTest::newRow("close box") << Finish::CloseBox;
    }

    // A cancelled Find searches nothing and keeps the last text for F3.
    void cancelled()
    {
        QFETCH(Finish, finish);
        const QByteArray content = placed(dots(2000), 1000, "needle");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("cancel", content));
        MessageCatcher catcher;
        find(QStringLiteral("needle"), Finish::ClickAcept);
        QCOMPARE(catcher.messages(), QStringList { found(1000) });
        w->goToBlock(0);

        find(QStringLiteral("zzz"), finish);
        QCOMPARE(catcher.messages().size(), 1);
        QCOMPARE(form->lastSearchText(), QByteArray("needle"));
        QCOMPARE(w->reader()->blockIndex(), qint64(0));

        testsupport::press(form, Qt::Key_F3);
        QCOMPARE(catcher.messages(), (QStringList { found(1000), found(1000) }));
    }

    // "Acept" with the field empty stores the empty text and searches for it.
    void emptyField()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("empty", placed(dots(1000), 10, "x")));
        form->setLastSearchText("x");
        MessageCatcher catcher;
        find(QString(), Finish::ClickAcept);
        QVERIFY(form->lastSearchText().isEmpty());
        QCOMPARE(catcher.messages(), QStringList { NotFound });
        QCOMPARE(w->reader()->blockIndex(), qint64(2));
    }

    // A search in the text view walks in the text view.
    void textView()
    {
        const QByteArray content = placed(dots(2000), 1000, "needle");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("text", content));
        testsupport::press(form, Qt::Key_T, Qt::ControlModifier);
        MessageCatcher catcher;
        find(QStringLiteral("needle"));
        QCOMPARE(catcher.messages(), QStringList { found(1000) });
        QVERIFY(w->isTextMode());
        QVERIFY(!w->hexPage());
        QCOMPARE(w->textPage()->text(), QString::fromLatin1(content.mid(768, 384)));
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
    }

    // No viewer: the commands are off, so their keys do nothing; run anyway,
    // each only beeps.
    void noViewer()
    {
        QCOMPARE(form->viewerCount(), 0);
        MessageCatcher catcher;
        bool dialogSeen = false;
        bool checked = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialogSeen = true;
                modal->close();
            }
            checked = true;
        });
        const int beeps = platform::BeepCount();
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        testsupport::press(form, Qt::Key_F3);
        QCOMPARE(platform::BeepCount(), beeps);
        form->find();
        QCOMPARE(platform::BeepCount(), beeps + 1);
        form->findAgain();
        QCOMPARE(platform::BeepCount(), beeps + 2);
        QTRY_VERIFY(checked);
        QVERIFY(!dialogSeen);
        QVERIFY(catcher.messages().isEmpty());
    }

    // A window without a file: the dialog comes, the search does nothing.
    void windowWithoutFile()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.path("missing"));
        QVERIFY(w && !w->reader());
        MessageCatcher catcher;
        find(QStringLiteral("abc"));
        QCOMPARE(form->lastSearchText(), QByteArray("abc"));
        testsupport::press(form, Qt::Key_F3);
        QVERIFY(catcher.messages().isEmpty());
    }

    void dialogTexts()
    {
        SearchDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Search"));
        QCOMPARE(dialog.label()->text(), QStringLiteral("Please enter string to look for:"));
        QCOMPARE(dialog.acceptButton()->text(), QStringLiteral("Acept"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    }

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

    // A search through a large file while the user acts between its blocks:
    // no crash, no message from a search that was interrupted, and every
    // offset reported is a true first match.
    void interference()
    {
        QFETCH(Interference, what);
        static const QByteArray content = [] {
            QByteArray data(24 << 20, '\0');
            for (qsizetype i = 0; i < data.size(); ++i)
                data[i] = char('a' + (i * 7 + i / 251) % 23);
            return placed(data, data.size() - 10, "NEEDLE!");
        }();
        static const QByteArray path = files.make("large", content);
        const qint64 needleAt = content.size() - 10;
        QCOMPARE(content.indexOf("NEEDLE!"), needleAt);

        ViewerWindow *other
            = testsupport::openAndActivate(form, files.make("other", placed(dots(1000), 500, "NEEDLE!")));
        ViewerWindow *w = testsupport::openAndActivate(form, path);
        QPointer<ViewerWindow> watched(w);
        QPointer<ViewerWindow> otherWatched(other);
        form->setLastSearchText("NEEDLE!");
        MessageCatcher catcher;

        // Acts once the search has walked a hundred blocks.
        bool acted = false;
        qint64 blockAtAction = -1;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!watched || !watched->isSearching() || watched->reader()->blockIndex() < 100)
                return;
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
                answerSearch(QStringLiteral("NOWHERE"), Finish::Enter);
                testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
                break;
            case Interference::SearchOtherWindow:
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
        poll.start();
        testsupport::press(form, Qt::Key_F3);
        poll.stop();
        QVERIFY2(acted, "the search ended before the timer could act");

        QStringList expected;
        qint64 block = -1; // where the window ends, if it stays
        switch (what) {
        case Interference::PageUp:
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
            expected = { found(needleAt) };
            block = needleAt / 384;
            break;
        case Interference::FindOther:
            expected = { NotFound };
            block = content.size() / 384;
            break;
        case Interference::SearchOtherWindow:
            expected = { found(500), found(needleAt) };
            block = needleAt / 384;
            break;
        case Interference::CloseWindow:
        case Interference::CloseAll:
            break;
        }
        QCOMPARE(catcher.messages(), expected);

        if (block < 0) {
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
                QCOMPARE(what, Interference::SwitchView);
                QCOMPARE(w->textPage()->text(), QString::fromLatin1(content.mid(block * 384, 384)));
            } else {
                QCOMPARE(testsupport::shownBytes(w), content.mid(block * 384, 384));
            }
            if (form->activeViewer() == w)
                QCOMPARE(form->panelText(2), QString::number(block * 384));
        }
        QVERIFY(!form->controls().stopSearch->isEnabled());
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
