// The main window's controls: menus, shortcuts, hints, tool buttons and
// status panels as designed, the paging keys and Copy wherever the focus is,
// and the Open dialog's filters.

#include "MainWindowTest.h"

#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include "StatusPanels.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

// Drives the main window through key presses, mouse clicks and pointer moves, then reads back what
// its menus, buttons, status panels and viewer windows show. Qt Test runs the private slots as
// tests; a slot whose name ends in _data fills a table, and the slot it is named after runs once
// for each row, fetching the columns by name. The tests work on the inherited form and the
// inherited test files. QVERIFY and QCOMPARE leave the test at the first mismatch, while the QTRY_
// forms keep the event loop running until the state arrives or time runs out, so they stand where
// focus, layout or hints may settle late.
class TestMainControls : public MainWindowTest {
    Q_OBJECT

private slots:
    // The strings are also the keys by which the test picks its target widget: a value other than
    // "tabs" or "file list" falls through to the text view, so a misspelt row would quietly repeat
    // that case.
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
        // A second file has to be open: with just one entry in the list and the tabs, a paging key
        // wrongly handled by them could not choose another file and the test would not notice.
        testsupport::openSettled(form, a);
        openWithDialog(text);
        ViewerWindow *v = form->activeViewer();
        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(v->isTextMode());
        // There is a text page only in text mode, and the target, the saved text and the scroll
        // bar below are all reached through it.
        QVERIFY(v->textPage());
        // The casts give the branches one common type; the conditional operator does not convert
        // pointers to different widget classes to their shared base by itself.
        QWidget *target = focus == "tabs" ? static_cast<QWidget *>(form->fileTabs())
            : focus == "file list"        ? static_cast<QWidget *>(form->fileList())
                                          : static_cast<QWidget *>(v->textPage());
        target->setFocus();
        // A widget with a focus proxy hands the focus on to it, so either of the two counts as
        // having arrived.
        QTRY_VERIFY(QApplication::focusWidget() == target || QApplication::focusWidget() == target->focusProxy());
        // The keys go to the widget that really holds the focus, as typed keys would, and not to
        // the main window; otherwise the test would not show that the window gets them first.
        QWidget *focused = QApplication::focusWidget();
        const QString block0 = v->textPage()->text();

