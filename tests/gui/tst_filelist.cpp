// The file list and the tabs stand for windows, not for names: files of one
// name in several folders, and windows that could not open their file, are
// each reached through their own entry, which shows the folders that tell
// it apart from the others of its name. The caption and the status bar keep
// the whole name.

#include "MainWindowTest.h"

#include "MainWindow.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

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
};

QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"
