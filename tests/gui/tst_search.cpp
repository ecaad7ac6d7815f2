// Find (Ctrl+F) and Find Again (F3): the search dialog, what the search
// reports and where it leaves the window.

#include "SearchTest.h"

#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using testsupport::Finish;
using testsupport::MessageCatcher;

// Qt's test tables keep each cell as a QMetaType value, so the encoding column in results_data()
// and its QFETCH in results() rely on this declaration.
Q_DECLARE_METATYPE(TextEncoding)

class TestSearch : public SearchTest {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::initApplication(); }

    // QTest runs init() and cleanup() around each data row, so each row starts with a fresh main
    // window. findAgainFirst() depends on that: it requires the last search text to be empty at
    // the start.
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    // Each row gives a file, the block to start from, the text typed, the exact message and the
    // block the window must end on. A block is 384 bytes, so an offset lies in block offset / 384,
    // and a failed search must end on block size / 384.
    void results_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("startBlock");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("endBlock");
        QTest::addColumn<TextEncoding>("encoding");

        // The 2000 bytes fill blocks 0 to 5, the last one starting at 1920. Offset 1000 lies in
        // block 2, which covers 768 to 1151.
        const QByteArray file2000 = placed(dots(2000), 1000, "needle");
        QTest::newRow("offset 1000 from block 0")
            << file2000 << qint64(0) << "needle" << found(1000) << qint64(2) << TextEncoding::Latin1;
        // Block 2 starts at 2 * 384 = 768, so its first byte must count as part of the search,
        // while the match at 100 lies before it and must be ignored.
        QTest::newRow("match at byte 0 of the current block")
            << placed(placed(dots(2000), 100, "needle"), 768, "needle") << qint64(2) << "needle" << found(768)
            << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("lowest index wins") << placed(placed(dots(2000), 50, "ab"), 10, "ab") << qint64(0) << "ab"
                                           << found(10) << qint64(0) << TextEncoding::Latin1;
        // The text covers 382 to 385: two bytes at the end of block 0 and two at the start of
        // block 1. The window must stay on block 0, which holds the first byte.
        QTest::newRow("across a block boundary") << placed(dots(2000), 382, "WXYZ") << qint64(0) << "WXYZ" << found(382)
                                                 << qint64(0) << TextEncoding::Latin1;
        // The same file from block 1: the search starts at 384 and meets only "YZ", so it must not
        // look back across the boundary for the beginning.
        QTest::newRow("begun before the current block")
            << placed(dots(2000), 382, "WXYZ") << qint64(1) << "WXYZ" << NotFound << qint64(5) << TextEncoding::Latin1;
        QTest::newRow("in the last, partial block") << placed(dots(1000), 990, "end!") << qint64(0) << "end!"
                                                    << found(990) << qint64(2) << TextEncoding::Latin1;
        // 996 + 4 = 1000, so the match uses up the file exactly; a bound that is one too small
        // would miss it.
        QTest::newRow("ending at the last byte") << placed(dots(1000), 996, "last") << qint64(0) << "last" << found(996)
                                                 << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("from the last block") << placed(dots(1000), 800, "needle") << qint64(2) << "needle" << found(800)
                                             << qint64(2) << TextEncoding::Latin1;
        // The text exists at 100, but the search starts at 768 and must not wrap round to the top
        // of the file.
        QTest::newRow("nothing in the last block") << placed(dots(1000), 100, "needle") << qint64(2) << "needle"
                                                   << NotFound << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("not found ends on the last block")
            << dots(2000) << qint64(0) << "needle" << NotFound << qint64(5) << TextEncoding::Latin1;
        QTest::newRow("empty file") << QByteArray() << qint64(0) << "needle" << NotFound << qint64(0)
                                    << TextEncoding::Latin1;
        // 768 / 384 = 2, so the window ends on a block that starts exactly at the end of the file
        // and holds no bytes.
        QTest::newRow("size a multiple of the block")
            << dots(768) << qint64(0) << "needle" << NotFound << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("abc does not find ABC")
            << placed(dots(1000), 10, "ABC") << qint64(0) << "abc" << NotFound << qint64(2) << TextEncoding::Latin1;
        // An empty text counts as not found, rather than as a match at the starting offset, and
        // the window still goes to the last block.
        QTest::newRow("empty text") << file2000 << qint64(0) << "" << NotFound << qint64(5) << TextEncoding::Latin1;

        QByteArray longText;
        // 500 bytes placed at 300 reach up to 799, so this match touches blocks 0, 1 and 2.
        // Joining just two neighbouring blocks would not be enough to find it.
        for (int i = 0; i < 500; ++i)
            longText += char('a' + i % 26);
        QTest::newRow("text longer than a block")
            << placed(dots(2000), 300, longText) << qint64(0) << QString::fromLatin1(longText) << found(300)
            << qint64(0) << TextEncoding::Latin1;

        // The "a b" at 100 stands between dots and only the one at 900 has spaces around it. Were
        // the typed text trimmed, the first row below would report 100 instead of 900.
        const QByteArray spaced = placed(placed(dots(2000), 100, "a b"), 900, " a b ");
        QTest::newRow("spaces are part of the text")
            << spaced << qint64(0) << " a b " << found(900) << qint64(2) << TextEncoding::Latin1;
        QTest::newRow("inner space only")
            << spaced << qint64(0) << "a b" << found(100) << qint64(0) << TextEncoding::Latin1;

        // A typed text is searched as the bytes the window's encoding
        // writes it in (the rows above are ASCII, the same in both).
        const QByteArray accents = placed(placed(dots(2000), 200, "caf\xc3\xa9"), 500, "caf\xe9");
        // The file holds the word twice, in UTF-8 at 200 and in Latin-1 at 500. The same typed
        // text must find a different one in each window, which shows that the encoding decides the
        // bytes.
        QTest::newRow("latin-1 character, Latin-1 window")
            << accents << qint64(0) << QStringLiteral("caf\u00e9") << found(500) << qint64(1) << TextEncoding::Latin1;
        QTest::newRow("latin-1 character, UTF-8 window")
            << accents << qint64(0) << QStringLiteral("caf\u00e9") << found(200) << qint64(0) << TextEncoding::Utf8;
        // U+20AC has no Latin-1 form; in UTF-8 it is the three bytes E2 82 AC, placed here at 600,
        // in block 1.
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
        // The encoding and the starting block have to be set before find(), since the first
        // decides which bytes are looked for and the second where the search begins.
        w->setEncoding(encoding);
        QVERIFY(w->goToBlock(startBlock));
        MessageCatcher catcher;
        // The beep counter is compared with this earlier reading, so only beeps made during the
        // search count.
        const int beeps = testsupport::desktop().beeps();

        find(typed);
        QCOMPARE(catcher.messages(), QStringList { message });
        QCOMPARE(catcher.captions(), QStringList { QStringLiteral("Pagra") });
        QCOMPARE(testsupport::desktop().beeps(), beeps);
        verifyOnBlock(w, content, endBlock);
        // Nothing waits here, so the test also requires the search to be over by the time find()
        // returns.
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
        // After the first match the window is on block 2, which starts at 768, so the second
        // search passes over 1000 again and gives the same answer.
        QCOMPARE(catcher.messages(), (QStringList { found(1000), found(1000) }));
        verifyOnBlock(w, content, 2);

        // Page Down moves to block 3, starting at 1152. The match at 1000 is now behind the
        // window, so the next F3 finds nothing and ends on block 5.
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
        // The first search left the window on block 2. Going back to block 0 makes a wrongly
        // started search for "zzz" visible, as it would move the window.
        w->goToBlock(0);

        find(QStringLiteral("zzz"), finish);
        QCOMPARE(catcher.messages().size(), 1);
        QCOMPARE(form->lastSearchText(), QByteArray("needle"));
        QCOMPARE(w->reader()->blockIndex(), qint64(0));

        // This shows that the kept text is really used: F3 must find "needle" again, not "zzz".
        testsupport::press(form, Qt::Key_F3);
        QCOMPARE(catcher.messages(), (QStringList { found(1000), found(1000) }));
    }

    // "Acept" with the field empty stores the empty text and searches for it.
    void emptyField()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("empty", placed(dots(1000), 10, "x")));
        // "x" does occur in the file, at 10. If the dialog left this earlier text in place, the
        // search would report that offset instead of finding nothing.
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
        // The match must neither switch the window back nor leave a hex page behind: the text page
        // shows block 2, bytes 768 to 1151, and the panel its starting offset.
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
        // Queued before the keys are pressed, this runs once events are handled. If a key did open
        // a modal dialog, its own event loop would run the timer, which closes the dialog so that
        // the test cannot hang.
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialogSeen = true;
                modal->close();
            }
            checked = true;
        });
        // The two key presses must leave the counter unchanged because the actions are disabled;
        // the direct calls to find() and findAgain() then add one beep each.
        const int beeps = testsupport::desktop().beeps();
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        testsupport::press(form, Qt::Key_F3);
        QCOMPARE(testsupport::desktop().beeps(), beeps);
        form->find();
        QCOMPARE(testsupport::desktop().beeps(), beeps + 1);
        form->findAgain();
        QCOMPARE(testsupport::desktop().beeps(), beeps + 2);
        // With no dialog open the timer may not have fired yet. Waiting for it gives dialogSeen a
        // meaning: false then says that it looked and found none.
        QTRY_VERIFY(checked);
        QVERIFY(!dialogSeen);
        QVERIFY(catcher.messages().isEmpty());
    }

    // A window without a file: the dialog comes, the search does nothing.
    void windowWithoutFile()
    {
        // files.path() only names a file here and none is made, so a viewer window opens but has
        // no reader.
        ViewerWindow *w = testsupport::openAndActivate(form, files.path("missing"));
        QVERIFY(w && !w->reader());
        MessageCatcher catcher;
        find(QStringLiteral("abc"));
        // The text is stored even though there is nothing to search, so the F3 that follows has a
        // text and must still stay silent.
        QCOMPARE(form->lastSearchText(), QByteArray("abc"));
        testsupport::press(form, Qt::Key_F3);
        QVERIFY(catcher.messages().isEmpty());
    }

    // The dialog is built directly and never run, so its texts can be read without a modal loop.
    // They are compared letter for letter, so any change of wording in the dialog must be repeated
    // here.
    void dialogTexts()
    {
        SearchDialog dialog(testsupport::desktop(), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Search"));
        QCOMPARE(dialog.label()->text(), QStringLiteral("Please enter string to look for:"));
        QCOMPARE(dialog.acceptButton()->text(), QStringLiteral("Acept"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    }
};

// This supplies main(), which runs the private slots as tests. The moc include below is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