        testsupport::keyClick(focused, Qt::Key_PageDown);
        QCOMPARE(v->reader()->blockIndex(), 1);
        // Panel 2 shows the offset at which the block starts. Blocks lie 384 bytes apart, so block
        // 1 starts at 1 * 384 = 384.
        checkStatus(QString::fromUtf8(text), "384", QString::number(v->reader()->fileSize()));
        QVERIFY(v->textPage()->text() != block0);
        // A text view that handled Page Down itself would have scrolled; the bar still at 0 shows
        // that the key only changed the block.
        QCOMPARE(v->textPage()->verticalScrollBar()->value(), 0);
        testsupport::keyClick(focused, Qt::Key_PageDown);
        QCOMPARE(v->reader()->blockIndex(), 2);
        testsupport::keyClick(focused, Qt::Key_PageUp);
        QCOMPARE(v->reader()->blockIndex(), 1);
        checkStatus(QString::fromUtf8(text), "384", QString::number(v->reader()->fileSize()));
        testsupport::keyClick(focused, Qt::Key_PageUp);
        // The first of these two presses goes from block 1 to block 0, the second finds no earlier
        // block and must leave the index at 0.
        testsupport::keyClick(focused, Qt::Key_PageUp); // refused at block 0
        QCOMPARE(v->reader()->blockIndex(), 0);
        QCOMPARE(v->textPage()->text(), block0);
        QCOMPARE(QApplication::focusWidget(), focused);
        // The newest file is entry 0 and a.bin entry 1, so a list or tab bar that acted on Page
        // Down would have moved on to a.bin and made its viewer the active one.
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
        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        v->textPage()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->textPage()));
        // Text mode and focus alone are not enough to switch Copy on; it takes a selection.
        QVERIFY(!form->controls().copy->isEnabled());
        QTextCursor cursor = v->textPage()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so a change to it has no effect on the view until it is set
        // back. The same holds for clearing the selection below.
        v->textPage()->setTextCursor(cursor);
        QVERIFY(form->controls().copy->isEnabled());
        QVERIFY(form->controls().copyButton->isEnabled());
        // Emptied first, so that text left from an earlier copy cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        testsupport::keyClick(v->textPage(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 0"));
        cursor.clearSelection();
        v->textPage()->setTextCursor(cursor);
        QVERIFY(!form->controls().copy->isEnabled());
        // The next page replaces the selected text: nothing is selected.
        cursor.setPosition(0);
        // The cursor still has its old position after clearSelection(), so both ends are set anew.
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        v->textPage()->setTextCursor(cursor);
        QVERIFY(form->controls().copy->isEnabled());
        testsupport::keyClick(v->textPage(), Qt::Key_PageDown);
        QCOMPARE(v->reader()->blockIndex(), 1);
        QVERIFY(!v->textPage()->textCursor().hasSelection());
        QVERIFY(!form->controls().copy->isEnabled());
        QVERIFY(!form->controls().copyButton->isEnabled());
        // Going back to hex takes the text page away: v->textPage() is null from here on and must
        // not be used.
        testsupport::keyClick(form, Qt::Key_T, Qt::ControlModifier); // back to hex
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
        // The handler is set before the key press that opens the dialog, because the dialog is
        // modal and has to be answered while it runs. It only collects values by reference; a
        // QCOMPARE inside it would return from the lambda and not from the test.
        testsupport::onNextModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog) {
                // An unexpected modal window is closed, so that the test goes on and fails at the
                // comparisons with empty lists and does not wait for an answer.
                w->close();
                return;
            }
            // This is the object name of the filter box in Qt's own file dialog. If the dialog has
            // no such child, shown stays empty and the first comparison fails.
            if (auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < combo->count(); ++i)
                    shown.append(combo->itemText(i));
            if (auto *model = dialog->findChild<QFileSystemModel *>()) {
                // The model holds the patterns really applied to the names, which can differ from
                // those in the caption. They are read once for the filter selected at the start
                // and again after the second one is chosen.
                allPatterns = model->nameFilters();
                // Index 1 is the text filter; value() gives an empty string where at() would
                // assert on a list that is too short.
                dialog->selectNameFilter(dialog->nameFilters().value(1));
                textPatterns = model->nameFilters();
            }
            // Cancelling ends the dialog without choosing a file, and control returns to the code
            // after the key press.
            dialog->reject();
        });
        testsupport::keyClick(form, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(shown, QStringList({"All files (*.*)", "Text files (*.txt)", "C files (*.c)", "C++ files (*.cpp)",
                                     "C/C++ header files (*.h)", "Bitmap files (*.bmp)", "Executable files (*.exe)",
                                     "Dynamic library files (*.dll)", "Pascal files (*.pas)", "Object files (*.obj)"}));
        // The pattern must be "*" although the caption says "*.*", since "*.*" would leave out
        // names without a dot.
        QCOMPARE(allPatterns, QStringList{"*"});
        QCOMPARE(textPatterns, QStringList{"*.txt"});
    }

    // The speed buttons run the same commands.
    void speedButtons()
    {
        openWithDialog(c);
        ViewerWindow *v = form->activeViewer();
        QTest::mouseClick(form->controls().pageDownButton, Qt::LeftButton);
        // Each click is settled before the next one, so the second Page Down starts from block 1
        // and ends at block 2, offset 2 * 384 = 768.
        testsupport::settle(form);
        QTest::mouseClick(form->controls().pageDownButton, Qt::LeftButton);
        testsupport::settle(form);
        QCOMPARE(form->panelText(2), QStringLiteral("768"));
        QTest::mouseClick(form->controls().pageUpButton, Qt::LeftButton);
        testsupport::settle(form);
        QCOMPARE(form->panelText(2), QStringLiteral("384"));
        QTest::mouseClick(form->controls().toggleViewButton, Qt::LeftButton);
        testsupport::settle(form);
        QVERIFY(v->isTextMode());
        QTest::mouseClick(form->controls().toggleViewButton, Qt::LeftButton);
        testsupport::settle(form);
        QVERIFY(!v->isTextMode());
        // Switching to text and back must keep the place: the viewer is still at block 1, where
        // Page Up left it.
        QCOMPARE(v->reader()->blockIndex(), 1);
    }

    // The shares are 50, 20, 15 and 15 percent, each rounded down. For 393 that is 196.5, 78.6,
    // 58.95 and 58.95, giving 196, 78, 58 and 58; 800 divides without a remainder.
    void panelWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("393") << 393 << QList<int>{196, 78, 58, 58};
        QTest::newRow("517") << 517 << QList<int>{258, 103, 77, 77};
        QTest::newRow("800") << 800 << QList<int>{400, 160, 120, 120};
    }

    // Panels take fixed shares of the main window's width, the last one
    // runs to the encoding panel, which ends the bar; the tabs end 10
    // pixels short of the window's right edge.
    void panelWidths()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        testsupport::openSettled(form, a);
        form->resize(width, 400);
        QTRY_COMPARE(form->width(), width);
        // panelWidth() gives the share worked out from the window's width. The labels on screen
        // can differ from it, so they are measured separately below.
        for (int i = 0; i < StatusPanels::Count; ++i)
            QCOMPARE(form->panelWidth(i), widths.at(i));
        // The size is never cut: where the last panel is too narrow for it,
        // the hint panel gives up just the room it needs.
        QLabel *size = form->statusPanels()->panel(3);
        auto *encoding = form->statusPanels()->findChild<QLabel *>(QStringLiteral("encodingPanel"));
        QVERIFY(encoding);
        // The encoding panel takes its width off the end of the bar, so this is what the four
        // panels have to divide among them.
        const int row = size->parentWidget()->width() - encoding->width();
        // The pixels the size text lacks after the first three shares are taken, or 0 if it fits.
        // Example: in a row of 340 with shares 196, 78 and 58, 8 pixels remain; a size hint of 40
        // then owes 32, and the hint panel shrinks from 196 to 164.
        const int owed = qMax(0, size->sizeHint().width() - (row - widths.at(0) - widths.at(1) - widths.at(2)));
        QTRY_COMPARE(form->statusPanels()->panel(0)->width(), widths.at(0) - owed);
        // Checks the text itself against the area inside the label's frame, so a wide enough label
        // with too little inner room would still fail.
        QVERIFY(size->contentsRect().width() >= size->fontMetrics().horizontalAdvance(size->text()));
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(form->statusPanels()->panel(i)->width(), widths.at(i));
            // QRect::right() is the last pixel inside the rectangle, so the neighbour starts at
            // right() + 1. Equality means neither a gap nor an overlap.
            QCOMPARE(form->statusPanels()->panel(i)->x(), form->statusPanels()->panel(i - 1)->geometry().right() + 1);
        }
        QCOMPARE(size->geometry().right() + 1, encoding->x());
        QCOMPARE(encoding->geometry().right() + 1, encoding->parentWidget()->width());

        // The tab bar's right edge is mapped into the window's coordinates, so the check holds
        // however deeply the bar is nested.
        QTRY_COMPARE(form->fileTabs()->mapTo(form, QPoint(form->fileTabs()->width(), 0)).x(), width - 10);
        QVERIFY(form->fileTabs()->isVisible());
        // The visible region is what parents and siblings leave uncovered; as wide as the bar
        // itself, it shows that nothing cuts the tabs off at the side.
        QVERIFY(form->fileTabs()->visibleRegion().boundingRect().width() == form->fileTabs()->width());
    }

    // A size too long for its panel takes room from the hint panel only
    // while it shows: the next window's short size gives the room back.
    // (The window is wide enough for a short size beside the encoding.)
    void panelsGiveRoomBack()
    {
        const QByteArray big = files.path("five GiB");
        QFile sparse(QFile::decodeName(big));
        // 5 << 30 is 5368709120 bytes, beyond 32 bits, hence the qint64 before the shift. resize()
        // sets the length without writing data, so the file need not fill the disk where the file
        // system supports holes.
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(5) << 30));
        sparse.close();
        ViewerWindow *large = testsupport::openSettled(form, big);
        // Opened last, so the short size is the one showing when the starting width of the hint
        // panel is checked.
        ViewerWindow *small = testsupport::openSettled(form, a);
        form->resize(1000, form->height());
        QTRY_COMPARE(form->width(), 1000);
        QLabel *hint = form->statusPanels()->panel(0);
        QTRY_COMPARE(hint->width(), form->panelWidth(0));
        form->mdiArea()->setActiveSubWindow(large);
        QCOMPARE(form->panelText(3), QStringLiteral("5368709120"));
        QLabel *size = form->statusPanels()->panel(3);
        QVERIFY(size->contentsRect().width() >= size->fontMetrics().horizontalAdvance(size->text()));
        // Proves that the long size really borrowed room; without this the last check would pass
        // even if the panels never moved.
        QVERIFY(hint->width() < form->panelWidth(0));
        form->mdiArea()->setActiveSubWindow(small);
        QCOMPARE(form->panelText(3), QStringLiteral("1000"));
        // Compared at once, without retrying: the room has to be back as soon as the other window
        // is active.
        QCOMPARE(hint->width(), form->panelWidth(0));
    }

    // The main window cannot be made smaller than its designed size.
    void minimumSize()
    {
        QCOMPARE(form->size(), QSize(393, 369));
        QCOMPARE(form->windowTitle(), QStringLiteral("Pagra"));
        // Both sides ask for less than the minimum, and the window has to stop at 393 by 369 in
        // each direction.
        form->resize(200, 100);
        QCOMPARE(form->size(), QSize(393, 369));
        QCOMPARE(form->minimumSize(), QSize(393, 369));
    }

    // The ampersands are part of the expected text: they mark the access key of each title and
    // item, so a moved key fails the test as a changed word does.
    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items"); // "-" for a separator
        QTest::newRow("File") << "fileMenu" << "&File" << QStringList{"&Open", "&Reload", "&Close", "Close A&ll", "-", "E&xit"};
        QTest::newRow("Edit") << "editMenu"
                              << "&Edit"
                              << QStringList { "&Copy", "Copy as &text", "-", "&Find", "Find &Again",
                                     "Find &Previous", "Find &All" };
        QTest::newRow("View") << "viewMenu"
                              << "&View"
                              << QStringList { "&Text/Hex view", "-", "Page &Up", "Page &Down", "Next &Data",
                                     "Previous D&ata", "&Go to ...", "Follow &end", "Data &inspector", "-",
                                     "En&coding" };
        // The last entry stands in for the list of bookmarks while there are none.
        QTest::newRow("Bookmarks") << "bookmarksMenu" << "&Bookmarks"
                                   << QStringList{"Toggle &mark", "&Next mark", "&Previous mark", "-", "No marks"};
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
        // The menu is looked up by its object name, so renaming the object breaks this test even
        // if the menu looks the same.
        auto *m = form->findChild<QMenu *>(menu);
        QVERIFY(m);
        QCOMPARE(m->title(), title);
        QStringList got;
        for (QAction *action : m->actions())
            got.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        // Comparing whole lists catches an item that is missing, added or out of order, not just a
        // wrong caption.
        QCOMPARE(got, items);
        QStringList titles;
        for (QAction *action : form->menuBar()->actions())
            titles.append(action->text());
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Bookmarks", "&Window", "&Help"}));
    }

    // An empty string stands for an action without shortcuts, because joining an empty list gives
    // an empty string. Cut and Paste are listed here though the Edit menu has no items for them.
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
        QTest::newRow("Find Previous") << "findPreviousAction" << "Shift+F3";
        QTest::newRow("Next Data") << "nextDataAction" << "Ctrl+Down";
        QTest::newRow("Previous Data") << "previousDataAction" << "Ctrl+Up";
        QTest::newRow("Text/Hex view") << "toggleViewAction" << "Ctrl+T";
        QTest::newRow("Page Up") << "pageUpAction" << "PgUp";
        QTest::newRow("Page Down") << "pageDownAction" << "PgDown";
        QTest::newRow("Go to") << "goToAction" << "Ctrl+G";
        QTest::newRow("Toggle mark") << "toggleMarkAction" << "Ctrl+F2";
        QTest::newRow("Next mark") << "nextMarkAction" << "F2";
        QTest::newRow("Previous mark") << "previousMarkAction" << "Shift+F2";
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
            // Qt only reacts to the shortcut of an action that has been added to some widget. An
            // action that is in no menu must therefore be added to the window, or its keys would
            // do nothing.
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
        QTest::newRow("Toggle mark") << "toggleMarkAction" << "Marcar"
                                     << "Marcar o desmarcar el bloque actual del fichero activo";
        QTest::newRow("Next mark") << "nextMarkAction" << "Marca siguiente"
                                   << "Ir a la marca siguiente del fichero activo";
        QTest::newRow("Previous mark") << "previousMarkAction" << "Marca anterior"
                                       << "Ir a la marca anterior del fichero activo";
        // A hint without the dividing bar serves whole as both the tool tip and the long text.
        QTest::newRow("no bar: both parts") << "cascadeAction" << "Cascada" << "Cascada";
        // With no tool tip set, Qt makes one from the action's text without the ampersand: "Close
        // A&ll" becomes "Close All". The long text has no such fallback and stays empty.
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
        // Known texts go in first, so the row with an empty hint proves that panel 0 was cleared,
        // and a change to panel 1 would show.
        form->statusPanels()->setPanelText(0, QStringLiteral("before"));
        form->statusPanels()->setPanelText(1, QStringLiteral("name"));
        // Sends the window the same status tip event that hovering over the action causes, without
        // needing a pointer.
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
        // The View menu has no hint of its own; opened right after Help, it has to clear the text
        // left there.
        openMenu(form->controls().viewMenu);
        QTRY_COMPARE(form->panelText(0), QString());
        closeMenu(form->controls().viewMenu);

        openMenu(form->controls().fileMenu);
        QTRY_COMPARE(form->panelText(0), QString::fromUtf8("Gestión de Archivos"));
        // actionGeometry() is in the menu's own coordinates, which is what mouseMove() expects for
        // a position inside that widget.
        QTest::mouseMove(form->controls().fileMenu, form->controls().fileMenu->actionGeometry(form->controls().open).center());
        QTRY_COMPARE(form->panelText(0), QStringLiteral("Abrir un fichero"));
        // The item without a hint is visited between two that have one, so both emptying the panel
        // and filling it again are seen.
        QTest::mouseMove(form->controls().fileMenu, form->controls().fileMenu->actionGeometry(form->controls().closeAll).center());
        QTRY_COMPARE(form->panelText(0), QString());
        QTest::mouseMove(form->controls().fileMenu, form->controls().fileMenu->actionGeometry(form->controls().exit).center());
        QTRY_COMPARE(form->panelText(0), QString::fromUtf8("Salir de la aplicación"));
        closeMenu(form->controls().fileMenu);

        // The buttons carry hints of their own: the Open button says "Open" where the action's
        // tool tip is "Abrir".
        QCOMPARE(form->controls().pageDownButton->toolTip(), QStringLiteral("Page Down"));
        QCOMPARE(form->controls().openButton->toolTip(), QStringLiteral("Open"));
        QTest::mouseMove(form->controls().pageUpButton);
        QTRY_COMPARE(form->panelText(0), QStringLiteral("Page Up"));
        QTest::mouseMove(form->controls().tileHorizontalButton);
        QTRY_COMPARE(form->panelText(0), QStringLiteral("horizontal mosaic"));
        // The encoding panel's, as the Encoding menu's.
        auto *encoding = form->statusPanels()->findChild<QLabel *>(QStringLiteral("encodingPanel"));
        QVERIFY(encoding);
        QCOMPARE(encoding->toolTip(), QString::fromUtf8("Codificación"));
        QTest::mouseMove(encoding);
        QTRY_COMPARE(form->panelText(0), QString::fromUtf8("Codificación de caracteres del fichero activo"));
    }
};

// Supplies main(), which creates the application object and runs the test slots. The moc output is
// included after it because a class with Q_OBJECT defined in a source file needs its generated
// code in the same translation unit.
QTEST_MAIN(TestMainControls)
#include "tst_maincontrols.moc"
