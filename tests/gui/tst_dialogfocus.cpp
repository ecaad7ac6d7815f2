// After a dialog of the main window closes, the main window has the keyboard
// again, with no window manager to hand it back: the next key pages, and
// Esc stops a search that the dialog started.

#include "TestSupport.h"
#include "MainWindow.h"
#include "ViewerWindow.h"
#include "BlockReader.h"
#include "FaultyMount.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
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
        testsupport::keyClick(focus, Qt::Key_PageDown);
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
        QVERIFY(testsupport::settle(form)); // the search's message, answered too
        QVERIFY(!QApplication::activeModalWidget());
        checkKeysReachTheMainWindow();
    }

    // Find starts a search once its dialog has closed: the Esc typed during
    // the search reaches the main window and stops it. The search is held in
    // a read of the disk until then, however fast the machine.
    void escapeStopsTheSearchAfterFind()
    {
        const QString folder = QFile::decodeName(files.path("served"));
        QVERIFY(QDir().mkpath(folder));
        files.make("served/zeros", QByteArray(4 << 20, '\0'));
        const QByteArray hold = files.path("hold");
        FaultyMount mount(folder, { "--hold", "zeros=" + QFile::decodeName(hold) });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *v = testsupport::openAndActivate(form, mount.path("zeros"));
        testsupport::activate(form);
        QPointer<ViewerWindow> watched(v);
        QVERIFY(QFile(QFile::decodeName(hold)).open(QIODevice::WriteOnly)); // reads wait from now on
        const testsupport::RealMessages realBoxes;
        MessageCatcher catcher;
        testsupport::onNextModal([](QWidget *dialog) {
            QTest::keyClicks(dialog->focusWidget(), QStringLiteral("needle"));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        form->controls().find->trigger();
        QVERIFY(watched && watched->isSearching());
        // The activation comes back as an event once the dialog has gone.
        QTRY_VERIFY(QApplication::activeWindow() == form && QApplication::focusWidget()
                    && QApplication::focusWidget()->window() == form);
        QVERIFY(watched->isSearching());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!watched->isSearching());
        QFile::remove(QFile::decodeName(hold));
        QVERIFY(testsupport::settle(watched));
        QCOMPARE(catcher.messages(), QStringList());
        QCOMPARE(watched->reader()->blockIndex(), 0);
    }
};

QTEST_MAIN(DialogFocusTest)
#include "tst_dialogfocus.moc"
