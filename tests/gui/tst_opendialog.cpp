// The Open dialog lists a folder from its entries' names and kinds alone: it
// never opens a listed file, so a file whose read waits forever (a FIFO,
// /proc/kmsg) cannot freeze it. Names that are not UTF-8 are listed with
// replacement marks and open by their exact bytes.

#include "MainWindow.h"
#include "OpenDialog.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

// How a person picks a row of the list.
enum class Pick { ClickAndOpen, DoubleClick, EnterInList };

// A folder of names that are text and names that are not, each file holding
// its own name, so the window shows which file it opened.
struct NameFolder {
    QTemporaryDir dir;
    const QByteArrayList files { "caf\xe9.txt", "caf\xe8.txt", "caf\xc3\xa9.txt", "solo\xff.bin", "two  words.txt",
        "say \"hi\".txt", "tab\there.txt", ".hidden\xe9.txt" };
    const QByteArray folder = "sub\xe9";
    const QByteArray fifo = "pipe\xe9";
    const QByteArray textFolder = "inner";

    QByteArray path(const QByteArray &name) const { return QFile::encodeName(dir.path()) + '/' + name; }

    bool make()
    {
        for (const QByteArray &name : files) {
            const int fd = ::open(path(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const bool written
                = fd >= 0 && ::write(fd, name.constData(), static_cast<size_t>(name.size())) == name.size();
            if (fd >= 0)
                ::close(fd);
            if (!written)
                return false;
        }
        return ::mkdir(path(folder).constData(), 0700) == 0 && ::mkdir(path(textFolder).constData(), 0700) == 0
            && ::mkfifo(path(fifo).constData(), 0600) == 0;
    }

    // Qt's own removal skips these names: they go first.
    ~NameFolder()
    {
        for (const QByteArray &name : files)
            ::unlink(path(name).constData());
        ::unlink(path(fifo).constData());
        ::rmdir(path(folder).constData());
    }
};

QAbstractItemView *shownView(QFileDialog *dialog)
{
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    return list->isVisible() ? static_cast<QAbstractItemView *>(list)
                             : dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
}

// The rows of the folder shown, by their names as shown.
QStringList shownNames(QFileDialog *dialog)
{
    QAbstractItemView *view = shownView(dialog);
    QStringList names;
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
        names.append(view->model()->index(r, 0, view->rootIndex()).data().toString());
    return names;
}

// Row k of those that read shown.
QModelIndex rowReading(QFileDialog *dialog, const QString &shown, int k)
{
    QAbstractItemView *view = shownView(dialog);
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
        const QModelIndex row = view->model()->index(r, 0, view->rootIndex());
        if (row.data().toString() == shown && k-- == 0)
            return row;
    }
    return {};
}

QLineEdit *nameEdit(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

QPushButton *openButton(QFileDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
}

// Types text into the name field as a person does, a key for each
// character, those that no key names coming as a compose key sends them. A
// tab cannot be typed there, so a name holding one is pasted.
void typeName(QFileDialog *dialog, const QString &text)
{
    QLineEdit *edit = nameEdit(dialog);
    edit->setFocus();
    edit->clear();
    if (text.contains(QLatin1Char('\t'))) {
        edit->insert(text);
        return;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// How both "caf\xe8.txt" and "caf\xe9.txt" read.
QString alikeName()
{
    return QStringLiteral("caf\uFFFD.txt");
}

} // namespace

Q_DECLARE_METATYPE(Pick)

class TestOpenDialog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    NameFolder names;
    MainWindow *form = nullptr;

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
        QVERIFY(names.make());
    }

    void init() { form = testsupport::newMainWindow(); }

    void cleanup()
    {
        delete form;
        form = nullptr;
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
        QTest::newRow("a name that tells")
            << QStringLiteral("notes.txt") << QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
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

    // Every name shows, those that are not text with replacement marks; the
    // hidden one and the FIFO do not, as for names that are text. A folder
    // by such a name is listed but cannot be entered, and the dialog says so.
    void listsNamesThatAreNotText()
    {
        OpenDialog open(nullptr);
        QFileDialog &dialog = open.dialog();
        dialog.setDirectory(names.dir.path());
        dialog.show();
        QStringList expected { "caf\u00e9.txt", alikeName(), alikeName(), "say \"hi\".txt", "solo\uFFFD.bin",
            "sub\uFFFD", "tab\there.txt", "two  words.txt", "inner" };
        QTRY_COMPARE(shownNames(&dialog).size(), expected.size());
        QStringList shown = shownNames(&dialog);
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        QVERIFY(!(rowReading(&dialog, QStringLiteral("sub\uFFFD"), 0).flags() & Qt::ItemIsEnabled));
        auto *notice = dialog.findChild<QLabel *>(QStringLiteral("nonTextNotice"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(
            notice->text(), QStringLiteral("Folders whose names are not text are listed, but cannot be opened here."));
        dialog.reject();
    }

    // The filter a person chooses applies to those names too.
    void filtersNamesThatAreNotText()
    {
        OpenDialog open(nullptr);
        QFileDialog &dialog = open.dialog();
        dialog.setDirectory(names.dir.path());
        dialog.show();
        QTRY_VERIFY(shownNames(&dialog).contains(QStringLiteral("solo\uFFFD.bin")));
        auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down); // "Text files (*.txt)"
        QCOMPARE(types->currentText(), QStringLiteral("Text files (*.txt)"));
        QTRY_VERIFY(!shownNames(&dialog).contains(QStringLiteral("solo\uFFFD.bin")));
        QCOMPARE(shownNames(&dialog).count(alikeName()), 2);
        QTest::keyClick(types, Qt::Key_Up); // "All files (*.*)"
        QTRY_VERIFY(shownNames(&dialog).contains(QStringLiteral("solo\uFFFD.bin")));
        dialog.reject();
    }

    // A row picked in the list opens the file of that row: the window's
    // caption is its exact name and it shows that file's bytes.
    void opensTheRowPicked_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Pick>("pick");
        const std::pair<const char *, Pick> picks[] = {
            { "click and Open", Pick::ClickAndOpen },
            { "double click", Pick::DoubleClick },
            { "Enter", Pick::EnterInList },
        };
        for (const auto &[how, pick] : picks)
            for (const QByteArray &name : { QByteArray("solo\xff.bin"), QByteArray("caf\xc3\xa9.txt"),
                     QByteArray("say \"hi\".txt"), QByteArray("tab\there.txt") })
                QTest::addRow("%s, %s", qPrintable(platform::DisplayName(name)), how) << name << pick;
    }

    void opensTheRowPicked()
    {
        QFETCH(QByteArray, name);
        QFETCH(Pick, pick);
        ViewerWindow *w
            = openThroughDialog([&](QFileDialog *dialog) { pickRow(dialog, platform::DisplayName(name), 0, pick); });
        QVERIFY(w);
        QCOMPARE(w->caption(), names.path(name));
        QCOMPARE(testsupport::shownBytes(w), name);
    }

    // A folder's row, activated, shows that folder, as in Qt's own dialog.
    void entersFolders_data()
    {
        QTest::addColumn<Pick>("pick");
        QTest::newRow("double click") << Pick::DoubleClick;
        QTest::newRow("Enter") << Pick::EnterInList;
    }

    void entersFolders()
    {
        QFETCH(Pick, pick);
        OpenDialog open(nullptr);
        QFileDialog &dialog = open.dialog();
        dialog.setDirectory(names.dir.path());
        dialog.show();
        pickRow(&dialog, QStringLiteral("inner"), 0, pick);
        QTRY_COMPARE(dialog.directory().path(), QDir(names.dir.path()).filePath(QStringLiteral("inner")));
        QVERIFY(dialog.isVisible());
        dialog.reject();
    }

    // Names that differ only in bytes that are not text read alike, and each
    // row opens its own file.
    void alikeNamesOpenTheirOwnFiles_data()
    {
        QTest::addColumn<Pick>("pick");
        QTest::newRow("click and Open") << Pick::ClickAndOpen;
        QTest::newRow("double click") << Pick::DoubleClick;
        QTest::newRow("Enter") << Pick::EnterInList;
    }

    void alikeNamesOpenTheirOwnFiles()
    {
        QFETCH(Pick, pick);
        QByteArrayList opened;
        for (int row = 0; row < 2; ++row) {
            ViewerWindow *w = openThroughDialog([&](QFileDialog *dialog) { pickRow(dialog, alikeName(), row, pick); });
            QVERIFY(w);
            QCOMPARE(testsupport::shownBytes(w), platform::ExtractFileName(w->caption()));
            opened.append(w->caption());
        }
        std::sort(opened.begin(), opened.end());
        QCOMPARE(opened, QByteArrayList({ names.path("caf\xe8.txt"), names.path("caf\xe9.txt") }));
    }

    // A name typed opens that name's bytes, quotes, runs of spaces and tabs
    // included; so does a name that is not text where it reads as no other.
    void opensTheNameTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("accented") << QStringLiteral("caf\u00e9.txt") << QByteArray("caf\xc3\xa9.txt");
        QTest::newRow("not text") << QStringLiteral("solo\uFFFD.bin") << QByteArray("solo\xff.bin");
        QTest::newRow("spaces") << QStringLiteral("two  words.txt") << QByteArray("two  words.txt");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\".txt") << QByteArray("say \"hi\".txt");
        QTest::newRow("tab") << QStringLiteral("tab\there.txt") << QByteArray("tab\there.txt");
    }

