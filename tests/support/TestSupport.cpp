/*
 * Drives the windows for the test suites by running the event loop until a condition holds. A
 * modal dialog blocks its caller, so its answer is arranged beforehand, by a polling timer or by
 * an application-wide event filter. The key and open helpers finish with settle(), which polls the
 * viewers until no read or search is pending. A wait that times out only warns, so tests must
 * check the outcome themselves.
 */
#include "TestSupport.h"

#include "ViewerWindow.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace testsupport {

void initApplication() { platform::InitApplication(QStringLiteral("Pagra"), QStringLiteral("1.00")); }

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    // Owned by the application, so that one still waiting when the tests
    // end goes with it.
    auto *timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action, started, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before the action runs: if the action enters an event loop, another tick
            // would call it a second time.
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (started->elapsed() > timeoutMs) {
            // Nothing reports that the action was dropped, so a caller that depends on it needs a
            // flag of its own, as openWithDialog() has.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void finishDialog(QWidget *dialog, QLineEdit *edit, QAbstractButton *accept, QAbstractButton *cancel, Finish how)
{
    switch (how) {
    case Finish::Enter:
        QTest::keyClick(edit, Qt::Key_Return);
        break;
    case Finish::ClickAcept:
        QTest::mouseClick(accept, Qt::LeftButton);
        break;
    case Finish::ClickCancel:
        QTest::mouseClick(cancel, Qt::LeftButton);
        break;
    case Finish::Escape:
        QTest::keyClick(edit, Qt::Key_Escape);
        break;
    case Finish::CloseBox:
        dialog->close();
        break;
    case Finish::Hidden:
        dialog->hide();
        break;
    }
}

// Answers each message box as it is shown: presses OK once its modal loop
// runs.
class MessageAnswerer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (!box || box->objectName() != QLatin1String("message"))
            return false;
        QPointer<QMessageBox> answered(box);
        // A click during the show event would come before that loop starts, so the call is queued.
        // The guarded pointer covers a box deleted before its turn, isVisible() one already
        // closed.
        QMetaObject::invokeMethod(
            box,
            [answered] {
                if (answered && answered->isVisible())
                    answered->button(QMessageBox::Ok)->click();
            },
            Qt::QueuedConnection);
        return false;
    }
};

MessageCatcher::MessageCatcher()
    : m_first(desktop().messages().size())
{
    // From now on, for the rest of the test program, every message box is
    // answered.
    static MessageAnswerer *answerer = nullptr;
    // A second filter would queue a second click for the same box, so all catchers share one.
    if (!answerer) {
        answerer = new MessageAnswerer(qApp);
        qApp->installEventFilter(answerer);
    }
}

QStringList MessageCatcher::messages() const { return desktop().messages().mid(m_first); }
QStringList MessageCatcher::captions() const { return desktop().captions().mid(m_first); }

QByteArray shownBytes(const ViewerWindow *w)
{
    QByteArray bytes;
    for (int k = 0; w->hexPage() && k < w->hexPage()->lineCount(); ++k)
        bytes += w->hexPage()->lineBytes(k);
    return bytes;
}

bool settle(ViewerWindow *w)
{
    const QPointer<ViewerWindow> window(w);
    // A window deleted during the wait counts as settled, since nothing more can arrive for it.
    if (QTest::qWaitFor([&] { return !window || (!window->isReading() && !window->isSearching()); }, SettleMs))
        return true;
    qWarning("a block or a search result asked for did not arrive");
    return false;
}

bool settle(MainWindow *form)
{
    const QPointer<MainWindow> main(form);
    const auto reading = [&] {
        // The count is read anew on each poll, as viewers may open or close in between.
        for (int i = 0; main && i < main->viewerCount(); ++i)
            if (main->viewer(i)->isReading() || main->viewer(i)->isSearching())
                return true;
        return false;
    };
    if (QTest::qWaitFor([&] { return !reading(); }, SettleMs))
        return true;
    qWarning("a block or a search result asked for did not arrive");
    return false;
}

ViewerWindow *openSettled(MainWindow *form, const QByteArray &path)
{
    ViewerWindow *w = form->openFile(path);
    settle(w);
    return w;
}

ViewerWindow *openAndActivate(MainWindow *form, const QByteArray &path)
{
    ViewerWindow *w = form->openFile(path);
    if (!QTest::qWaitFor([&] { return form->activeViewer() == w; }, 2000))
        qWarning("the new window did not become active");
    settle(w);
    return w;
}

void activate(MainWindow *form)
{
    if (QApplication::activeWindow() != form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            qWarning("main window not active");
    }
}

void press(MainWindow *form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    activate(form);
    // Looked up only after activate(), since activation can change which widget has the focus.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != form)
        target = form;
    const QPointer<MainWindow> main(form);
    QTest::keyClick(target, key, modifiers);
    if (main)
        settle(main);
}

void keyClick(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Found before the key is sent, because the key may delete target. It is null when target lies
    // in some other window, and then nothing is waited for.
    const QPointer<MainWindow> main(qobject_cast<MainWindow *>(target->window()));
    QTest::keyClick(target, key, modifiers);
    if (main)
        settle(main);
}

MainWindow *newMainWindow()
{
    // Set up before startWith(), as a modal box opened there would hold up the call until closed.
    // The caller owns the returned window and deletes it, as MainWindowTest::cleanup() does.
    onNextModal([](QWidget *about) { about->close(); });
    auto *form = new MainWindow(desktop());
    form->startWith({});
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        qWarning("main window not exposed");
    return form;
}

} // namespace testsupport
