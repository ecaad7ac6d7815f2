// The file list and the tabs stand for windows, not for names: files of one
// name in several folders, and windows that could not open their file, are
// each reached through their own entry, which shows the folders that tell
// it apart from the others of its name. The caption and the status bar keep
// the whole name.

#include "MainWindowTest.h"

#include "FileList.h"
#include "MainWindow.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTabBar>
#include <QTest>

using Paths = QList<QByteArray>;

class TestFileList : public MainWindowTest {
    Q_OBJECT

private:
    // Opens each path (relative to the test's folder; a name ending in '!'
    // names no file), each file of another size; returns the windows in the
    // order opened.
    QList<ViewerWindow *> openAll(const Paths &paths)
    {
        form->resize(1000, 600); // every tab in sight
        QList<ViewerWindow *> windows;
        for (int i = 0; i < paths.size(); ++i) {
            QByteArray path = paths.at(i);
            if (path.endsWith('!')) {
                path.chop(1);
            } else {
                QDir().mkpath(QFileInfo(QFile::decodeName(files.path(path))).path());
                files.make(path, QByteArray(100 + i, 'x'));
            }
            windows.append(form->openFile(files.path(path)));
        }
        return windows;
    }

    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 0; i < form->fileList()->count(); ++i)
            texts.append(form->fileList()->itemText(i));
        return texts;
    }

    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < form->fileTabs()->count(); ++i)
            texts.append(form->fileTabs()->tabText(i));
        return texts;
    }

    // window is the active one, both controls show entry as current, and
    // the status bar names the whole file.
    void checkChosen(ViewerWindow *window, int entry)
    {
        QCOMPARE(form->activeViewer(), window);
        QCOMPARE(form->fileList()->currentIndex(), entry);
        QCOMPARE(form->fileTabs()->currentIndex(), entry);
        const QString name = window->reader()
            ? platform::DisplayName(QByteArray::fromStdString(window->reader()->fileName()))
            : QString();
        QCOMPARE(form->panelText(1), name);
        QVERIFY(window->windowTitle().endsWith(platform::DisplayName(window->caption())));
    }

    // Files of one name: in two and three folders, in folders of one name,
    // beside files of other names, and windows that could not open theirs.
    static void sameNames()
    {
        QTest::addColumn<Paths>("paths");
        QTest::addColumn<QStringList>("entries"); // most recently opened first
        QTest::addColumn<int>("closed"); // the window closed then (in opening order)
        QTest::addColumn<QStringList>("after");

        const QString app = QStringLiteral("app.log \u2014 ");
        QTest::newRow("two folders") << Paths { "a/app.log", "b/app.log" } << QStringList { app + "b", app + "a" } << 1
                                     << QStringList { "app.log" };
        QTest::newRow("three folders") << Paths { "a/app.log", "b/app.log", "c/app.log" }
                                       << QStringList { app + "c", app + "b", app + "a" } << 0
                                       << QStringList { app + "c", app + "b" };
        QTest::newRow("the same folder name in two places")
            << Paths { "x/a/app.log", "y/a/app.log" } << QStringList { app + "y/a", app + "x/a" } << 0
            << QStringList { "app.log" };
        QTest::newRow("nested and beside") << Paths { "x/a/app.log", "b.log", "y/a/app.log", "b/app.log" }
                                           << QStringList { app + "b", app + "y/a", "b.log", app + "x/a" } << 3
                                           << QStringList { app + "y/a", "b.log", app + "x/a" };
        QTest::newRow("two windows that failed to open")
            << Paths { "gone!", "a/app.log", "also gone!" } << QStringList { "MDI Child", "app.log", "MDI Child" } << 2
            << QStringList { "app.log", "MDI Child" };
        QTest::newRow("a failed window beside a file of its name")
            << Paths { "d/MDI Child", "gone!" } << QStringList { "MDI Child", "MDI Child \u2014 d" } << 1
            << QStringList { "MDI Child" };
    }

private slots:
    void entriesShowFolders_data() { sameNames(); }

    // Where names collide the entries show the folders that tell them apart,
    // and the titles do not; a close takes the folders from the names no
    // longer shared.
    void entriesShowFolders()
    {
        QFETCH(Paths, paths);
        QFETCH(QStringList, entries);
        QFETCH(int, closed);
        QFETCH(QStringList, after);

        const QList<ViewerWindow *> opened = openAll(paths);
        QCOMPARE(listTexts(), entries);
        QCOMPARE(tabTexts(), entries);
        for (ViewerWindow *w : opened)
            QVERIFY(!w->windowTitle().contains(QChar(0x2014)));

        const QPointer<ViewerWindow> gone(opened.at(closed));
        gone->close();
        QTRY_VERIFY(!gone);
        QCOMPARE(listTexts(), after);
        QCOMPARE(tabTexts(), after);
    }

    void eachEntryReachesItsWindow_data() { sameNames(); }

    // Each entry, chosen in the list, by a click on its tab and by the keys
    // on the tabs, brings its own window, before and after one of them
    // closes.
    void eachEntryReachesItsWindow()
    {
        QFETCH(Paths, paths);
        QFETCH(int, closed);

        const QList<ViewerWindow *> opened = openAll(paths);
        QList<ViewerWindow *> windows(opened.crbegin(), opened.crend()); // as listed
        const QStringList entries = listTexts();
        for (int i = windows.size() - 1; i >= 0; --i) {
            chooseInList(i);
            checkChosen(windows.at(i), i);
        }
        for (int i = 0; i < windows.size(); ++i) {
            clickTab(i);
            checkChosen(windows.at(i), i);
        }
        for (int i = windows.size() - 2; i >= 0; --i) {
            form->fileTabs()->setFocus(); // the window chosen took it
            QTest::keyClick(form->fileTabs(), Qt::Key_Left);
            checkChosen(windows.at(i), i);
        }
        QCOMPARE(listTexts(), entries); // choosing reorders nothing

        const QPointer<ViewerWindow> gone(opened.at(closed));
        windows.removeOne(gone.data());
        gone->close();
        QTRY_VERIFY(!gone);
        for (int i = 0; i < windows.size(); ++i) {
            clickTab(i);
            checkChosen(windows.at(i), i);
        }
    }