    void opensTheNameTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, name);
        ViewerWindow *w = openThroughDialog([&](QFileDialog *dialog) {
            QTRY_VERIFY(shownNames(dialog).contains(typed));
            typeName(dialog, typed);
            QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
        });
        QVERIFY(w);
        QCOMPARE(w->caption(), names.path(name));
        QCOMPARE(testsupport::shownBytes(w), name);
    }

    // Typed, a name that reads as two files' names cannot tell them apart:
    // the dialog stays, says so and offers one in the list, which Enter
    // then opens.
    void typedNameThatReadsAlike()
    {
        ViewerWindow *w = openThroughDialog([&](QFileDialog *dialog) {
            QTRY_COMPARE(shownNames(dialog).count(alikeName()), 2);
            typeName(dialog, alikeName());
            QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            auto *notice = dialog->findChild<QLabel *>(QStringLiteral("nonTextNotice"));
            QVERIFY(notice && notice->isVisible());
            QCOMPARE(notice->text(),
                QStringLiteral("Several files have names that read like this one: choose one in the list."));
            const QModelIndexList selected = shownView(dialog)->selectionModel()->selectedRows();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.constFirst().data().toString(), alikeName());
            QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
        });
        QVERIFY(w);
        QVERIFY(w->caption() == names.path("caf\xe8.txt") || w->caption() == names.path("caf\xe9.txt"));
        QCOMPARE(testsupport::shownBytes(w), platform::ExtractFileName(w->caption()));
    }

