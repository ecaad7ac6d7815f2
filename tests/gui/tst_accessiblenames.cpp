// What a listener hears of the main window's controls: every tool button,
// status panel, the file list and tabs and the dialogs' edit boxes named.

#include "AccessibilityTest.h"

#include "GoToDialog.h"
#include "MainWindow.h"
#include "SearchDialog.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>

using testsupport::Files;

namespace {

// What the edit box of the dialog that open shows gives as its name, and
// whether its prompt labels it; the dialog is then cancelled.
template <class Dialog>
std::pair<QString, bool> editNameAndLabel(const std::function<void()> &open)
{
    QString name;
    bool labelled = false;
    testsupport::onNextModal([&](QWidget *dialog) {
        auto *d = qobject_cast<Dialog *>(dialog);
        name = iface(d->edit())->text(QAccessible::Name);
        for (const auto &rel : iface(d->edit())->relations(QAccessible::Label))
            labelled = labelled || rel.first->object() == d->label();
        d->cancelButton()->click();
    });
    open();
    return {name, labelled};
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

    QByteArray patternFile(qint64 size) { return files.pattern("p" + QByteArray::number(size), size); }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        setAccessibilityActive(true);
        QVERIFY(QAccessible::isActive());
    }

    void init()
    {
        form = testsupport::newMainWindow();
        QVERIFY(form);
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    // Every tool button is named by its tool tip.
    void toolButtonNames()
    {
        const QList<QToolButton *> buttons = form->findChildren<QToolButton *>(QRegularExpression("^[a-z][A-Za-z]*Button$"));
        QCOMPARE(buttons.size(), 10);
        for (QToolButton *b : buttons) {
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
            QCOMPARE(iface(b)->text(QAccessible::Name), b->toolTip());
            QCOMPARE(iface(b)->role(), QAccessible::Button);
        }
        QCOMPARE(iface(form->controls().pageDownButton)->text(QAccessible::Name), QStringLiteral("Page Down"));
    }

    // The panels say what they hold and then what they show.
    void panelNames()
    {
        auto panelName = [this](int i) { return iface(form->statusPanels()->panel(i))->text(QAccessible::Name); };
        auto *encoding = form->statusPanels()->findChild<QLabel *>(QStringLiteral("encodingPanel"));
        QVERIFY(encoding);
        QCOMPARE(iface(encoding)->text(QAccessible::Name), QStringLiteral("Encoding"));
        const QByteArray name = patternFile(1000);
        ViewerWindow *w = testsupport::openSettled(form, name);
        QCOMPARE(iface(encoding)->text(QAccessible::Name),
                 QStringLiteral("Encoding: ") + QLatin1String(displayName(w->encoding())));
        w->setEncoding(TextEncoding::Utf16LE);
        QCOMPARE(iface(encoding)->text(QAccessible::Name), QStringLiteral("Encoding: UTF-16LE"));
        QCOMPARE(panelName(1), QStringLiteral("File name: ") + QString::fromLocal8Bit(name));
        QCOMPARE(panelName(2), QStringLiteral("Block offset: 0"));
        QCOMPARE(panelName(3), QStringLiteral("File size: 1000"));
        testsupport::keyClick(form, Qt::Key_PageDown);
        QCOMPARE(panelName(2), QStringLiteral("Block offset: 384"));
        form->statusPanels()->setPanelText(0, QString());
        QCOMPARE(panelName(0), QStringLiteral("Hint"));
        form->statusPanels()->setPanelText(0, QStringLiteral("Next block"));
        QCOMPARE(panelName(0), QStringLiteral("Hint: Next block"));
    }

    // A viewer window is heard by its caption alone, in whatever encoding
    // it reads its file.
    void viewerWindowNames()
    {
        const QByteArray name = patternFile(1000);
        ViewerWindow *w = testsupport::openSettled(form, name);
        QCOMPARE(iface(w)->text(QAccessible::Name), QString::fromLocal8Bit(name));
        w->setEncoding(TextEncoding::Utf16BE);
        QCOMPARE(iface(w)->text(QAccessible::Name), QString::fromLocal8Bit(name));
        ViewerWindow *empty = testsupport::openSettled(form, files.path("no such file"));
        QCOMPARE(iface(empty)->text(QAccessible::Name), QStringLiteral("MDI Child"));
    }

    // The drop-down list and the tabs name the open files; the list says
    // which file is chosen.
    void listAndTabs()
    {
        const QByteArray first = files.make("first & one.bin", "1");
        const QByteArray second = files.make("second.bin", "2");
        testsupport::openSettled(form, first);
        testsupport::openSettled(form, second);

        // On Linux the name of a combo box is its text, and that of a tab bar
        // its current tab; what they are comes from their labels.
        QAccessibleInterface *list = iface(form->fileList());
        QCOMPARE(list->role(), QAccessible::ComboBox);
        QCOMPARE(list->text(QAccessible::Value), QStringLiteral("second.bin"));
        QStringList labels;
        for (const auto &rel : list->relations(QAccessible::Label))
            labels << rel.first->text(QAccessible::Name);
        QCOMPARE(labels, QStringList({"Open files"}));
        QCOMPARE(iface(form->fileList()->lineEdit())->text(QAccessible::Name), QStringLiteral("Open files"));
        QStringList items;
        for (int c = 0; c < list->childCount(); ++c)
            if (list->child(c)->role() == QAccessible::List)
                for (int i = 0; i < list->child(c)->childCount(); ++i)
                    items << list->child(c)->child(i)->text(QAccessible::Name);
        QCOMPARE(items, QStringList({"second.bin", "first & one.bin"}));

        QAccessibleInterface *tabs = iface(form->fileTabs());
        QCOMPARE(tabs->role(), QAccessible::PageTabList);
        QCOMPARE(tabs->text(QAccessible::Name), QStringLiteral("second.bin"));
        labels.clear();
        for (const auto &rel : tabs->relations(QAccessible::Label))
            labels << rel.first->text(QAccessible::Name);
        QCOMPARE(labels, QStringList({"Open file tabs"}));
        QStringList tabNames;
        for (int i = 0; i < tabs->childCount(); ++i)
            if (tabs->child(i)->role() == QAccessible::PageTab)
                tabNames << tabs->child(i)->text(QAccessible::Name);
        QCOMPARE(tabNames, QStringList({"second.bin", "first & one.bin"}));
    }

    // The dialogs' edit boxes are named, and labelled, by their prompts.
    void dialogEdits()
    {
        testsupport::openSettled(form, patternFile(1000));
        const auto [goToName, goToLabelled] = editNameAndLabel<GoToDialog>([this] { form->goToPosition(); });
        QCOMPARE(goToName, QStringLiteral("Please insert position to jump to:"));
        QVERIFY(goToLabelled);

        const auto [findName, findLabelled] = editNameAndLabel<SearchDialog>([this] { form->find(); });
        QCOMPARE(findName, QStringLiteral("Please enter string to look for:"));
        QVERIFY(findLabelled);
    }

    // The go-to dialog's box is heard by its caption; the edit's
    // description says what it takes, and follows the box; the line under
    // it reads as the text it shows.
    void goToForms()
    {
        GoToDialog dialog(testsupport::desktop(), nullptr, 1000, 384);
        QCOMPARE(iface(dialog.fromBlockBox())->text(QAccessible::Name), QStringLiteral("From the current block"));
        QVERIFY(!iface(dialog.fromBlockBox())->text(QAccessible::Description).isEmpty());
        QCOMPARE(iface(dialog.formsLine())->text(QAccessible::Name), dialog.formsLine()->text());

        const QString fromStart = iface(dialog.edit())->text(QAccessible::Description);
        for (const char *form : {"hexadecimal", "K, M or G", "percentage", "end"})
            QVERIFY2(fromStart.contains(QLatin1String(form)), qPrintable(fromStart));
        dialog.fromBlockBox()->click();
        const QString fromBlock = iface(dialog.edit())->text(QAccessible::Description);
        QVERIFY2(fromBlock.contains(QStringLiteral("-N back")) && fromBlock.contains(QStringLiteral("current block")),
                 qPrintable(fromBlock));
        QCOMPARE(iface(dialog.formsLine())->text(QAccessible::Name), dialog.formsLine()->text());
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
