// The Open dialog lists a folder from its entries' names and kinds alone: it
// never opens a listed file, so a file whose read waits forever (a FIFO,
// /proc/kmsg) cannot freeze it.

#include "TestSupport.h"
#include "OpenDialog.h"

#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestOpenDialog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString entry(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        QVERIFY(dir.isValid());
        // A picture whose name says nothing: only its bytes tell what it is.
        QFile picture(entry("picture"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        picture.close();
        QCOMPARE(QMimeDatabase().mimeTypeForFile(entry("picture")).name(), QStringLiteral("image/png"));
        // Opening a FIFO for reading waits until a writer comes.
        QVERIFY(::mkfifo(QFile::encodeName(entry("pipe")).constData(), 0600) == 0);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    }

    // The listed types come from names: the picture is a plain file to the
    // dialog. The FIFO is not offered (the dialog lists no special files),
    // and looking at it did not wait on it.
    void listsWithoutReading()
    {
        OpenDialog open(nullptr);
        QFileDialog &dialog = open.dialog();
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog.iconProvider());
        dialog.setDirectory(dir.path());
        dialog.show();
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex folder = model->index(dir.path());
        QTRY_COMPARE(model->rowCount(folder), 2);
        const QModelIndex picture = model->index(entry("picture"));
        QVERIFY(picture.isValid());
        QTRY_VERIFY(!model->type(picture).isEmpty());
        QCOMPARE(model->type(picture), QStringLiteral("File"));
        QCOMPARE(model->type(model->index(entry("folder"))), QStringLiteral("Folder"));
        dialog.reject();
    }

    void typesFromNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("no extension, PNG bytes") << QStringLiteral("picture") << QStringLiteral("File");
        QTest::newRow("a FIFO") << QStringLiteral("pipe") << QStringLiteral("Special file");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("Folder");
        QTest::newRow("a name that tells") << QStringLiteral("notes.txt") << QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
    }

    void typesFromNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        if (name == QLatin1String("notes.txt")) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\x89PNG\r\n\x1a\n"); // the name wins over the bytes
        }
        NameOnlyIconProvider icons;
        QCOMPARE(icons.type(QFileInfo(dir.filePath(name))), type);
        QVERIFY(!icons.icon(QFileInfo(dir.filePath(name))).isNull());
    }
};

QTEST_MAIN(TestOpenDialog)
#include "tst_opendialog.moc"
