// The main window, driven as a user drives it: the Open dialog, the file
// list and the tabs, paging keys, the status bar, hints, menus and the
// Window menu's commands; and start-up with and without names.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "PageViews.h"
#include "StatusPanels.h"
#include "AboutBox.h"
#include "Platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testsupport::Files;

namespace {

QByteArrayList listNames(const MainWindow *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->fileList()->count(); ++i)
        names.append(form->fileList()->itemData(i).toByteArray());
    return names;
}

QByteArrayList tabNames(const MainWindow *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->fileTabs()->count(); ++i)
        names.append(form->fileTabs()->tabData(i).toByteArray());
    return names;
}

// Entry names of the viewer windows, most recently focused first.
QByteArrayList windowNames(const MainWindow *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->viewerCount(); ++i)
        names.append(platform::ExtractFileName(form->viewer(i)->caption()));
    return names;
}

// Watches for the About box while it lives and answers it.
class AboutWatcher {
public:
    AboutWatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<AboutBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                ++shown;
                mainWindowVisible = box->parentWidget() && box->parentWidget()->isVisible();
                box->okButton()->click();
            }
        });
        m_timer.start();
    }
    int shown = 0;
    bool mainWindowVisible = false;

private:
    QTimer m_timer;
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    Files files;
    QByteArray a, b, c, text;
    MainWindow *form = nullptr;

    // Opens name through the Open dialog, with Ctrl+O or Ctrl+F3.
    void openWithDialog(const QByteArray &name, bool f3 = false)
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
    }

    // The offscreen platform has no window manager to give the activation
    // back to the main window when a dialog or a popup closes.
    void reactivate()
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
    void checkLists(const QByteArrayList &expected, int selected = 0)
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

    void checkStatus(const QString &name, const QString &offset, const QString &size)
    {
        QCOMPARE(form->panelText(1), name);
        QCOMPARE(form->panelText(2), offset);
        QCOMPARE(form->panelText(3), size);
    }

    // The file commands and the controls that follow them.
    void checkFileCommands(bool on)
    {
        for (QAction *action : {form->controls().find, form->controls().findAgain, form->controls().pageUp, form->controls().pageDown, form->controls().goTo,
                                form->controls().closeAll})
            QVERIFY2(action->isEnabled() == on, qPrintable(action->objectName()));
        for (QWidget *w : std::initializer_list<QWidget *>{form->controls().pageDownButton, form->controls().pageUpButton, form->controls().goToButton,
                                                           form->controls().toggleViewButton, form->controls().findButton, form->fileList(),
                                                           form->fileTabs()})
            QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
        QVERIFY(form->controls().toggleView->isEnabled());
        QVERIFY(form->controls().open->isEnabled());
        QVERIFY(form->controls().about->isEnabled());
        QVERIFY(form->controls().exit->isEnabled());
    }

    void checkWindowCommands(bool on)
    {
        for (QAction *action : {form->controls().cascade, form->controls().tileHorizontal, form->controls().tileVertical,
                                form->controls().minimizeAll, form->controls().arrangeAll, form->controls().close})
            QVERIFY2(action->isEnabled() == on, qPrintable(action->objectName()));
        for (QWidget *w : std::initializer_list<QWidget *>{form->controls().cascadeButton, form->controls().tileHorizontalButton, form->controls().tileVerticalButton})
            QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
    }

    void clickTab(int i)
    {
        QTest::mouseClick(form->fileTabs(), Qt::LeftButton, {}, form->fileTabs()->tabRect(i).center());
    }

    // Chooses item i of the file list in its open list, as the user does.
    void chooseInList(int i)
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
    void openMenu(QMenu *menu)
    {
        QMenuBar *bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY2(menu->isVisible(), qPrintable(menu->objectName()));
    }

    void closeMenu(QMenu *menu)
    {
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        if (form->menuBar()->activeAction())
            QTest::keyClick(form->menuBar(), Qt::Key_Escape);
        QTRY_VERIFY(!form->menuBar()->activeAction());
        reactivate();
    }

