// The About box: its texts, "Well, all right!" (Enter, the close box) closes
// it, "Ah, no!" (and Esc) ends the program at once with status 0. The
// endings run in a child process: this test program started again with
// PAGRA_ABOUT_CHILD naming what to do.

#include "TestSupport.h"
#include "MainWindow.h"
#include "AboutBox.h"
#include "Platform.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

const char *const ChildVariable = "PAGRA_ABOUT_CHILD";
const char *const Showing = "showing the About box";
const char *const Returned = "returned from the About box";

void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

// In the child: ends the box the way named, from a timer once it is shown.
void endBoxWith(const QByteArray &how)
{
    testsupport::onNextModal([how](QWidget *modal) {
        auto *box = qobject_cast<AboutBox *>(modal);
        if (!box)
            return;
        if (how == "escape") {
            // Keys go to the active window.
            if (!QTest::qWaitForWindowActive(box))
                say("the About box did not become active");
            // The box's own focus widget, even if a loaded machine has not
            // made the box the active window yet.
            QWidget *focus = box->focusWidget();
            QTest::keyClick(focus ? focus : box, Qt::Key_Escape);
        } else {
            QTest::mouseClick(box->quitButton(), Qt::LeftButton);
        }
        // Still here: the box did not end the program.
        box->close();
    });
}

// The child's run: one scenario, then an exit status the parent rejects.
[[noreturn]] void runChild(const QByteArray &scenario)
{
    testsupport::initApplication();
    testsupport::Files files;
    if (scenario == "at start") {
        // No names on the command line: the box comes before the window is
        // ever shown.
        endBoxWith("button");
        auto *form = new MainWindow(testsupport::desktop());
        say(Showing);
        form->startWith({});
        say(Returned);
        form->show();
    } else {
        MainWindow *form = testsupport::newMainWindow();
        testsupport::openSettled(form, files.make("open", "a file that stays open"));
        testsupport::openSettled(form, files.make("another", "and another"));
        endBoxWith(scenario);
        say(Showing);
        form->controls().about->trigger();
        say(Returned);
    }
    std::_Exit(3);
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private:
    MainWindow *form = nullptr;

private slots:
    void initTestCase()
    {
        const QByteArray scenario = qgetenv(ChildVariable);
        if (!scenario.isEmpty())
            runChild(scenario);
        testsupport::initApplication();
        form = testsupport::newMainWindow();
    }

    void cleanupTestCase() { delete form; }

    void texts()
    {
        AboutBox box(form);
        QCOMPARE(box.windowTitle(), QStringLiteral("About ... Pagra"));
        QCOMPARE(box.findChild<QLabel *>("productName")->text(), QStringLiteral("Pagra for files of any length"));
        QCOMPARE(box.findChild<QLabel *>("version")->text(), QStringLiteral("Version 1.00"));
        QCOMPARE(box.findChild<QLabel *>("date")->text(), QStringLiteral("March 2002"));
        QCOMPARE(box.okButton()->text(), QStringLiteral("Well, all right!"));
        QCOMPARE(box.quitButton()->text(), QStringLiteral("Ah, no!"));
        QVERIFY(!box.findChild<QLabel *>("programIcon")->pixmap().isNull());
        QVERIFY(!box.findChild<QLabel *>("notice")->text().isEmpty());
        QVERIFY(!box.findChild<QLabel *>("terms")->text().isEmpty());
    }

    void closes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("click Well, all right!") << "click";
        QTest::newRow("close box") << "close";
    }

    // Enter (the focus starts on "Well, all right!"), a click on it and the
    // close box all close the box; the Help command then returns.
    void closes()
    {
        QFETCH(QString, how);
        bool shown = false;
        bool okFocused = false;
        bool ownedByMainWindow = false;
        testsupport::onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<AboutBox *>(modal);
            if (!box)
                return;
            shown = true;
            if (!QTest::qWaitForWindowActive(box)) {
                box->close();
                return;
            }
            okFocused = QApplication::focusWidget() == box->okButton();
            ownedByMainWindow = box->parentWidget() == form;
            if (how == QLatin1String("enter"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else if (how == QLatin1String("click"))
                QTest::mouseClick(box->okButton(), Qt::LeftButton);
            else
                box->close();
        });
        form->controls().about->trigger();
        QVERIFY(shown);
        QVERIFY(okFocused);
        QVERIFY(ownedByMainWindow);
        QVERIFY(form->findChildren<AboutBox *>().isEmpty());
        QVERIFY(form->isVisible());
    }

    void endsProgram_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::newRow("Ah, no! with files open") << QByteArray("button");
        QTest::newRow("Esc with files open") << QByteArray("escape");
        QTest::newRow("Ah, no! at start") << QByteArray("at start");
    }

    // "Ah, no!" and Esc end the program there and then, with status 0.
    void endsProgram()
    {
        QFETCH(QByteArray, scenario);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), QString::fromLatin1(scenario));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(60000));
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(out.contains(Showing), out.constData());
        QVERIFY2(!out.contains(Returned), out.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