private:
    // Opens the Open dialog with Ctrl+O, shows the folder of names and runs
    // drive there. The window opened, or nullptr.
    ViewerWindow *openThroughDialog(const std::function<void(QFileDialog *)> &drive)
    {
        ViewerWindow *before = form->activeViewer();
        testsupport::onNextModal([&](QWidget *w) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                dialog->setDirectory(names.dir.path());
                drive(dialog);
            }
            if (w->isVisible())
                w->close(); // failed: the test goes on
        });
        testsupport::press(form, Qt::Key_O, Qt::ControlModifier);
        return form->activeViewer() != before ? form->activeViewer() : nullptr;
    }

    // Picks row k of those that read shown, once it is listed.
    static void pickRow(QFileDialog *dialog, const QString &shown, int k, Pick pick)
    {
        QTRY_VERIFY(rowReading(dialog, shown, k).isValid());
        const QModelIndex row = rowReading(dialog, shown, k);
        QAbstractItemView *view = shownView(dialog);
        view->scrollTo(row);
        const QPoint at = view->visualRect(row).center();
        switch (pick) {
        case Pick::ClickAndOpen:
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(nameEdit(dialog)->text(), row.data().toString());
            QVERIFY(openButton(dialog)->isEnabled());
            QTest::mouseClick(openButton(dialog), Qt::LeftButton);
            break;
        case Pick::DoubleClick:
            // The press and release that come before the second press.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            break;
        case Pick::EnterInList:
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::keyClick(view, Qt::Key_Return);
            break;
        }
    }
};

QTEST_MAIN(TestOpenDialog)
#include "tst_opendialog.moc"
