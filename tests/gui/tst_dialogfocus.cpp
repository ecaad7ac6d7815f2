// After a dialog of the main window closes, the main window has the keyboard
// again, with no window manager to hand it back: the next key pages, and
// Esc stops a search that the dialog started.

#include "TestSupport.h"
#include "MainWindow.h"
#include "ViewerWindow.h"
#include "BlockReader.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

using testsupport::Files;
using testsupport::MessageCatcher;

class DialogFocusTest : public QObject {
    Q_OBJECT
    Files files;
    MainWindow *form = nullptr;

    // The main window is active and a key typed now reaches it.
    void checkKeysReachTheMainWindow()
    {
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(form));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->window(), static_cast<QWidget *>(form));
        ViewerWindow *v = form->activeViewer();
        QVERIFY(v);
        const int64_t block = v->reader()->blockIndex();
        QTest::keyClick(focus, Qt::Key_PageDown);
        QCOMPARE(v->reader()->blockIndex(), block + 1);
    }

private slots:
    void initTestCase() { testsupport::initApplication(); }

    void init()
    {
        form = testsupport::newMainWindow();
        testsupport::activate(form);
        testsupport::openAndActivate(form, files.make("text", QByteArray(100000, 'a') + "needle" + QByteArray(100000, 'b')));
        testsupport::activate(form);
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void keysAfterDialog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("lastKey");
        QTest::newRow("go to, a position") << "goToAction" << "500" << int(Qt::Key_Return);
        QTest::newRow("go to, Esc") << "goToAction" << "" << int(Qt::Key_Escape);
        QTest::newRow("find, found") << "findAction" << "needle" << int(Qt::Key_Return);
        QTest::newRow("find, Esc") << "findAction" << "" << int(Qt::Key_Escape);
        QTest::newRow("open, Esc") << "openAction" << "" << int(Qt::Key_Escape);
    }

    void keysAfterDialog()
    {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(int, lastKey);
        auto *action = form->findChild<QAction *>(command);
        QVERIFY2(action, qPrintable(command));
        // The keyboard comes back after the message box too.
        const testsupport::RealMessages realBoxes;
        MessageCatcher catcher;
        bool answered = false;
        testsupport::onNextModal([&](QWidget *dialog) {
            QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClicks(target, typed);
            QTest::keyClick(target, Qt::Key(lastKey));
            answered = true;
        });
        action->trigger();
        QVERIFY(answered);
        QVERIFY(!QApplication::activeModalWidget());
        checkKeysReachTheMainWindow();
    }

    // Find starts a long search once its dialog has closed: the Esc typed
    // during the search reaches the main window and stops it. The file is
    // large enough that the search yields to events several times even on a
    // fast machine.
    void escapeStopsTheSearchAfterFind()
    {
        ViewerWindow *v = testsupport::openAndActivate(form, files.make("zeros", QByteArray(128 << 20, '\0')));
        testsupport::activate(form);
        QPointer<ViewerWindow> watched(v);
        const testsupport::RealMessages realBoxes;
        MessageCatcher catcher;
        testsupport::onNextModal([](QWidget *dialog) {
            QTest::keyClicks(dialog->focusWidget(), QStringLiteral("needle"));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        bool typed = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!watched || !watched->isSearching())
                return;
            // The activation comes back as an event, between two blocks.
            QWidget *focus = QApplication::focusWidget();
            if (QApplication::activeWindow() != form || !focus || focus->window() != form)
                return;
            poll.stop();
            typed = true;
            QTest::keyClick(focus, Qt::Key_Escape);
        });
        poll.start();
        form->controls().find->trigger();
        poll.stop();
        QVERIFY2(typed, "the main window never had the keyboard while the search ran");
        QVERIFY(watched);
        QVERIFY(!watched->isSearching());
        QCOMPARE(catcher.messages(), QStringList());
        QVERIFY(watched->reader()->blockIndex() < watched->reader()->lastBlock());
    }
};

QTEST_MAIN(DialogFocusTest)
#include "tst_dialogfocus.moc"
