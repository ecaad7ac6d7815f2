// The Window menu's commands over many windows: each leaves every window in
// the state the command promises, the active window and the order of the
// windows as they were, and the file list and tabs naming every window; a
// close of the main window while Minimize All runs ends the program's loop
// before the command has gone through every window.

#include "MainWindow.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <memory>

using testsupport::Files;

namespace {

constexpr int Windows = 12;
// Minimised before the command runs (creation order).
constexpr int MinimizedFirst[] = { 4, 8 };
// Activated one after the other before the command runs, so that the order
// of activation differs from the order of creation; the last stays active.
constexpr int Activations[] = { 3, 9, 0, 7, 5, 10 };

enum class Command { Cascade, TileHorizontal, TileVertical, MinimizeAll, ShowAll };

QAction *action(const MainWindow *form, Command command)
{
    const MainControls &c = form->controls();
    switch (command) {
    case Command::Cascade:
        return c.cascade;
    case Command::TileHorizontal:
        return c.tileHorizontal;
    case Command::TileVertical:
        return c.tileVertical;
    case Command::MinimizeAll:
        return c.minimizeAll;
    case Command::ShowAll:
        return c.arrangeAll;
    }
    return nullptr;
}

// What a person sees of the windows: where each one is and in which state,
// which one is active, the order of activation, and what the
// file list, the tabs and the status bar show.
struct Scene {
    QList<QRect> geometry; // creation order
    QList<bool> minimized; // creation order
    int active = -1;
    QList<int> activation; // most recently active first
    QStringList list, tabs;
    QString listCurrent, tabCurrent, fileName;
};

// What shows once the events the last step left have run: the area sets its
// scroll bars after its windows move.
Scene sceneOf(const MainWindow *form)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Scene s;
    const QMdiArea *area = form->mdiArea();
    const QList<QMdiSubWindow *> created = area->subWindowList(QMdiArea::CreationOrder);
    for (const QMdiSubWindow *w : created) {
        s.geometry.append(w->geometry());
        s.minimized.append(w->isMinimized());
    }
    s.active = static_cast<int>(created.indexOf(form->activeViewer()));
    for (int i = 0; i < form->viewerCount(); ++i)
        s.activation.append(static_cast<int>(created.indexOf(form->viewer(i))));
    for (int i = 0; i < form->fileList()->count(); ++i)
        s.list.append(form->fileList()->itemText(i));
    for (int i = 0; i < form->fileTabs()->count(); ++i)
        s.tabs.append(form->fileTabs()->tabText(i));
    s.listCurrent = form->fileList()->currentText();
    s.tabCurrent = form->fileTabs()->tabText(form->fileTabs()->currentIndex());
    s.fileName = form->panelText(1);
    return s;
}

} // namespace

Q_DECLARE_METATYPE(Command)

class TestWindowCommands : public QObject {
    Q_OBJECT

private:
    Files files;
    QList<QByteArray> names;

