// The edit commands: Paste follows the clipboard without reading what it
// holds, and Copy stays with the text view's selection while the user works
// in the menus.

#include "TestSupport.h"
#include "MainWindow.h"
#include "ViewerWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using testsupport::Files;

namespace {

// Clipboard data that counts how often its content is taken: on a desktop
// every such read copies the data over from the program that holds it.
class CountingMimeData : public QMimeData {
public:
    explicit CountingMimeData(int *reads)
        : m_reads(reads)
    {
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        ++*m_reads;
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    int *m_reads;
};

} // namespace

class EditCommandsTest : public QObject {
    Q_OBJECT
    Files files;
    MainWindow *form = nullptr;
    QByteArray text;

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        QByteArray lines;
        for (int i = 0; i < 40; ++i)
            lines += "line " + QByteArray::number(i) + '\n';
        text = files.make("lines.txt", lines);
    }

    void init()
    {
        form = testsupport::newMainWindow();
        testsupport::activate(form);
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
        QApplication::clipboard()->clear();
    }

    // Moving the focus around never takes the clipboard's content; Paste
    // follows what the clipboard offers as it changes.
    void pasteFollowsTheClipboardUnread()
    {
        int reads = 0;
        auto *held = new CountingMimeData(&reads);
        held->setText(QString(4096, QLatin1Char('x')));
        QApplication::clipboard()->setMimeData(held);
        QTRY_VERIFY(form->controls().paste->isEnabled());

        ViewerWindow *first = testsupport::openAndActivate(form, text);
        testsupport::openAndActivate(form, files.make("other.bin", QByteArray(1000, 'o')));
        first->toggleView();
        QVERIFY(first->textPage());
        QWidget *page = first->textPage();
        const QList<QWidget *> stops{form->fileList(), form->fileTabs(), page, form->fileList(), page};
        for (int round = 0; round < 4; ++round) {
            for (QWidget *w : stops) {
                w->setFocus(Qt::TabFocusReason);
                QTRY_COMPARE(QApplication::focusWidget(), w);
            }
        }
        QCOMPARE(reads, 0);
        QVERIFY(form->controls().paste->isEnabled());

        auto *image = new QMimeData;
        image->setData(QStringLiteral("application/x-pagra-test"), QByteArray(64, '\1'));
        QApplication::clipboard()->setMimeData(image);
        QTRY_VERIFY(!form->controls().paste->isEnabled());
        QApplication::clipboard()->setText(QStringLiteral("again"));
        QTRY_VERIFY(form->controls().paste->isEnabled());
    }

    // With text selected in the text view, the Edit menu opened and left
    // with Esc: Copy stays on, and copies the selection when chosen.
    void copyStaysOnThroughTheMenus()
    {
        ViewerWindow *v = testsupport::openAndActivate(form, text);
        v->toggleView();
        QVERIFY(v->textPage());
        v->textPage()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->textPage()));
        QTextCursor cursor = v->textPage()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        v->textPage()->setTextCursor(cursor);
        QVERIFY(form->controls().copy->isEnabled());

        QMenu *edit = form->controls().editMenu;
        QTest::keyClick(v->textPage(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(edit->isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        QVERIFY(form->controls().copy->isEnabled());
        QVERIFY(form->controls().copyButton->isEnabled());

        // The menu bar still has the keyboard: Down opens the menu again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(form->controls().copy->isEnabled());
        QApplication::clipboard()->clear();
        QTest::keyClick(edit, Qt::Key_C);
        QTRY_VERIFY(!edit->isVisible());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 0"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->textPage()));
        QVERIFY(form->controls().copy->isEnabled());
    }
};

QTEST_MAIN(EditCommandsTest)
#include "tst_editcommands.moc"
