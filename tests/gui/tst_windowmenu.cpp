// The Window menu: its list of the viewer windows and its arranging
// commands over a few windows.

#include "MainWindowTest.h"

#include "MainWindow.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

class TestWindowMenu : public MainWindowTest {
    Q_OBJECT

private slots:
    // The Window menu lists the viewer windows by their captions alone,
    // with a tick at the active one; choosing one activates it.
    void windowList()
    {
        ViewerWindow *wa = testsupport::openSettled(form, a);
        ViewerWindow *wb = testsupport::openSettled(form, b);
        ViewerWindow *wc = testsupport::openSettled(form, c);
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
            QCOMPARE(list.at(i)->text(), QStringLiteral("&%1 ").arg(i + 1) + QString::fromUtf8(windows.at(i)->caption()));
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
        ViewerWindow *wa = testsupport::openSettled(form, a);
        ViewerWindow *wb = testsupport::openSettled(form, b);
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
        QList<ViewerWindow *> windows{testsupport::openSettled(form, a), testsupport::openSettled(form, b), testsupport::openSettled(form, c)};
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
};

QTEST_MAIN(TestWindowMenu)
#include "tst_windowmenu.moc"
