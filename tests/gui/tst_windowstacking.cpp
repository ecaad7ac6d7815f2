// How the viewer windows lie on one another: a minimised window that is not
// the active one lies below every window that is not minimised, whatever
// was activated, opened or minimised before; the active window lies on top.

#include "MainWindowTest.h"

#include "MainWindow.h"
#include "ViewerWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class TestWindowStacking : public MainWindowTest {
    Q_OBJECT

private:
    QList<ViewerWindow *> m_windows; // creation order

    // Why the windows lie wrongly, or empty.
    QString wrongStacking() const
    {
        const QList<QMdiSubWindow *> stack = form->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        QMdiSubWindow *active = form->mdiArea()->activeSubWindow();
        if (active && stack.last() != active)
            return QStringLiteral("the active window is not on top");
        bool open = false;
        for (QMdiSubWindow *w : stack) {
            const bool icon = w->isMinimized() && w != active;
            if (icon && open)
                return QStringLiteral("window %1, minimised, lies above one that is not")
                    .arg(m_windows.indexOf(qobject_cast<ViewerWindow *>(w)));
            open = open || !w->isMinimized();
        }
        return QString();
    }

private slots:
    void minimisedLieBelow_data()
    {
        // Steps on windows by their number (creation order): "oN" opens
        // window N, "mN" minimises it, "aN" activates it, "rN" restores it.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("one minimised, another activated") << QStringList { "o0", "o1", "o2", "m1", "a0" };
        QTest::newRow("the newest minimised, then opens") << QStringList { "o0", "o1", "o2", "m2", "o3", "a1", "o4" };
        QTest::newRow("several minimised in turn")
            << QStringList { "o0", "o1", "o2", "o3", "m0", "a2", "m2", "a3", "m3", "a1" };
        QTest::newRow("a minimised one activated, then another")
            << QStringList { "o0", "o1", "o2", "m0", "m1", "a0", "a2", "r1", "a0" };
    }

    void minimisedLieBelow()
    {
        QFETCH(QStringList, steps);
        form->resize(900, 700);
        m_windows.clear();
        for (const QString &step : steps) {
            const int n = step.mid(1).toInt();
            switch (step.at(0).toLatin1()) {
            case 'o':
                m_windows.append(form->openFile(files.make(QByteArray("f") + QByteArray::number(n), a)));
                break;
            case 'm':
                m_windows.at(n)->showMinimized();
                break;
            case 'a':
                form->mdiArea()->setActiveSubWindow(m_windows.at(n));
                break;
            case 'r':
                m_windows.at(n)->showNormal();
                break;
            }
            const QString wrong = wrongStacking();
            QVERIFY2(wrong.isEmpty(), qPrintable(step + QStringLiteral(": ") + wrong));
        }
    }
};

QTEST_MAIN(TestWindowStacking)
#include "tst_windowstacking.moc"
