#pragma once
// What the main window's test suites share: a main window made anew for
// each test over a few files, and the ways a person drives it and reads it
// (the Open dialog, the file list and tabs, the menus, the status bar).

#include "TestFiles.h"

#include <QByteArrayList>
#include <QObject>
#include <QString>

class MainWindow;
class QMenu;

// Test suites derive from it: each test starts with a main window of its
// own, made by the slots below, which QtTest runs for the derived suite.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    testsupport::Files files;
    // 1000, 500 and 2000 bytes of a pattern; lines of text past two blocks.
    QByteArray a, b, c, text;
    MainWindow *form = nullptr;

    // The entry names of the file list, of the tabs, and of the viewer
    // windows (most recently focused first).
    static QByteArrayList listNames(const MainWindow *form);
    static QByteArrayList tabNames(const MainWindow *form);
    static QByteArrayList windowNames(const MainWindow *form);

    void openWithDialog(const QByteArray &name, bool f3 = false);
    void reactivate();
    void checkLists(const QByteArrayList &expected, int selected = 0);
    void checkStatus(const QString &name, const QString &offset, const QString &size);
    void checkFileCommands(bool on);
    void checkWindowCommands(bool on);
    void clickTab(int i);
    void chooseInList(int i);
    void openMenu(QMenu *menu);
    void closeMenu(QMenu *menu);
};
