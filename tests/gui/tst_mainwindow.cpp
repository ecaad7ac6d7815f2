// The main window, driven as a user drives it: the Open dialog, the file
// list and the tabs, paging keys, the status bar, hints, menus and the
// Window menu's commands; and start-up with and without names.

#include "TestSupport.h"
#include "ChildWin.h"
#include "Main.h"
#include "PageViews.h"
#include "StatusPanels.h"
#include "about.h"
#include "Platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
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

QByteArrayList listNames(const TMainForm *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->lfichs->count(); ++i)
        names.append(form->lfichs->itemData(i).toByteArray());
    return names;
}

QByteArrayList tabNames(const TMainForm *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->tabs->count(); ++i)
        names.append(form->tabs->tabData(i).toByteArray());
    return names;
}

// Entry names of the viewer windows, most recently focused first.
QByteArrayList windowNames(const TMainForm *form)
{
    QByteArrayList names;
    for (int i = 0; i < form->MDIChildCount(); ++i)
        names.append(platform::ExtractFileName(form->MDIChildren(i)->Caption()));
    return names;
}

// Watches for the About box while it lives and answers it.
class AboutWatcher {
public:
    AboutWatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<TAboutBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                ++shown;
                mainWindowVisible = MainForm && MainForm->isVisible();
                box->OKButton->click();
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
    TMainForm *form = nullptr;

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
            QCOMPARE(form->lfichs->itemText(i), platform::DisplayName(expected.at(i)));
            QCOMPARE(form->tabs->tabText(i), platform::DisplayName(expected.at(i)));
        }
        QCOMPARE(form->lfichs->currentIndex(), expected.isEmpty() ? -1 : selected);
        QCOMPARE(form->tabs->currentIndex(), expected.isEmpty() ? -1 : selected);
        if (expected.isEmpty())
            QCOMPARE(form->lfichs->currentText(), QString());
    }

    void checkStatus(const QString &name, const QString &offset, const QString &size)
    {
        QCOMPARE(form->PanelText(1), name);
        QCOMPARE(form->PanelText(2), offset);
        QCOMPARE(form->PanelText(3), size);
    }

    // The file commands and the controls that follow them.
    void checkFileCommands(bool on)
    {
        for (QAction *action : {form->Buscar1, form->Buscardenuevo1, form->Atrs1, form->Adelante1, form->Ira1,
                                form->Cerrartodo1})
            QVERIFY2(action->isEnabled() == on, qPrintable(action->objectName()));
        for (QWidget *w : std::initializer_list<QWidget *>{form->SpeedButton1, form->SpeedButton2, form->SpeedButton4,
                                                           form->SpeedButton5, form->SpeedButton6, form->lfichs,
                                                           form->tabs})
            QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
        QVERIFY(form->Astext1->isEnabled());
        QVERIFY(form->FileOpen1->isEnabled());
        QVERIFY(form->HelpAbout1->isEnabled());
        QVERIFY(form->FileExit1->isEnabled());
    }

    void checkWindowCommands(bool on)
    {
        for (QAction *action : {form->WindowCascade1, form->WindowTileHorizontal1, form->WindowTileVertical1,
                                form->WindowMinimizeAll1, form->WindowArrangeAll1, form->FileClose1})
            QVERIFY2(action->isEnabled() == on, qPrintable(action->objectName()));
        for (QWidget *w : std::initializer_list<QWidget *>{form->ToolButton8, form->ToolButton10, form->ToolButton11})
            QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
    }

    void clickTab(int i)
    {
        QTest::mouseClick(form->tabs, Qt::LeftButton, {}, form->tabs->tabRect(i).center());
    }

    // Chooses item i of the file list in its open list, as the user does.
    void chooseInList(int i)
    {
        form->lfichs->showPopup();
        QAbstractItemView *view = form->lfichs->view();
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
        form = testsupport::newMainForm();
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
        QCOMPARE(form->MDIChildCount(), 1);
        TMDIChild *first = form->ActiveMDIChild();
        QVERIFY(first && first->Reader);
        QCOMPARE(QByteArray::fromStdString(first->Reader->fileName), a);
        QCOMPARE(first->Caption(), a);
        checkLists({"a.bin"});
        checkStatus(QString::fromUtf8(a), "0", "1000");

        openWithDialog(b, true);
        TMDIChild *second = form->ActiveMDIChild();
        QVERIFY(second != first);
        checkLists({"b.bin", "a.bin"});
        checkStatus(QString::fromUtf8(b), "0", "500");

        openWithDialog(a);
        TMDIChild *third = form->ActiveMDIChild();
        checkLists({"a.bin", "b.bin", "a.bin"});
        QCOMPARE(windowNames(form), QByteArrayList({"a.bin", "b.bin", "a.bin"}));

        openWithDialog(files.path("missing.bin"));
        TMDIChild *missing = form->ActiveMDIChild();
        QVERIFY(!missing->Reader);
        QCOMPARE(missing->Caption(), QByteArray("MDI Child"));
        QCOMPARE(missing->windowTitle(), QStringLiteral("MDI Child"));
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"});
        checkStatus(QString(), "0", "0");
        checkFileCommands(true);

        // Choose b.bin in the list: its window comes to the front, both
        // controls select it, the status bar follows; nothing is rebuilt.
        chooseInList(2);
        QCOMPARE(form->ActiveMDIChild(), second);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 2);
        checkStatus(QString::fromUtf8(b), "0", "500");
        QTest::keyClick(form, Qt::Key_PageDown);
        checkStatus(QString::fromUtf8(b), "384", "500");
        QTest::keyClick(form, Qt::Key_PageDown); // already at the last block
        checkStatus(QString::fromUtf8(b), "384", "500");

        // Click the second tab, a.bin: of the two windows of that name the
        // one focused most recently comes to the front.
        clickTab(1);
        QCOMPARE(form->ActiveMDIChild(), third);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 1);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        // The other a.bin entry brings the same window and selects the first
        // entry of that name.
        chooseInList(3);
        QCOMPARE(form->ActiveMDIChild(), third);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 1);

        // The missing file's tab.
        clickTab(0);
        QCOMPARE(form->ActiveMDIChild(), missing);
        checkLists({"MDI Child", "a.bin", "b.bin", "a.bin"}, 0);
        checkStatus(QString(), "0", "0");
        QCOMPARE(windowNames(form), QByteArrayList({"MDI Child", "a.bin", "b.bin", "a.bin"}));

        // Close the second a.bin window: one a.bin entry goes; the window
        // focused before it becomes active and selects its own entry.
        clickTab(1);
        QCOMPARE(form->ActiveMDIChild(), third);
        QPointer<TMDIChild> closed(third);
        form->FileClose1->trigger();
        QTRY_VERIFY(!closed);
        QCOMPARE(form->MDIChildCount(), 3);
        QCOMPARE(form->ActiveMDIChild(), missing);
        checkLists({"MDI Child", "b.bin", "a.bin"}, 0);
        checkStatus(QString(), "0", "0");
        checkFileCommands(true);
        checkWindowCommands(true);

        clickTab(2);
        QCOMPARE(form->ActiveMDIChild(), first);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        // Close All: nothing left, every file command off, the lists empty.
        form->Cerrartodo1->trigger();
        QTRY_COMPARE(form->MDIArea()->subWindowList().size(), 0);
        QCOMPARE(form->MDIChildCount(), 0);
        checkLists({});
        checkFileCommands(false);
        checkWindowCommands(false);
        checkStatus(QString(), QString(), QString());
        QCOMPARE(form->lfichs->currentText(), QString());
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
        QCOMPARE(form->MDIChildCount(), 0);

        TMDIChild *wa = form->OpenFile(a);
        QPointer<TMDIChild> wb = form->OpenFile(b);
        checkFileCommands(true);
        checkWindowCommands(true);
        form->FileClose1->trigger();
        QTRY_VERIFY(!wb);
        QCOMPARE(form->ActiveMDIChild(), wa);
        checkFileCommands(true);
        checkLists({"a.bin"});
        checkStatus(QString::fromUtf8(a), "0", "1000");

        QTest::keyClick(form, Qt::Key_PageDown);
        checkStatus(QString::fromUtf8(a), "384", "1000");
        QPointer<TMDIChild> last(wa);
        form->FileClose1->trigger();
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
        TMDIChild *u = form->OpenFile(upper);
        TMDIChild *l = form->OpenFile(lower);
        checkLists({"same.bin", "Same.bin"});
        clickTab(1);
        QCOMPARE(form->ActiveMDIChild(), u);
        QCOMPARE(form->lfichs->currentIndex(), 1);
        clickTab(0);
        QCOMPARE(form->ActiveMDIChild(), l);
        QCOMPARE(form->lfichs->currentIndex(), 0);
        checkStatus(QString::fromUtf8(lower), "0", "10");

        // A name typed into the list's text field matches only in its case.
        form->lfichs->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->lfichs));
        form->lfichs->lineEdit()->selectAll();
        QTest::keyClicks(form->lfichs, QStringLiteral("SAME.BIN"));
        QCOMPARE(form->lfichs->currentText(), QStringLiteral("SAME.BIN"));
        QTest::keyClick(form->lfichs, Qt::Key_Return);
        form->tabs->setFocus(); // leaving the field ends the editing
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->tabs));
        QCOMPARE(form->ActiveMDIChild(), l);
        QCOMPARE(form->lfichs->currentIndex(), 0);

        QPointer<TMDIChild> gone(l);
        form->FileClose1->trigger();
        QTRY_VERIFY(!gone);
        QCOMPARE(listNames(form), QByteArrayList{"Same.bin"});
        QCOMPARE(tabNames(form), QByteArrayList{"Same.bin"});
    }

    // A double click in the list's text field with no entry selected finds
    // no window of the empty name, so both lists are rebuilt from the
    // windows and the status bar is refreshed.
    void doubleClickWithNothingSelectedRebuilds()
    {
        TMDIChild *wa = form->OpenFile(a);
        form->OpenFile(b);
        checkLists({"b.bin", "a.bin"});
        clickTab(1); // a.bin to the front; the lists keep their order
        QCOMPARE(form->ActiveMDIChild(), wa);
        checkLists({"b.bin", "a.bin"}, 1);
        form->StatusBar->setPanelText(1, QStringLiteral("stale"));

        form->lfichs->setCurrentIndex(-1);
        QCOMPARE(form->lfichs->currentIndex(), -1);
        QTest::mouseDClick(form->lfichs->lineEdit(), Qt::LeftButton);
        QCOMPARE(form->ActiveMDIChild(), wa);
        QCOMPARE(listNames(form), QByteArrayList({"a.bin", "b.bin"}));
        QCOMPARE(tabNames(form), QByteArrayList({"a.bin", "b.bin"}));
        QCOMPARE(form->lfichs->currentIndex(), 0);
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
        form->OpenFile(a);
        openWithDialog(text);
        TMDIChild *v = form->ActiveMDIChild();
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(v->TextMode);
        QVERIFY(v->TextMemo);
        QWidget *target = focus == "tabs" ? static_cast<QWidget *>(form->tabs)
            : focus == "file list"        ? static_cast<QWidget *>(form->lfichs)
                                          : static_cast<QWidget *>(v->TextMemo);
        target->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == target || QApplication::focusWidget() == target->focusProxy());
        QWidget *focused = QApplication::focusWidget();
        const QString block0 = v->TextMemo->text();

        QTest::keyClick(focused, Qt::Key_PageDown);
        QCOMPARE(v->Reader->getBlockIndex(), 1);
        checkStatus(QString::fromUtf8(text), "384", QString::number(v->Reader->fileSize));
        QVERIFY(v->TextMemo->text() != block0);
        QCOMPARE(v->TextMemo->verticalScrollBar()->value(), 0);
        QTest::keyClick(focused, Qt::Key_PageDown);
        QCOMPARE(v->Reader->getBlockIndex(), 2);
        QTest::keyClick(focused, Qt::Key_PageUp);
        QCOMPARE(v->Reader->getBlockIndex(), 1);
        checkStatus(QString::fromUtf8(text), "384", QString::number(v->Reader->fileSize));
        QTest::keyClick(focused, Qt::Key_PageUp);
        QTest::keyClick(focused, Qt::Key_PageUp); // refused at block 0
        QCOMPARE(v->Reader->getBlockIndex(), 0);
        QCOMPARE(v->TextMemo->text(), block0);
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(form->ActiveMDIChild(), v);
        checkLists({"lines.txt", "a.bin"});
    }

    // Copy follows the text view's selection; the hex view has no text
    // control, so copying is off there.
    void copyFollowsTheSelection()
    {
        openWithDialog(text);
        TMDIChild *v = form->ActiveMDIChild();
        QVERIFY(!form->EditCopy1->isEnabled());
        QVERIFY(!form->ToolButton5->isEnabled());
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        v->TextMemo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->TextMemo));
        QVERIFY(!form->EditCopy1->isEnabled());
        QTextCursor cursor = v->TextMemo->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        v->TextMemo->setTextCursor(cursor);
        QVERIFY(form->EditCopy1->isEnabled());
        QVERIFY(form->ToolButton5->isEnabled());
        QApplication::clipboard()->clear();
        QTest::keyClick(v->TextMemo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 0"));
        cursor.clearSelection();
        v->TextMemo->setTextCursor(cursor);
        QVERIFY(!form->EditCopy1->isEnabled());
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier); // back to hex
        QVERIFY(!v->TextMemo);
        QVERIFY(!form->EditCopy1->isEnabled());
    }

    // The speed buttons run the same commands.
    void speedButtons()
    {
        openWithDialog(c);
        TMDIChild *v = form->ActiveMDIChild();
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        QCOMPARE(form->PanelText(2), QStringLiteral("768"));
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        QCOMPARE(form->PanelText(2), QStringLiteral("384"));
        QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
        QVERIFY(v->TextMode);
        QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
        QVERIFY(!v->TextMode);
        QCOMPARE(v->Reader->getBlockIndex(), 1);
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
        form->OpenFile(a);
        form->resize(width, 400);
        QTRY_COMPARE(form->width(), width);
        for (int i = 0; i < TStatusPanels::Count; ++i)
            QCOMPARE(form->PanelWidth(i), widths.at(i));
        QTRY_COMPARE(form->StatusBar->panel(0)->width(), widths.at(0));
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(form->StatusBar->panel(i)->width(), widths.at(i));
            QCOMPARE(form->StatusBar->panel(i)->x(), form->StatusBar->panel(i - 1)->geometry().right() + 1);
        }
        QLabel *last = form->StatusBar->panel(3);
        QCOMPARE(last->mapTo(form->StatusBar, QPoint(last->width(), 0)).x(),
                 last->parentWidget()->mapTo(form->StatusBar, QPoint(last->parentWidget()->width(), 0)).x());

        QTRY_COMPARE(form->tabs->mapTo(form, QPoint(form->tabs->width(), 0)).x(), width - 10);
        QVERIFY(form->tabs->isVisible());
        QVERIFY(form->tabs->visibleRegion().boundingRect().width() == form->tabs->width());
    }

    // The main window cannot be made smaller than its designed size.
    void minimumSize()
    {
        QCOMPARE(form->size(), QSize(393, 369));
        QCOMPARE(form->windowTitle(), QStringLiteral("Pagra"));
        form->resize(200, 100);
        QTest::qWait(0);
        QCOMPARE(form->size(), QSize(393, 369));
        QCOMPARE(form->minimumSize(), QSize(393, 369));
    }

    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items"); // "-" for a separator
        QTest::newRow("File") << "File1" << "&File" << QStringList{"&Open", "&Close", "Close A&ll", "-", "E&xit"};
        QTest::newRow("Edit") << "Edit1" << "&Edit" << QStringList{"&Copy", "-", "&Find", "Find &Again"};
        QTest::newRow("View") << "View1" << "&View"
                              << QStringList{"&Text/Hex view", "-", "Page &Up", "Page &Down", "&Go to ..."};
        QTest::newRow("Window") << "Window1" << "&Window"
                                << QStringList{"&Tile", "&Horizontal mosaic", "&Vertical mosaic", "&Minimize All",
                                               "&Show all"};
        QTest::newRow("Help") << "Help1" << "&Help" << QStringList{"&About ..."};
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
        QTest::newRow("Open") << "FileOpen1" << "Ctrl+F3, Ctrl+O";
        QTest::newRow("Close") << "FileClose1" << "";
        QTest::newRow("Close All") << "Cerrartodo1" << "";
        QTest::newRow("Exit") << "FileExit1" << "";
        QTest::newRow("Cut") << "EditCut1" << "Ctrl+X";
        QTest::newRow("Copy") << "EditCopy1" << "Ctrl+C";
        QTest::newRow("Paste") << "EditPaste1" << "Ctrl+V";
        QTest::newRow("Find") << "Buscar1" << "Ctrl+F";
        QTest::newRow("Find Again") << "Buscardenuevo1" << "F3";
        QTest::newRow("Text/Hex view") << "Astext1" << "Ctrl+T";
        QTest::newRow("Page Up") << "Atrs1" << "PgUp";
        QTest::newRow("Page Down") << "Adelante1" << "PgDown";
        QTest::newRow("Go to") << "Ira1" << "Ctrl+G";
        QTest::newRow("Tile") << "WindowCascade1" << "";
        QTest::newRow("Horizontal mosaic") << "WindowTileHorizontal1" << "";
        QTest::newRow("Vertical mosaic") << "WindowTileVertical1" << "";
        QTest::newRow("Minimize All") << "WindowMinimizeAll1" << "";
        QTest::newRow("Show all") << "WindowArrangeAll1" << "";
        QTest::newRow("About") << "HelpAbout1" << "";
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
        QTest::newRow("Open") << "FileOpen1" << "Abrir" << "Abrir un fichero";
        QTest::newRow("Close") << "FileClose1" << "Cerrar" << "Cerrar fichero activo";
        QTest::newRow("Exit") << "FileExit1" << "Salir" << QString::fromUtf8("Salir de la aplicación");
        QTest::newRow("Go to") << "Ira1" << "Ir a" << QString::fromUtf8("Ir a una línea determinada en fichero activo");
        QTest::newRow("About") << "HelpAbout1" << "Acerca de" << QString::fromUtf8("Información sobre la aplicación");
        QTest::newRow("no bar: both parts") << "WindowCascade1" << "Cascada" << "Cascada";
        QTest::newRow("no hint") << "Cerrartodo1" << "Close All" << "";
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
        form->StatusBar->setPanelText(0, QStringLiteral("before"));
        form->StatusBar->setPanelText(1, QStringLiteral("name"));
        a->showStatusText(form);
        QCOMPARE(form->PanelText(0), status);
        QCOMPARE(form->PanelText(1), QStringLiteral("name")); // the other panels stay
    }

    // An opened menu title, the menu item under the pointer and the tool
    // button under it show their long hints in panel 0; an item without a
    // hint empties it.
    void hintsFollowThePointer()
    {
        openMenu(form->Help1);
        QTRY_COMPARE(form->PanelText(0), QStringLiteral("Ayuda"));
        closeMenu(form->Help1);
        openMenu(form->View1);
        QTRY_COMPARE(form->PanelText(0), QString());
        closeMenu(form->View1);

        openMenu(form->File1);
        QTRY_COMPARE(form->PanelText(0), QString::fromUtf8("Gestión de Archivos"));
        QTest::mouseMove(form->File1, form->File1->actionGeometry(form->FileOpen1).center());
        QTRY_COMPARE(form->PanelText(0), QStringLiteral("Abrir un fichero"));
        QTest::mouseMove(form->File1, form->File1->actionGeometry(form->Cerrartodo1).center());
        QTRY_COMPARE(form->PanelText(0), QString());
        QTest::mouseMove(form->File1, form->File1->actionGeometry(form->FileExit1).center());
        QTRY_COMPARE(form->PanelText(0), QString::fromUtf8("Salir de la aplicación"));
        closeMenu(form->File1);

        QCOMPARE(form->SpeedButton1->toolTip(), QStringLiteral("Page Down"));
        QCOMPARE(form->ToolButton1->toolTip(), QStringLiteral("Open"));
        QTest::mouseMove(form->SpeedButton2);
        QTRY_COMPARE(form->PanelText(0), QStringLiteral("Page Up"));
        QTest::mouseMove(form->ToolButton10);
        QTRY_COMPARE(form->PanelText(0), QStringLiteral("horizontal mosaic"));
    }

    // The Window menu lists the viewer windows with a tick at the active
    // one; choosing one activates it.
    void windowList()
    {
        TMDIChild *wa = form->OpenFile(a);
        TMDIChild *wb = form->OpenFile(b);
        TMDIChild *wc = form->OpenFile(c);
        openMenu(form->Window1);
        QList<QAction *> list;
        for (QAction *action : form->Window1->actions())
            if (!action->isSeparator() && !QList<QAction *>{form->WindowCascade1, form->WindowTileHorizontal1,
                                                            form->WindowTileVertical1, form->WindowMinimizeAll1,
                                                            form->WindowArrangeAll1}
                                                .contains(action))
                list.append(action);
        QCOMPARE(list.size(), 3);
        const QList<TMDIChild *> windows{wa, wb, wc};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(list.at(i)->text().endsWith(QString::fromUtf8(windows.at(i)->Caption())),
                     qPrintable(list.at(i)->text()));
            QCOMPARE(list.at(i)->isChecked(), windows.at(i) == wc);
        }
        // No hint for the entries of the list.
        QTest::mouseMove(form->Window1, form->Window1->actionGeometry(form->WindowCascade1).center());
        QTRY_COMPARE(form->PanelText(0), QStringLiteral("Cascada"));
        QTest::mouseMove(form->Window1, form->Window1->actionGeometry(list.at(1)).center());
        QTRY_COMPARE(form->PanelText(0), QString());

        QTest::mouseClick(form->Window1, Qt::LeftButton, {}, form->Window1->actionGeometry(list.at(0)).center());
        QTRY_VERIFY(!form->Window1->isVisible());
        QCOMPARE(form->ActiveMDIChild(), wa);
        QCOMPARE(form->lfichs->currentIndex(), 2);
        QCOMPARE(form->tabs->currentIndex(), 2);
        checkStatus(QString::fromUtf8(a), "0", "1000");

        openMenu(form->Window1);
        int checked = 0;
        for (QAction *action : form->Window1->actions())
            if (action->isChecked()) {
                ++checked;
                QVERIFY(action->text().endsWith(QString::fromUtf8(a)));
            }
        QCOMPARE(checked, 1);
        closeMenu(form->Window1);
    }

    // Tile cascades; the mosaics stack the windows or set them side by
    // side; Minimize All and Show all; all off with no viewer window.
    void windowCommands()
    {
        checkWindowCommands(false);
        form->resize(900, 800);
        QList<TMDIChild *> windows{form->OpenFile(a), form->OpenFile(b), form->OpenFile(c)};
        checkWindowCommands(true);

        // "&Tile" cascades: each window a step right of and below the one before.
        form->WindowCascade1->trigger();
        QList<QPoint> places;
        for (TMDIChild *w : windows)
            places.append(w->pos());
        for (int i = 1; i < 3; ++i) {
            QVERIFY(places.at(i).x() > places.at(i - 1).x());
            QVERIFY(places.at(i).y() > places.at(i - 1).y());
        }

        QTest::mouseClick(form->ToolButton10, Qt::LeftButton); // horizontal mosaic: stacked
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(windows.at(i)->x(), windows.at(0)->x());
            QVERIFY(windows.at(i)->y() > windows.at(i - 1)->y());
        }
        QTest::mouseClick(form->ToolButton11, Qt::LeftButton); // vertical mosaic: side by side
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(windows.at(i)->y(), windows.at(0)->y());
            QVERIFY(windows.at(i)->x() > windows.at(i - 1)->x());
        }

        form->WindowMinimizeAll1->trigger();
        for (TMDIChild *w : windows)
            QVERIFY2(w->isMinimized(), qPrintable(QString::number(w->windowState())));
        form->WindowArrangeAll1->trigger();
        const QRect area = form->MDIArea()->viewport()->rect();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(windows.at(i)->isMinimized());
            QCOMPARE(windows.at(i)->geometry().bottom(), area.bottom());
            for (int j = 0; j < i; ++j)
                QVERIFY(!windows.at(i)->geometry().intersects(windows.at(j)->geometry()));
        }
        QVERIFY(area.contains(windows.at(2)->geometry()));

        // A minimised window chosen in the tabs comes back.
        clickTab(2);
        QVERIFY(!form->ActiveMDIChild()->isMinimized());

        form->Cerrartodo1->trigger();
        QTRY_COMPARE(form->MDIArea()->subWindowList().size(), 0);
        checkWindowCommands(false);
    }

    // With names on the command line: no About box, the file commands on
    // before the main window shows, one window per name in order, the last
    // one active.
    void startUpWithNames()
    {
        delete form;
        form = nullptr;
        CommandLineFiles = {a.toStdString(), files.path("nowhere").toStdString(), b.toStdString(),
                            a.toStdString()};
        AboutWatcher about;
        form = new TMainForm;
        QCOMPARE(about.shown, 0);
        QCOMPARE(form->MDIChildCount(), 0);
        QVERIFY(form->Buscar1->isEnabled());
        QVERIFY(form->lfichs->isEnabled());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(about.shown, 0);
        QVERIFY(CommandLineFiles.empty());
        QCOMPARE(form->MDIChildCount(), 4);
        checkLists({"a.bin", "b.bin", "MDI Child", "a.bin"});
        const QList<QMdiSubWindow *> created = form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(static_cast<TMDIChild *>(created.at(0))->Caption(), a);
        QCOMPARE(static_cast<TMDIChild *>(created.at(1))->Caption(), QByteArray("MDI Child"));
        QCOMPARE(static_cast<TMDIChild *>(created.at(2))->Caption(), b);
        QCOMPARE(form->ActiveMDIChild(), created.at(3));
        checkStatus(QString::fromUtf8(a), "0", "1000");
        checkFileCommands(true);

        // Showing the window again opens nothing more.
        form->hide();
        form->show();
        QCOMPARE(form->MDIChildCount(), 4);
    }

    // Without names: the About box first, before the main window shows,
    // then an empty main window with every file command off.
    void startUpWithoutNames()
    {
        delete form;
        form = nullptr;
        CommandLineFiles.clear();
        AboutWatcher about;
        form = new TMainForm;
        QCOMPARE(about.shown, 1);
        QVERIFY(!about.mainWindowVisible);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(about.shown, 1);
        QCOMPARE(form->MDIChildCount(), 0);
        checkFileCommands(false);
        checkWindowCommands(false);
        checkLists({});
        checkStatus(QString(), QString(), QString());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