    // A main window with the windows open, some minimised, activated out of
    // their order of creation.
    MainWindow *newScene()
    {
        MainWindow *form = testsupport::newMainWindow();
        form->resize(900, 700);
        QList<ViewerWindow *> windows;
        for (const QByteArray &name : std::as_const(names))
            windows.append(testsupport::openSettled(form, name));
        for (int i : MinimizedFirst)
            windows.at(i)->showMinimized();
        for (int i : Activations)
            form->mdiArea()->setActiveSubWindow(windows.at(i));
        if (!QTest::qWaitFor([&] { return form->activeViewer() == windows.at(Activations[5]); }))
            qWarning("the last window activated is not active");
        return form;
    }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        for (int i = 0; i < Windows; ++i)
            names.append(files.pattern(QByteArray("window-") + QByteArray::number(i), 1000 + i));
    }

    void commandKeepsWhatItDoesNotArrange_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("Tile (cascade)") << Command::Cascade;
        QTest::newRow("Horizontal mosaic") << Command::TileHorizontal;
        QTest::newRow("Vertical mosaic") << Command::TileVertical;
        QTest::newRow("Minimize All") << Command::MinimizeAll;
        QTest::newRow("Show all") << Command::ShowAll;
    }

    // Each command leaves the windows in its own state and keeps the active
    // window, the orders of activation and the file list and tabs.
    void commandKeepsWhatItDoesNotArrange()
    {
        QFETCH(Command, command);
        const std::unique_ptr<MainWindow> owner(newScene());
        MainWindow *form = owner.get();
        const Scene before = sceneOf(form);
        QCOMPARE(before.list.size(), Windows);
        QCOMPARE(before.tabs.size(), Windows);
        QVERIFY(before.minimized.count(true) == 2);

        action(form, command)->trigger();
        const Scene after = sceneOf(form);

        QCOMPARE(after.active, before.active);
        QCOMPARE(after.activation, before.activation);
        QCOMPARE(after.list, before.list);
        QCOMPARE(after.tabs, before.tabs);
        QCOMPARE(after.listCurrent, platform::DisplayName(platform::ExtractFileName(names.at(after.active))));
        QCOMPARE(after.tabCurrent, after.listCurrent);
        QCOMPARE(after.fileName, before.fileName);

        const QRect area = form->mdiArea()->viewport()->rect();
        QList<int> arranged; // the windows the command places, in creation order
        for (int i = 0; i < Windows; ++i) {
            const bool placed = command == Command::ShowAll ? before.minimized.at(i) : !before.minimized.at(i);
            if (placed || command == Command::MinimizeAll)
                arranged.append(i);
            else if (before.minimized.at(i)) // along the foot, however wide the scroll bars leave it
                QCOMPARE(after.geometry.at(i).bottom(), area.bottom());
            else
                QCOMPARE(after.geometry.at(i), before.geometry.at(i)); // left where it was
            const bool minimized = command == Command::MinimizeAll || before.minimized.at(i);
            QCOMPARE(after.minimized.at(i), minimized);
        }
        for (int k = 1; k < arranged.size(); ++k) {
            const QRect previous = after.geometry.at(arranged.at(k - 1));
            const QRect r = after.geometry.at(arranged.at(k));
            switch (command) {
            case Command::Cascade: // each a step right of and below the one before
                QVERIFY(r.x() > previous.x() && r.y() > previous.y());
                break;
            case Command::TileHorizontal: // stacked from the top
                QCOMPARE(r.x(), area.left());
                QVERIFY(r.y() > previous.y());
                break;
            case Command::TileVertical: // side by side from the left
                QCOMPARE(r.y(), area.top());
                QVERIFY(r.x() > previous.x());
                break;
            case Command::ShowAll: // along the foot, left to right
                QCOMPARE(r.bottom(), area.bottom());
                QCOMPARE(r.left(), previous.right() + 1);
                break;
            case Command::MinimizeAll:
                break;
            }
        }
    }

    // Minimize All leaves every window where minimising the windows one by
    // one, the least recently active first, leaves them, the same one
    // active. By hand each window is activated as it is minimised, which
    // reorders the activation and stacks the minimised windows anew; the
    // command keeps the order of activation as it was, and minimised windows
    // never overlap, so their stacking does not show.
    void minimizeAllAsOneByOne_data()
    {
        QTest::addColumn<bool>("activeMinimized");
        QTest::newRow("the active window shown") << false;
        QTest::newRow("the active window minimised") << true;
    }

    void minimizeAllAsOneByOne()
    {
        QFETCH(bool, activeMinimized);
        const auto scene = [this, activeMinimized] {
            MainWindow *form = newScene();
            if (activeMinimized)
                form->activeViewer()->showMinimized();
            return form;
        };
        std::unique_ptr<MainWindow> form(scene());
        action(form.get(), Command::MinimizeAll)->trigger();
        const Scene byCommand = sceneOf(form.get());

        form.reset(scene());
        QList<QPointer<QMdiSubWindow>> oldestFirst;
        for (int i = form->viewerCount() - 1; i >= 0; --i)
            oldestFirst.append(form->viewer(i));
        for (const QPointer<QMdiSubWindow> &w : std::as_const(oldestFirst))
            w->showMinimized();
        const Scene byHand = sceneOf(form.get());
        form.reset();

        QCOMPARE(byCommand.geometry, byHand.geometry);
        QCOMPARE(byCommand.minimized, byHand.minimized);
        QCOMPARE(byCommand.active, byHand.active);
    }

    // A close of the main window that arrives while Minimize All goes
    // through many windows waits for the command, then ends the program's
    // event loop.
    void closeWhileMinimizingEndsTheLoop()
    {
        const std::unique_ptr<MainWindow> owner(testsupport::newMainWindow());
        MainWindow *form = owner.get();
        constexpr int Many = 50;
        for (int i = 0; i < Many; ++i)
            testsupport::openSettled(form, names.at(i % Windows));
        // Both queued: the command runs to its end first.
        QMetaObject::invokeMethod(
            form, [form] { form->controls().minimizeAll->trigger(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
        QApplication::exec();

        QVERIFY(!form->isVisible());
        int minimized = 0;
        for (const QMdiSubWindow *w : form->mdiArea()->subWindowList())
            minimized += w->isMinimized() ? 1 : 0;
        QCOMPARE(minimized, Many);
    }
};

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