private:
    // The entries a list built anew from every window, in the order of
    // activation, shows: what the list was before it changed one entry at
    // a time.
    struct Shown {
        QStringList texts;
        QStringList tabs;
        QStringList toolTips;
        int current = -1;
        int currentTab = -1;
        bool operator==(const Shown &o) const
        {
            return texts == o.texts && tabs == o.tabs && toolTips == o.toolTips && current == o.current
                && currentTab == o.currentTab;
        }
    };

    static Shown shown(const QComboBox *list, const QTabBar *tabs)
    {
        Shown s;
        for (int i = 0; i < list->count(); ++i) {
            s.texts.append(list->itemText(i));
            s.toolTips.append(list->itemData(i, Qt::ToolTipRole).toString());
        }
        for (int i = 0; i < tabs->count(); ++i)
            s.tabs.append(tabs->tabText(i) + QLatin1Char('|') + tabs->tabToolTip(i));
        s.current = list->currentIndex();
        s.currentTab = tabs->currentIndex();
        return s;
    }

    QList<FileList::Window> windowsByActivation() const
    {
        QList<FileList::Window> windows;
        for (int i = 0; i < form->viewerCount(); ++i) {
            ViewerWindow *v = form->viewer(i);
            windows.append({ v, v->caption(), v->openFailure() });
        }
        return windows;
    }

private slots:
    void entriesFollowEachChange_data()
    {
        // Steps: "+path" opens (a path ending in '!' names no file), "cN"
        // chooses entry N in the list, "tN" clicks tab N, "xN" closes the
        // Nth most recently active window, "w" cascades the windows.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("opened one after another") << QStringList { "+a/app.log", "+b.log", "+b/app.log", "+c/app.log" };
        QTest::newRow("a name shared, then no longer")
            << QStringList { "+a/app.log", "+b/app.log", "x0", "+c/app.log" };
        QTest::newRow("an older window chosen, then an open")
            << QStringList { "+a/app.log", "+b.log", "+b/app.log", "c2", "+c.log", "t3", "+c/app.log" };
        QTest::newRow("closes between opens")
            << QStringList { "+a/app.log", "+b.log", "+b/app.log", "x1", "+c.log", "x0", "x0", "+d/app.log" };
        QTest::newRow("windows that failed to open")
            << QStringList { "+gone!", "+d/MDI Child", "+also gone!", "c1", "+a.log", "x2", "+more gone!" };
        QTest::newRow("a window command, then an open")
            << QStringList { "+a/app.log", "+b/app.log", "c1", "w", "+c/app.log", "t1", "w", "+b.log" };
    }

    // Opening, closing and choosing change one entry, yet the list and the
    // tabs show what a list built anew at each open shows: the same order,
    // texts, tool tips and current entry.
    void entriesFollowEachChange()
    {
        QFETCH(QStringList, steps);
        form->resize(1000, 600); // every tab in sight
        QComboBox referenceList;
        referenceList.setEditable(true);
        QTabBar referenceTabs;
        FileList reference(&referenceList, &referenceTabs, nullptr);

        int opened = 0;
        for (const QString &step : steps) {
            const int n = step.mid(1).toInt();
            if (step.startsWith(QLatin1Char('+'))) {
                QByteArray path = step.mid(1).toUtf8();
                if (path.endsWith('!')) {
                    path.chop(1);
                } else {
                    QDir().mkpath(QFileInfo(QFile::decodeName(files.path(path))).path());
                    files.make(path, QByteArray(100 + opened, 'x'));
                }
                ++opened;
                form->openFile(files.path(path));
                reference.setWindows(windowsByActivation());
            } else if (step.startsWith(QLatin1Char('c')) || step.startsWith(QLatin1Char('t'))) {
                if (step.startsWith(QLatin1Char('c')))
                    chooseInList(n);
                else
                    clickTab(n);
                reference.select(form->activeViewer());
            } else if (step.startsWith(QLatin1Char('x'))) {
                const QObject *window = form->viewer(n); // the Nth most recently active
                const QPointer<ViewerWindow> gone(form->viewer(n));
                gone->close();
                QTRY_VERIFY(!gone);
                reference.remove(window);
                reference.select(form->activeViewer());
            } else {
                form->controls().cascade->trigger();
                reference.select(form->activeViewer());
            }
            const Shown expected = shown(&referenceList, &referenceTabs);
            const Shown actual = shown(form->fileList(), form->fileTabs());
            QVERIFY2(actual == expected,
                qPrintable(step + QStringLiteral(": ") + actual.texts.join(QLatin1Char(',')) + QStringLiteral(" at ")
                    + QString::number(actual.current) + QStringLiteral(", not ") + expected.texts.join(QLatin1Char(','))
                    + QStringLiteral(" at ") + QString::number(expected.current)));
        }
    }
};

QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"
