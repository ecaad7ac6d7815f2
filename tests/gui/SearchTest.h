#pragma once
// What the search suites share: files with texts placed in them, the
// messages a search answers, and a main window driven through the search
// dialog.

#include "MainWindow.h"
#include "SearchDialog.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTest>

inline QByteArray dots(int size)
{
    return QByteArray(size, '.');
}

inline QByteArray placed(QByteArray data, qsizetype offset, const QByteArray &text)
{
    data.replace(offset, text.size(), text);
    return data;
}

inline QString found(qint64 offset)
{
    return QStringLiteral("Found at: ") + QString::number(offset);
}
inline const QString NotFound = QStringLiteral("Not found");

// Types text into a line edit. Characters that have no key of their own
// arrive as input-method text does.
inline void typeText(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

class SearchTest : public QObject {
protected:
    using Finish = testsupport::Finish;

    testsupport::Files files;
    MainWindow *form = nullptr;

    // Answers the next search dialog: types text and finishes as asked.
    static void answerSearch(const QString &text, Finish finish, bool *shown = nullptr)
    {
        testsupport::onNextModal([text, finish, shown](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            // Focus is given once the dialog is active, which can take a while
            // on a busy machine.
            (void)QTest::qWaitForWindowActive(d); // the checks below say what went wrong
            (void)QTest::qWaitFor([d] { return QApplication::focusWidget() == d->edit(); });
            if (shown)
                *shown = d->edit()->text().isEmpty() && QApplication::focusWidget() == d->edit();
            typeText(d->edit(), text);
            testsupport::finishDialog(d, d->edit(), d->acceptButton(), d->cancelButton(), finish);
        });
    }

    // Find through the dialog (Ctrl+F), typing text and pressing Enter.
    void find(const QString &text, Finish finish = Finish::Enter)
    {
        bool shown = false;
        answerSearch(text, finish, &shown);
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY2(shown, "the search dialog did not come up empty, focused and named Search");
        waitForSearches();
    }

    // Waits until no window searches: the search runs on its reader's
    // thread, and its message comes when it ends.
    void waitForSearches()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                for (int i = 0; i < form->viewerCount(); ++i)
                    if (form->viewer(i)->isSearching() || form->viewer(i)->isReading())
                        return false;
                return true;
            }(),
            testsupport::SettleMs);
    }

    // Where the window stands: block, position panel and the page shown.
    void verifyOnBlock(ViewerWindow *w, const QByteArray &content, qint64 block)
    {
        QCOMPARE(w->reader()->blockIndex(), block);
        QCOMPARE(form->panelText(2), QString::number(block * 384));
        if (w->isTextMode())
            QVERIFY(w->textPage());
        else
            QCOMPARE(testsupport::shownBytes(w), content.mid(block * 384, 384));
    }

    void openMainWindow()
    {
        form = testsupport::newMainWindow();
        testsupport::activate(form);
    }

    void closeMainWindow()
    {
        delete form;
        form = nullptr;
    }
};
