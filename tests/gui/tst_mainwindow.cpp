// The main window over its viewer windows: opening and closing files keeps
// the file list, the tabs, the status bar and the commands in step with the
// windows; the program starts with or without names.

#include "MainWindowTest.h"

#include "AboutBox.h"
#include "MainWindow.h"
#include "Platform.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

// Answers the About box as it shows, and remembers whether the main window
// was on screen then.
class AboutWatcher : public QObject {
public:
    AboutWatcher() { QApplication::instance()->installEventFilter(this); }
    ~AboutWatcher() override { QApplication::instance()->removeEventFilter(this); }
    int shown = 0;
    bool mainWindowVisible = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<AboutBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            ++shown;
            mainWindowVisible = box->parentWidget() && box->parentWidget()->isVisible();
            QMetaObject::invokeMethod(box->okButton(), &QPushButton::click, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

class TestMainWindow : public MainWindowTest {
    Q_OBJECT

private slots:

    // Open three files (one twice, one missing), choose entries in both
    // controls, close one, close all: the two controls stay in step with
    // the viewer windows, and the status bar with the active one.
    void openChooseAndClose()
    {
        checkLists({});
        checkStatus(QString(), QString(), QString());

        openWithDialog(a);
        QCOMPARE(form->viewerCount(), 1);
        ViewerWindow *first = form->activeViewer();
        QVERIFY(first && first->reader());
        QCOMPARE(QByteArray::fromStdString(first->reader()->fileName()), a);
        QCOMPARE(first->caption(), a);
        checkLists({"a.bin"});
        checkStatus(QString::fromUtf8(a), "0", "1000");

        openWithDialog(b, true);
        ViewerWindow *second = form->activeViewer();
        QVERIFY(second != first);
        checkLists({"b.bin", "a.bin"});
        checkStatus(QString::fromUtf8(b), "0", "500");

        openWithDialog(a);
        ViewerWindow *third = form->activeViewer();
        checkLists({"a.bin", "b.bin", "a.bin"});
        QCOMPARE(windowNames(form), QByteArrayList({"a.bin", "b.bin", "a.bin"}));

        openWithDialog(files.path("missing.bin"));
        ViewerWindow *missing = form->activeViewer();
        QVERIFY(!missing->reader());
        QCOMPARE(missing->caption(), QByteArray("MDI Child"));
        QCOMPARE(missing->windowTitle(), QStringLiteral("MDI Child"));
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"});
        checkStatus(QString(), "0", "0");
        checkFileCommands(true);

        // Choose b.bin in the list: its window comes to the front, both
        // controls select it, the status bar follows; nothing is rebuilt.
        chooseInList(2);
        QCOMPARE(form->activeViewer(), second);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 2);
        checkStatus(QString::fromUtf8(b), "0", "500");
        testsupport::keyClick(form, Qt::Key_PageDown);
        checkStatus(QString::fromUtf8(b), "384", "500");
        testsupport::keyClick(form, Qt::Key_PageDown); // already at the last block
        checkStatus(QString::fromUtf8(b), "384", "500");

        // Click the second tab, a.bin: its own window comes to the front.
        clickTab(1);
        QCOMPARE(form->activeViewer(), third);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 1);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        // The other a.bin entry brings the other window of that name: the
        // entries stand for windows, not names.
        chooseInList(3);
        QCOMPARE(form->activeViewer(), first);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 3);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        // The missing file's tab.
        clickTab(0);
        QCOMPARE(form->activeViewer(), missing);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 0);
        checkStatus(QString(), "0", "0");
        QCOMPARE(windowNames(form), QByteArrayList({"MDI Child", "a.bin", "a.bin", "b.bin"}));

        // Close the second a.bin window: one a.bin entry goes; the window
        // focused before it becomes active and selects its own entry.
        clickTab(1);
        QCOMPARE(form->activeViewer(), third);
        QPointer<ViewerWindow> closed(third);
        form->controls().close->trigger();
        QTRY_VERIFY(!closed);
        QCOMPARE(form->viewerCount(), 3);
        QCOMPARE(form->activeViewer(), missing);
        checkLists({"MDI Child", "b.bin", "a.bin"}, 0);
        checkStatus(QString(), "0", "0");
        checkFileCommands(true);
        checkWindowCommands(true);

        clickTab(2);
        QCOMPARE(form->activeViewer(), first);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        // Close All: nothing left, every file command off, the lists empty.
        form->controls().closeAll->trigger();
        QTRY_COMPARE(form->mdiArea()->subWindowList().size(), 0);
        QCOMPARE(form->viewerCount(), 0);
        checkLists({});
        checkFileCommands(false);
        checkWindowCommands(false);
        checkStatus(QString(), QString(), QString());
        QCOMPARE(form->fileList()->currentText(), QString());
    }

    // Closing one of two windows leaves the commands on; closing the last
    // one switches them off and empties the lists and the file panels.
    void closingTheLastWindow()
    {
        checkFileCommands(false);
        checkWindowCommands(false);
        const int beeps = testsupport::desktop().beeps();
        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier); // enabled, does nothing
        testsupport::keyClick(form, Qt::Key_PageDown);
        QCOMPARE(testsupport::desktop().beeps(), beeps);
        QCOMPARE(form->viewerCount(), 0);

        ViewerWindow *wa = testsupport::openSettled(form, a);
        QPointer<ViewerWindow> wb = testsupport::openSettled(form, b);
        checkFileCommands(true);
        checkWindowCommands(true);
        form->controls().close->trigger();
        QTRY_VERIFY(!wb);
        QCOMPARE(form->activeViewer(), wa);
        checkFileCommands(true);
        checkLists({"a.bin"});
        checkStatus(QString::fromUtf8(a), "0", "1000");

        testsupport::keyClick(form, Qt::Key_PageDown);
        checkStatus(QString::fromUtf8(a), "384", "1000");
        QPointer<ViewerWindow> last(wa);
        form->controls().close->trigger();
        QTRY_VERIFY(!last);
        checkFileCommands(false);
        checkWindowCommands(false);
        checkLists({});
        checkStatus(QString(), QString(), QString());

        // And on again with the next file.
        openWithDialog(c);
        checkFileCommands(true);
        checkLists({"c.bin"});
        checkStatus(QString::fromUtf8(c), "0", "2000");
    }

    // Names that differ only in case are different entries.
    void namesCompareCaseSensitively()
    {
        const QByteArray upper = files.make("Same.bin", "upper");
        const QByteArray lower = files.make("same.bin", "lower case");
        ViewerWindow *u = testsupport::openSettled(form, upper);
        ViewerWindow *l = testsupport::openSettled(form, lower);
        checkLists({"same.bin", "Same.bin"});
        clickTab(1);
        QCOMPARE(form->activeViewer(), u);
        QCOMPARE(form->fileList()->currentIndex(), 1);
        clickTab(0);
        QCOMPARE(form->activeViewer(), l);
        QCOMPARE(form->fileList()->currentIndex(), 0);
        checkStatus(QString::fromUtf8(lower), "0", "10");

        // A name typed into the list's text field matches only in its case.
        form->fileList()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->fileList()));
        form->fileList()->lineEdit()->selectAll();
        QTest::keyClicks(form->fileList(), QStringLiteral("SAME.BIN"));
        QCOMPARE(form->fileList()->currentText(), QStringLiteral("SAME.BIN"));
        testsupport::keyClick(form->fileList(), Qt::Key_Return);
        form->fileTabs()->setFocus(); // leaving the field ends the editing
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->fileTabs()));
        QCOMPARE(form->activeViewer(), l);
        QCOMPARE(form->fileList()->currentIndex(), 0);

        QPointer<ViewerWindow> gone(l);
        form->controls().close->trigger();
        QTRY_VERIFY(!gone);
        QCOMPARE(listNames(form), QByteArrayList{"Same.bin"});
        QCOMPARE(tabNames(form), QByteArrayList{"Same.bin"});
    }

    // A double click in the list's text field with no entry selected finds
    // no window of the empty name, so both lists are rebuilt from the
    // windows (from the event loop) and the status bar is refreshed.
    void doubleClickWithNothingSelectedRebuilds()
    {
        ViewerWindow *wa = testsupport::openSettled(form, a);
        testsupport::openSettled(form, b);
        checkLists({"b.bin", "a.bin"});
        clickTab(1); // a.bin to the front; the lists keep their order
        QCOMPARE(form->activeViewer(), wa);
        checkLists({"b.bin", "a.bin"}, 1);
        form->statusPanels()->setPanelText(1, QStringLiteral("stale"));

        form->fileList()->setCurrentIndex(-1);
        QCOMPARE(form->fileList()->currentIndex(), -1);
        QTest::mouseDClick(form->fileList()->lineEdit(), Qt::LeftButton);
        QCOMPARE(form->activeViewer(), wa);
        // The rebuild is queued: the choice is answered inside the list.
        QTRY_COMPARE(listNames(form), QByteArrayList({"a.bin", "b.bin"}));
        QCOMPARE(tabNames(form), QByteArrayList({"a.bin", "b.bin"}));
        QCOMPARE(form->fileList()->currentIndex(), 0);
        checkStatus(QString::fromUtf8(a), "0", "1000");
    }

    // A file opened right behind Close All (as a drop does) stays open, and
    // the commands on it stay on.
    void closeAllKeepsAWindowOpenedMeanwhile()
    {
        testsupport::openAndActivate(form, a);
        testsupport::openAndActivate(form, b);
        QPointer<ViewerWindow> opened;
        QTimer::singleShot(0, form, [&] { opened = testsupport::openSettled(form, a); });
        form->controls().closeAll->trigger();
        QTRY_VERIFY(opened);
        QTRY_COMPARE(form->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(form->activeViewer(), opened.data());
        checkFileCommands(true);
        checkWindowCommands(true);
        checkLists({"a.bin"});
        checkStatus(QString::fromUtf8(a), "0", "1000");
    }

    // With names on the command line: no About box, the file commands on
    // before the main window shows, one window per name in order once it
    // shows, the last one active.
    void startUpWithNames()
    {
        delete form;
        form = nullptr;
        AboutWatcher about;
        form = new MainWindow(testsupport::desktop());
        form->startWith({a.toStdString(), files.path("nowhere").toStdString(), b.toStdString(), a.toStdString()});
        QCOMPARE(about.shown, 0);
        QCOMPARE(form->viewerCount(), 0);
        QVERIFY(form->controls().find->isEnabled());
        QVERIFY(form->fileList()->isEnabled());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(about.shown, 0);
        QTRY_COMPARE(form->pendingFileCount(), 0);
        QCOMPARE(form->viewerCount(), 4);
        QVERIFY(testsupport::settle(form));
        checkLists({"a.bin", "b.bin", "MDI Child", "a.bin"});
        const QList<QMdiSubWindow *> created = form->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(static_cast<ViewerWindow *>(created.at(0))->caption(), a);
        QCOMPARE(static_cast<ViewerWindow *>(created.at(1))->caption(), QByteArray("MDI Child"));
        QCOMPARE(static_cast<ViewerWindow *>(created.at(2))->caption(), b);
        QCOMPARE(form->activeViewer(), created.at(3));
        checkStatus(QString::fromUtf8(a), "0", "1000");
        checkFileCommands(true);

        // Showing the window again opens nothing more.
        form->hide();
        form->show();
        QCOMPARE(form->viewerCount(), 4);
    }

    // Without names: the About box first, before the main window shows,
    // then an empty main window with every file command off.
    void startUpWithoutNames()
    {
        delete form;
        form = nullptr;
        AboutWatcher about;
        form = new MainWindow(testsupport::desktop());
        form->startWith({});
        QCOMPARE(about.shown, 1);
        QVERIFY(!about.mainWindowVisible);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(about.shown, 1);
        QCOMPARE(form->viewerCount(), 0);
        checkFileCommands(false);
        checkWindowCommands(false);
        checkLists({});
        checkStatus(QString(), QString(), QString());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