private slots:
    void initTestCase()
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

    void init()
    {
        form = testsupport::newMainWindow();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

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
        QTest::keyClick(form, Qt::Key_PageDown);
        checkStatus(QString::fromUtf8(b), "384", "500");
        QTest::keyClick(form, Qt::Key_PageDown); // already at the last block
        checkStatus(QString::fromUtf8(b), "384", "500");

        // Click the second tab, a.bin: of the two windows of that name the
        // one focused most recently comes to the front.
        clickTab(1);
        QCOMPARE(form->activeViewer(), third);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 1);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        // The other a.bin entry brings the same window and selects the first
        // entry of that name.
        chooseInList(3);
        QCOMPARE(form->activeViewer(), third);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 1);

        // The missing file's tab.
        clickTab(0);
        QCOMPARE(form->activeViewer(), missing);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 0);
        checkStatus(QString(), "0", "0");
        QCOMPARE(windowNames(form), QByteArrayList({"MDI Child", "a.bin", "b.bin", "a.bin"}));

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
        const int beeps = platform::BeepCount();
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier); // enabled, does nothing
        QTest::keyClick(form, Qt::Key_PageDown);
        QCOMPARE(platform::BeepCount(), beeps);
        QCOMPARE(form->viewerCount(), 0);

        ViewerWindow *wa = form->openFile(a);
        QPointer<ViewerWindow> wb = form->openFile(b);
        checkFileCommands(true);
        checkWindowCommands(true);
        form->controls().close->trigger();
        QTRY_VERIFY(!wb);
        QCOMPARE(form->activeViewer(), wa);
        checkFileCommands(true);
        checkLists({"a.bin"});
        checkStatus(QString::fromUtf8(a), "0", "1000");

        QTest::keyClick(form, Qt::Key_PageDown);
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
        ViewerWindow *u = form->openFile(upper);
        ViewerWindow *l = form->openFile(lower);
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
        QTest::keyClick(form->fileList(), Qt::Key_Return);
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
    // windows and the status bar is refreshed.
    void doubleClickWithNothingSelectedRebuilds()
    {
        ViewerWindow *wa = form->openFile(a);
        form->openFile(b);
        checkLists({"b.bin", "a.bin"});
        clickTab(1); // a.bin to the front; the lists keep their order
        QCOMPARE(form->activeViewer(), wa);
        checkLists({"b.bin", "a.bin"}, 1);
        form->statusPanels()->setPanelText(1, QStringLiteral("stale"));

        form->fileList()->setCurrentIndex(-1);
        QCOMPARE(form->fileList()->currentIndex(), -1);
        QTest::mouseDClick(form->fileList()->lineEdit(), Qt::LeftButton);
        QCOMPARE(form->activeViewer(), wa);
        QCOMPARE(listNames(form), QByteArrayList({"a.bin", "b.bin"}));
        QCOMPARE(tabNames(form), QByteArrayList({"a.bin", "b.bin"}));
        QCOMPARE(form->fileList()->currentIndex(), 0);
        checkStatus(QString::fromUtf8(a), "0", "1000");
    }

    void pagingKeysWhateverHasTheFocus_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("text view") << "text view";
        QTest::newRow("file list") << "file list";
        QTest::newRow("tabs") << "tabs";
    }

    // Page Up and Page Down belong to the main window: they page the block
    // even while the text view, the file list or the tabs have the focus,
    // and the focused control does not act on them (no scrolling, no other
    // file chosen).
    void pagingKeysWhateverHasTheFocus()
    {
        QFETCH(QString, focus);
        form->openFile(a);
        openWithDialog(text);
        ViewerWindow *v = form->activeViewer();
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(v->isTextMode());
        QVERIFY(v->textPage());
        QWidget *target = focus == "tabs" ? static_cast<QWidget *>(form->fileTabs())
            : focus == "file list"        ? static_cast<QWidget *>(form->fileList())
                                          : static_cast<QWidget *>(v->textPage());
        target->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == target || QApplication::focusWidget() == target->focusProxy());
        QWidget *focused = QApplication::focusWidget();
        const QString block0 = v->textPage()->text();

        QTest::keyClick(focused, Qt::Key_PageDown);
        QCOMPARE(v->reader()->blockIndex(), 1);
        checkStatus(QString::fromUtf8(text), "384", QString::number(v->reader()->fileSize()));
        QVERIFY(v->textPage()->text() != block0);
        QCOMPARE(v->textPage()->verticalScrollBar()->value(), 0);
        QTest::keyClick(focused, Qt::Key_PageDown);
        QCOMPARE(v->reader()->blockIndex(), 2);
        QTest::keyClick(focused, Qt::Key_PageUp);
        QCOMPARE(v->reader()->blockIndex(), 1);
        checkStatus(QString::fromUtf8(text), "384", QString::number(v->reader()->fileSize()));
        QTest::keyClick(focused, Qt::Key_PageUp);
        QTest::keyClick(focused, Qt::Key_PageUp); // refused at block 0
        QCOMPARE(v->reader()->blockIndex(), 0);
        QCOMPARE(v->textPage()->text(), block0);
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(form->activeViewer(), v);
        checkLists({"lines.txt", "a.bin"});
    }

    // Copy follows the text view's selection; the hex view has no text
    // control, so copying is off there.
    void copyFollowsTheSelection()
    {
        openWithDialog(text);
        ViewerWindow *v = form->activeViewer();
        QVERIFY(!form->controls().copy->isEnabled());
        QVERIFY(!form->controls().copyButton->isEnabled());
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        v->textPage()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->textPage()));
        QVERIFY(!form->controls().copy->isEnabled());
        QTextCursor cursor = v->textPage()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        v->textPage()->setTextCursor(cursor);
        QVERIFY(form->controls().copy->isEnabled());
        QVERIFY(form->controls().copyButton->isEnabled());
        QApplication::clipboard()->clear();
        QTest::keyClick(v->textPage(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 0"));
        cursor.clearSelection();
        v->textPage()->setTextCursor(cursor);
        QVERIFY(!form->controls().copy->isEnabled());
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier); // back to hex
        QVERIFY(!v->textPage());
        QVERIFY(!form->controls().copy->isEnabled());
    }

    // The Open dialog shows each filter's caption once, with its pattern
    // once; "All files (*.*)" lists every name, those without a dot too.
    void openDialogFilters()
    {
        QStringList shown;
        QStringList allPatterns;
        QStringList textPatterns;
        testsupport::onNextModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog) {
                w->close();
                return;
            }
            if (auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < combo->count(); ++i)
                    shown.append(combo->itemText(i));
            if (auto *model = dialog->findChild<QFileSystemModel *>()) {
                allPatterns = model->nameFilters();
                dialog->selectNameFilter(dialog->nameFilters().value(1));
                textPatterns = model->nameFilters();
            }
            dialog->reject();
        });
        QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(shown, QStringList({"All files (*.*)", "Text files (*.txt)", "C files (*.c)", "C++ files (*.cpp)",
                                     "C/C++ header files (*.h)", "Bitmap files (*.bmp)", "Executable files (*.exe)",
                                     "Dynamic library files (*.dll)", "Pascal files (*.pas)", "Object files (*.obj)"}));
        QCOMPARE(allPatterns, QStringList{"*"});
        QCOMPARE(textPatterns, QStringList{"*.txt"});
    }

    // The speed buttons run the same commands.
    void speedButtons()
    {
        openWithDialog(c);
        ViewerWindow *v = form->activeViewer();
        QTest::mouseClick(form->controls().pageDownButton, Qt::LeftButton);
        QTest::mouseClick(form->controls().pageDownButton, Qt::LeftButton);
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
        QTest::mouseClick(form->controls().pageUpButton, Qt::LeftButton);
        QCOMPARE(form->panelText(2), QStringLiteral("384"));
        QTest::mouseClick(form->controls().toggleViewButton, Qt::LeftButton);
        QVERIFY(v->isTextMode());
        QTest::mouseClick(form->controls().toggleViewButton, Qt::LeftButton);
        QVERIFY(!v->isTextMode());
        QCOMPARE(v->reader()->blockIndex(), 1);
    }

    void panelWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("393") << 393 << QList<int>{196, 78, 58, 58};
        QTest::newRow("517") << 517 << QList<int>{258, 103, 77, 77};
        QTest::newRow("800") << 800 << QList<int>{400, 160, 120, 120};
    }

    // Panels take fixed shares of the main window's width, the last one
    // runs to the end of the bar; the tabs end 10 pixels short of the
    // window's right edge.
    void panelWidths()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        form->openFile(a);
        form->resize(width, 400);
        QTRY_COMPARE(form->width(), width);
        for (int i = 0; i < StatusPanels::Count; ++i)
            QCOMPARE(form->panelWidth(i), widths.at(i));
        // The size is never cut: where the last panel is too narrow for it,
        // the hint panel gives up just the room it needs.
        QLabel *size = form->statusPanels()->panel(3);
        const int row = size->parentWidget()->width();
        const int owed = qMax(0, size->sizeHint().width() - (row - widths.at(0) - widths.at(1) - widths.at(2)));
        QTRY_COMPARE(form->statusPanels()->panel(0)->width(), widths.at(0) - owed);
        QVERIFY(size->contentsRect().width() >= size->fontMetrics().horizontalAdvance(size->text()));
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(form->statusPanels()->panel(i)->width(), widths.at(i));
            QCOMPARE(form->statusPanels()->panel(i)->x(), form->statusPanels()->panel(i - 1)->geometry().right() + 1);
        }
        QLabel *last = form->statusPanels()->panel(3);
        QCOMPARE(last->mapTo(form->statusPanels(), QPoint(last->width(), 0)).x(),
                 last->parentWidget()->mapTo(form->statusPanels(), QPoint(last->parentWidget()->width(), 0)).x());

        QTRY_COMPARE(form->fileTabs()->mapTo(form, QPoint(form->fileTabs()->width(), 0)).x(), width - 10);
        QVERIFY(form->fileTabs()->isVisible());
        QVERIFY(form->fileTabs()->visibleRegion().boundingRect().width() == form->fileTabs()->width());
    }

    // The main window cannot be made smaller than its designed size.
    void minimumSize()
    {
        QCOMPARE(form->size(), QSize(393, 369));
        QCOMPARE(form->windowTitle(), QStringLiteral("Pagra"));
        form->resize(200, 100);
        QCOMPARE(form->size(), QSize(393, 369));
        QCOMPARE(form->minimumSize(), QSize(393, 369));
    }

    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items"); // "-" for a separator
        QTest::newRow("File") << "fileMenu" << "&File" << QStringList{"&Open", "&Reload", "&Close", "Close A&ll", "-", "E&xit"};
        QTest::newRow("Edit") << "editMenu" << "&Edit" << QStringList{"&Copy", "-", "&Find", "Find &Again"};
        QTest::newRow("View") << "viewMenu" << "&View"
                              << QStringList{"&Text/Hex view", "-", "Page &Up", "Page &Down", "&Go to ...", "Follow &end", "-", "En&coding"};
        QTest::newRow("Window") << "windowMenu" << "&Window"
                                << QStringList{"&Tile", "&Horizontal mosaic", "&Vertical mosaic", "&Minimize All",
                                               "&Show all"};
        QTest::newRow("Help") << "helpMenu" << "&Help" << QStringList{"&About ..."};
    }

    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        auto *m = form->findChild<QMenu *>(menu);
        QVERIFY(m);
        QCOMPARE(m->title(), title);
        QStringList got;
        for (QAction *action : m->actions())
            got.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(got, items);
        QStringList titles;
        for (QAction *action : form->menuBar()->actions())
            titles.append(action->text());
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Window", "&Help"}));
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shortcuts"); // the one shown in the menu first
        QTest::newRow("Open") << "openAction" << "Ctrl+F3, Ctrl+O";
        QTest::newRow("Close") << "closeAction" << "";
        QTest::newRow("Close All") << "closeAllAction" << "";
        QTest::newRow("Exit") << "exitAction" << "";
        QTest::newRow("Cut") << "cutAction" << "Ctrl+X";
        QTest::newRow("Copy") << "copyAction" << "Ctrl+C";
        QTest::newRow("Paste") << "pasteAction" << "Ctrl+V";
        QTest::newRow("Find") << "findAction" << "Ctrl+F";
        QTest::newRow("Find Again") << "findAgainAction" << "F3";
        QTest::newRow("Text/Hex view") << "toggleViewAction" << "Ctrl+T";
        QTest::newRow("Page Up") << "pageUpAction" << "PgUp";
        QTest::newRow("Page Down") << "pageDownAction" << "PgDown";
        QTest::newRow("Go to") << "goToAction" << "Ctrl+G";
        QTest::newRow("Tile") << "cascadeAction" << "";
        QTest::newRow("Horizontal mosaic") << "tileHorizontalAction" << "";
        QTest::newRow("Vertical mosaic") << "tileVerticalAction" << "";
        QTest::newRow("Minimize All") << "minimizeAllAction" << "";
        QTest::newRow("Show all") << "arrangeAllAction" << "";
        QTest::newRow("About") << "aboutAction" << "";
    }

    // Every shortcut belongs to an action of the main window, so it works
    // whichever of its windows is active.
    void shortcuts()
    {
        QFETCH(QString, action);
        QFETCH(QString, shortcuts);
        auto *a = form->findChild<QAction *>(action);
        QVERIFY(a);
        QStringList got;
        for (const QKeySequence &k : a->shortcuts())
            got.append(k.toString(QKeySequence::PortableText));
        QCOMPARE(got.join(QStringLiteral(", ")), shortcuts);
        if (!shortcuts.isEmpty()) {
            QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
            QVERIFY(form->actions().contains(a) || !a->associatedObjects().isEmpty());
        }
    }

    void hints_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("status");
        QTest::newRow("Open") << "openAction" << "Abrir" << "Abrir un fichero";
        QTest::newRow("Close") << "closeAction" << "Cerrar" << "Cerrar fichero activo";
        QTest::newRow("Exit") << "exitAction" << "Salir" << QString::fromUtf8("Salir de la aplicación");
        QTest::newRow("Go to") << "goToAction" << "Ir a" << QString::fromUtf8("Ir a una línea determinada en fichero activo");
        QTest::newRow("About") << "aboutAction" << "Acerca de" << QString::fromUtf8("Información sobre la aplicación");
        QTest::newRow("Reload") << "reloadAction" << "Recargar" << "Volver a leer el fichero activo";
        QTest::newRow("Follow end") << "followEndAction" << "Seguir el final"
                                    << "Seguir el final del fichero activo mientras crece";
        QTest::newRow("no bar: both parts") << "cascadeAction" << "Cascada" << "Cascada";
        QTest::newRow("no hint") << "closeAllAction" << "Close All" << "";
    }

    // A hint's short part is the tool tip, its long part goes to panel 0.
    void hints()
    {
        QFETCH(QString, action);
        QFETCH(QString, tip);
        QFETCH(QString, status);
        auto *a = form->findChild<QAction *>(action);
        QVERIFY(a);
        QCOMPARE(a->toolTip(), tip);
        QCOMPARE(a->statusTip(), status);
        form->statusPanels()->setPanelText(0, QStringLiteral("before"));
        form->statusPanels()->setPanelText(1, QStringLiteral("name"));
        a->showStatusText(form);
        QCOMPARE(form->panelText(0), status);
        QCOMPARE(form->panelText(1), QStringLiteral("name")); // the other panels stay
    }

    // An opened menu title, the menu item under the pointer and the tool
    // button under it show their long hints in panel 0; an item without a
    // hint empties it.
    void hintsFollowThePointer()
    {
        openMenu(form->controls().helpMenu);
        QTRY_COMPARE(form->panelText(0), QStringLiteral("Ayuda"));
        closeMenu(form->controls().helpMenu);
        openMenu(form->controls().viewMenu);
        QTRY_COMPARE(form->panelText(0), QString());
        closeMenu(form->controls().viewMenu);

        openMenu(form->controls().fileMenu);
        QTRY_COMPARE(form->panelText(0), QString::fromUtf8("Gestión de Archivos"));
        QTest::mouseMove(form->controls().fileMenu, form->controls().fileMenu->actionGeometry(form->controls().open).center());
        QTRY_COMPARE(form->panelText(0), QStringLiteral("Abrir un fichero"));
        QTest::mouseMove(form->controls().fileMenu, form->controls().fileMenu->actionGeometry(form->controls().closeAll).center());
        QTRY_COMPARE(form->panelText(0), QString());
        QTest::mouseMove(form->controls().fileMenu, form->controls().fileMenu->actionGeometry(form->controls().exit).center());
        QTRY_COMPARE(form->panelText(0), QString::fromUtf8("Salir de la aplicación"));
        closeMenu(form->controls().fileMenu);

        QCOMPARE(form->controls().pageDownButton->toolTip(), QStringLiteral("Page Down"));
        QCOMPARE(form->controls().openButton->toolTip(), QStringLiteral("Open"));
        QTest::mouseMove(form->controls().pageUpButton);
        QTRY_COMPARE(form->panelText(0), QStringLiteral("Page Up"));
        QTest::mouseMove(form->controls().tileHorizontalButton);
        QTRY_COMPARE(form->panelText(0), QStringLiteral("horizontal mosaic"));
    }

    // The Window menu lists the viewer windows with a tick at the active
    // one; choosing one activates it.
    void windowList()
    {
        ViewerWindow *wa = form->openFile(a);
        ViewerWindow *wb = form->openFile(b);
        ViewerWindow *wc = form->openFile(c);
        openMenu(form->controls().windowMenu);
        QList<QAction *> list;
        for (QAction *action : form->controls().windowMenu->actions())
            if (!action->isSeparator() && !QList<QAction *>{form->controls().cascade, form->controls().tileHorizontal,
                                                            form->controls().tileVertical, form->controls().minimizeAll,
                                                            form->controls().arrangeAll}
                                                .contains(action))
                list.append(action);
        QCOMPARE(list.size(), 3);
        const QList<ViewerWindow *> windows{wa, wb, wc};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(list.at(i)->text().endsWith(QString::fromUtf8(windows.at(i)->caption())),
                     qPrintable(list.at(i)->text()));
            QCOMPARE(list.at(i)->isChecked(), windows.at(i) == wc);
        }
        // No hint for the entries of the list.
        QTest::mouseMove(form->controls().windowMenu, form->controls().windowMenu->actionGeometry(form->controls().cascade).center());
        QTRY_COMPARE(form->panelText(0), QStringLiteral("Cascada"));
        QTest::mouseMove(form->controls().windowMenu, form->controls().windowMenu->actionGeometry(list.at(1)).center());
        QTRY_COMPARE(form->panelText(0), QString());

        QTest::mouseClick(form->controls().windowMenu, Qt::LeftButton, {}, form->controls().windowMenu->actionGeometry(list.at(0)).center());
        QTRY_VERIFY(!form->controls().windowMenu->isVisible());
        QCOMPARE(form->activeViewer(), wa);
        QCOMPARE(form->fileList()->currentIndex(), 2);
        QCOMPARE(form->fileTabs()->currentIndex(), 2);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        openMenu(form->controls().windowMenu);
        int checked = 0;
        for (QAction *action : form->controls().windowMenu->actions())
            if (action->isChecked()) {
                ++checked;
                QVERIFY(action->text().endsWith(QString::fromUtf8(a)));
            }
        QCOMPARE(checked, 1);
        closeMenu(form->controls().windowMenu);
    }

    // A minimised window chosen in the Window menu's list comes back and
    // becomes the active one, as it does from its tab.
    void windowListRestoresMinimised()
    {
        ViewerWindow *wa = form->openFile(a);
        ViewerWindow *wb = form->openFile(b);
        wa->showMinimized();
        QTRY_VERIFY(wa->isMinimized());
        form->mdiArea()->setActiveSubWindow(wb);
        openMenu(form->controls().windowMenu);
        QAction *entry = nullptr;
        for (QAction *action : form->controls().windowMenu->actions())
            if (action->isCheckable() && action->text().endsWith(QString::fromUtf8(a)))
                entry = action;
        QVERIFY(entry);
        QTest::mouseClick(form->controls().windowMenu, Qt::LeftButton, {},
                          form->controls().windowMenu->actionGeometry(entry).center());
        QTRY_VERIFY(!form->controls().windowMenu->isVisible());
        QTRY_VERIFY(!wa->isMinimized());
        QCOMPARE(form->activeViewer(), wa);
        QVERIFY(wa->widget()->isVisible());
    }

    // Tile cascades; the mosaics stack the windows or set them side by
    // side; Minimize All and Show all; all off with no viewer window.
    void windowCommands()
    {
        checkWindowCommands(false);
        form->resize(900, 800);
        QList<ViewerWindow *> windows{form->openFile(a), form->openFile(b), form->openFile(c)};
        checkWindowCommands(true);

        // "&Tile" cascades: each window a step right of and below the one before.
        form->controls().cascade->trigger();
        QList<QPoint> places;
        for (ViewerWindow *w : windows)
            places.append(w->pos());
        for (int i = 1; i < 3; ++i) {
            QVERIFY(places.at(i).x() > places.at(i - 1).x());
            QVERIFY(places.at(i).y() > places.at(i - 1).y());
        }

        QTest::mouseClick(form->controls().tileHorizontalButton, Qt::LeftButton); // horizontal mosaic: stacked
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(windows.at(i)->x(), windows.at(0)->x());
            QVERIFY(windows.at(i)->y() > windows.at(i - 1)->y());
        }
        QTest::mouseClick(form->controls().tileVerticalButton, Qt::LeftButton); // vertical mosaic: side by side
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(windows.at(i)->y(), windows.at(0)->y());
            QVERIFY(windows.at(i)->x() > windows.at(i - 1)->x());
        }

        form->controls().minimizeAll->trigger();
        for (ViewerWindow *w : windows)
            QVERIFY2(w->isMinimized(), qPrintable(QString::number(w->windowState())));
        form->controls().arrangeAll->trigger();
        const QRect area = form->mdiArea()->viewport()->rect();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(windows.at(i)->isMinimized());
            QCOMPARE(windows.at(i)->geometry().bottom(), area.bottom());
            for (int j = 0; j < i; ++j)
                QVERIFY(!windows.at(i)->geometry().intersects(windows.at(j)->geometry()));
        }
        QVERIFY(area.contains(windows.at(2)->geometry()));

        // A minimised window chosen in the tabs comes back.
        clickTab(2);
        QVERIFY(!form->activeViewer()->isMinimized());

        form->controls().closeAll->trigger();
        QTRY_COMPARE(form->mdiArea()->subWindowList().size(), 0);
        checkWindowCommands(false);
    }

    // A file opened while Close All runs (as a drop does) stays open, and
    // the commands on it stay on.
    void closeAllKeepsAWindowOpenedMeanwhile()
    {
        testsupport::openAndActivate(form, a);
        testsupport::openAndActivate(form, b);
        QPointer<ViewerWindow> opened;
        QTimer::singleShot(0, form, [&] { opened = form->openFile(a); });
        form->controls().closeAll->trigger();
        QVERIFY(opened);
        QTRY_COMPARE(form->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(form->activeViewer(), opened.data());
        checkFileCommands(true);
        checkWindowCommands(true);
        checkLists({"a.bin"});
        checkStatus(QString::fromUtf8(a), "0", "1000");
    }

    // With names on the command line: no About box, the file commands on
    // before the main window shows, one window per name in order, the last
    // one active.
    void startUpWithNames()
    {
        delete form;
        form = nullptr;
        AboutWatcher about;
        form = new MainWindow;
        form->startWith({a.toStdString(), files.path("nowhere").toStdString(), b.toStdString(), a.toStdString()});
        QCOMPARE(about.shown, 0);
        QCOMPARE(form->viewerCount(), 0);
        QVERIFY(form->controls().find->isEnabled());
        QVERIFY(form->fileList()->isEnabled());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(about.shown, 0);
        QCOMPARE(form->pendingFileCount(), 0);
        QCOMPARE(form->viewerCount(), 4);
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
        form = new MainWindow;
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
