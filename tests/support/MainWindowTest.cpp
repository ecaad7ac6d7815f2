#include "MainWindowTest.h"

#include "MainWindow.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

QByteArrayList MainWindowTest::listNames(const MainWindow *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->fileList()->count(); ++i)
        names.append(form->fileList()->itemData(i).toByteArray());
    return names;
}

QByteArrayList MainWindowTest::tabNames(const MainWindow *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->fileTabs()->count(); ++i)
        names.append(form->fileTabs()->tabData(i).toByteArray());
    return names;
}

// Entry names of the viewer windows, most recently focused first.
QByteArrayList MainWindowTest::windowNames(const MainWindow *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->viewerCount(); ++i)
        names.append(platform::ExtractFileName(form->viewer(i)->caption()));
    return names;
}

// Opens name through the Open dialog, with Ctrl+O or Ctrl+F3.
void MainWindowTest::openWithDialog(const QByteArray &name, bool f3)
{
    bool answered = false;
    testsupport::onNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        dialog->selectFile(QFile::decodeName(name));
        QMetaObject::invokeMethod(dialog, "accept");
        answered = true;
    });
    QTest::keyClick(form, f3 ? Qt::Key_F3 : Qt::Key_O, Qt::ControlModifier);
    QVERIFY(answered);
    reactivate();
    // The new window's reader opens the file and brings its first block.
    QVERIFY(testsupport::settle(form));
}

// The offscreen platform has no window manager to give the activation
// back to the main window when a dialog or a popup closes.
void MainWindowTest::reactivate()
{
    if (QApplication::activeWindow() != form) {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    // A closed popup can stay the active window: the platform's focus
    // window never changed, so no event puts the main window back.
    if (QApplication::activeWindow() != form)
        QApplication::setActiveWindow(form);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(form));
}

// Both controls hold expected, in order, with the entry at selected chosen.
void MainWindowTest::checkLists(const QByteArrayList &expected, int selected)
{
    QCOMPARE(listNames(form), expected);
    QCOMPARE(tabNames(form), expected);
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(form->fileList()->itemText(i), platform::DisplayName(expected.at(i)));
        QCOMPARE(form->fileTabs()->tabText(i), platform::DisplayName(expected.at(i)));
    }
    QCOMPARE(form->fileList()->currentIndex(), expected.isEmpty() ? -1 : selected);
    QCOMPARE(form->fileTabs()->currentIndex(), expected.isEmpty() ? -1 : selected);
    if (expected.isEmpty())
        QCOMPARE(form->fileList()->currentText(), QString());
}

void MainWindowTest::checkStatus(const QString &name, const QString &offset, const QString &size)
{
    QCOMPARE(form->panelText(1), name);
    QCOMPARE(form->panelText(2), offset);
    QCOMPARE(form->panelText(3), size);
}

// The file commands and the controls that follow them.
void MainWindowTest::checkFileCommands(bool on)
{
    for (QAction *action : { form->controls().find, form->controls().findAgain, form->controls().pageUp,
             form->controls().pageDown, form->controls().goTo, form->controls().closeAll })
        QVERIFY2(action->isEnabled() == on, qPrintable(action->objectName()));
    for (QWidget *w : std::initializer_list<QWidget *> { form->controls().pageDownButton, form->controls().pageUpButton,
             form->controls().goToButton, form->controls().toggleViewButton, form->controls().findButton,
             form->fileList(), form->fileTabs() })
        QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
    QVERIFY(form->controls().toggleView->isEnabled());
    QVERIFY(form->controls().open->isEnabled());
    QVERIFY(form->controls().about->isEnabled());
    QVERIFY(form->controls().exit->isEnabled());
}

void MainWindowTest::checkWindowCommands(bool on)
{
    for (QAction *action : { form->controls().cascade, form->controls().tileHorizontal, form->controls().tileVertical,
             form->controls().minimizeAll, form->controls().arrangeAll, form->controls().close })
        QVERIFY2(action->isEnabled() == on, qPrintable(action->objectName()));
    for (QWidget *w : std::initializer_list<QWidget *> { form->controls().cascadeButton,
             form->controls().tileHorizontalButton, form->controls().tileVerticalButton })
        QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
}

void MainWindowTest::clickTab(int i)
{
    QTest::mouseClick(form->fileTabs(), Qt::LeftButton, {}, form->fileTabs()->tabRect(i).center());
}

// Chooses item i of the file list in its open list, as the user does.
void MainWindowTest::chooseInList(int i)
{
    form->fileList()->showPopup();
    QAbstractItemView *view = form->fileList()->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(i, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
    reactivate();
}

// Opens a menu of the menu bar by clicking its title.
void MainWindowTest::openMenu(QMenu *menu)
{
    QMenuBar *bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY2(menu->isVisible(), qPrintable(menu->objectName()));
}

void MainWindowTest::closeMenu(QMenu *menu)
{
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    if (form->menuBar()->activeAction())
        QTest::keyClick(form->menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!form->menuBar()->activeAction());
    reactivate();
}

// The application as the program sets it up, and the files above.
void MainWindowTest::initTestCase()
{
    testsupport::initApplication();
    a = files.pattern("a.bin", 1000);
    b = files.pattern("b.bin", 500);
    c = files.pattern("c.bin", 2000);
    QByteArray lines;
    for (int i = 0; lines.size() < 2000; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    text = files.make("lines.txt", lines);
}

// A main window as the program builds it, active.
void MainWindowTest::init()
{
    form = testsupport::newMainWindow();
    QVERIFY(form);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void MainWindowTest::cleanup()
{
    delete form;
    form = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
