// Files of one name in several folders: each is told apart by the fewest
// trailing folders that no other of that name has there.

#include "DistinctFolders.h"

#include <QTest>

#include <string>
#include <vector>

using Paths = std::vector<std::string>;
// Gives distinctFolders lists of paths that end in the same file name and checks the folder text
// returned for each, in the order of the input. The alias gives the vector type a name without
// template brackets, and the metatype declaration lets it be a table column.
Q_DECLARE_METATYPE(Paths)

class TestDistinctFolders : public QObject {
    Q_OBJECT

private slots:
    void folders_data()
    {
        QTest::addColumn<Paths>("paths");
        QTest::addColumn<Paths>("folders");

        QTest::newRow("one path: nothing to tell apart") << Paths { "a/app.log" } << Paths { "" };
        QTest::newRow("two folders") << Paths { "a/app.log", "b/app.log" } << Paths { "a", "b" };
        QTest::newRow("three folders") << Paths { "a/app.log", "b/app.log", "c/app.log" } << Paths { "a", "b", "c" };
        QTest::newRow("the same folder name in two places")
            << Paths { "x/a/app.log", "y/a/app.log" } << Paths { "x/a", "y/a" };
        // The last folder alone settles b, while both others end in a and need a second one. The
        // length is chosen per path, not for the whole list.
        QTest::newRow("only the pair that shares a folder name takes more")
            << Paths { "x/a/app.log", "y/a/app.log", "b/app.log" } << Paths { "x/a", "y/a", "b" };
        // The trailing parts log and var/log are shared, so the third folder is the first to
        // differ.
        QTest::newRow("they differ high up") << Paths { "/srv/one/var/log/app.log", "/srv/two/var/log/app.log" }
                                             << Paths { "one/var/log", "two/var/log" };
        // The shorter path has no more folders to add and keeps a; the longer one grows to x/a.
        QTest::newRow("one folder inside the other's path")
            << Paths { "a/app.log", "x/a/app.log" } << Paths { "a", "x/a" };
        // All folders agree, and only the leading slash tells the two apart.
        QTest::newRow("a relative and an absolute path")
            << Paths { "var/log/app.log", "/var/log/app.log" } << Paths { "var/log", "/var/log" };
        QTest::newRow("a name without a folder") << Paths { "app.log", "a/app.log" } << Paths { "", "a" };
        QTest::newRow("the root") << Paths { "/app.log", "/a/app.log" } << Paths { "/", "a" };
        // Equal paths cannot be told apart by any folder, so both get an empty text.
        QTest::newRow("the same file twice") << Paths { "a/app.log", "a/app.log" } << Paths { "", "" };
        // The two equal paths are not held against each other, only against b, so one folder is
        // enough for both.
        QTest::newRow("the same file twice beside another")
            << Paths { "a/app.log", "b/app.log", "a/app.log" } << Paths { "a", "b", "a" };
        QTest::newRow("bytes that are not UTF-8")
            << Paths { "\xff\xfe/app.log", "b/app.log" } << Paths { "\xff\xfe", "b" };
    }

    void folders()
    {
        QFETCH(Paths, paths);
        QFETCH(Paths, folders);
        QCOMPARE(distinctFolders(paths), folders);
    }
};

QTEST_APPLESS_MAIN(TestDistinctFolders)
#include "tst_distinctfolders.moc"
