// The file tabs measure each name once, yet lie exactly as a plain tab bar's
// would: after tabs come and go in front, are renamed, chosen, and after a
// change of font.

#include "FileTabBar.h"

#include <QFont>
#include <QTabBar>
#include <QTest>

// Drives a plain QTabBar and a FileTabBar through the same written steps and, after each step,
// compares the tabs' places and texts and which one is current. The plain bar sets the standard,
// so no width or position is written down here. Both bars must start from the same setup and both
// must have had a step before they are compared.
class TestFileTabs : public QObject {
    Q_OBJECT

private:
    static void setUp(QTabBar &tabs)
    {
        // Tabs that expand may stretch to fill the bar, and their widths would then not come from
        // the names alone.
        tabs.setExpanding(false);
        tabs.setUsesScrollButtons(true);
        tabs.setDrawBase(false);
        QFont font(QStringLiteral("Default"));
        font.setPointSize(8);
        tabs.setFont(font);
        tabs.setGeometry(0, 0, 400, 22);
        tabs.show();
    }

    static QString differences(const QTabBar &plain, const QTabBar &measured)
    {
        // The counts are compared first because the loop below indexes both bars by the plain
        // bar's count.
        if (plain.count() != measured.count())
            return QStringLiteral("%1 tabs, not %2").arg(measured.count()).arg(plain.count());
        for (int i = 0; i < plain.count(); ++i)
            if (plain.tabRect(i) != measured.tabRect(i) || plain.tabText(i) != measured.tabText(i))
                return QStringLiteral("tab %1 (%2)").arg(i).arg(plain.tabText(i));
        if (plain.currentIndex() != measured.currentIndex())
            return QStringLiteral("the current tab");
        return QString();
    }

private slots:
    void tabsLieAsPlainOnes_data()
    {
        // Steps: "+text" adds a tab in front and makes it current, "-N"
        // removes tab N, "=N text" renames tab N, "cN" makes tab N current,
        // "f" changes the font.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("names added in front")
            << QStringList { "+app.log", "+b.log", "+a much longer name than the others.txt", "+b.log", "+x" };
        QTest::newRow("removed and chosen")
            << QStringList { "+app.log", "+b.log", "+c.log", "c2", "-1", "+app.log \u2014 a", "c0", "-0", "-0" };
        QTest::newRow("renamed to tell names apart")
            << QStringList { "+app.log", "+app.log", "=0 app.log \u2014 b", "=1 app.log \u2014 a", "-0", "=0 app.log" };
        QTest::newRow("a new font") << QStringList { "+app.log", "+b.log", "f", "+c.log", "=1 bb.log", "f" };
        // Each name goes in front, so one.log ends as tab 7 and "c7" jumps from the first tab to
        // the last. "-3" then removes five.log, and "c0" goes back to the front.
        QTest::newRow("more than the bar shows") << QStringList { "+one.log", "+two.log", "+three.log", "+four.log",
            "+five.log", "+six.log", "+seven.log", "+eight.log", "c7", "-3", "c0" };
    }

    void tabsLieAsPlainOnes()
    {
        QFETCH(QStringList, steps);
        QTabBar plain;
        FileTabBar measured;
        setUp(plain);
        setUp(measured);
        int fontSize = 8;
        for (const QString &step : steps) {
            for (QTabBar *tabs : { &plain, static_cast<QTabBar *>(&measured) }) {
                const QString rest = step.mid(1);
                switch (step.at(0).toLatin1()) {
                case '+':
                    tabs->insertTab(0, rest);
                    tabs->setCurrentIndex(0);
                    break;
                case '-':
                    tabs->removeTab(rest.toInt());
                    break;
                case '=':
                    // Only the first space parts the number from the name, so "=0 app.log — b"
                    // gives tab 0 the name "app.log — b" with its own spaces kept.
                    tabs->setTabText(rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1));
                    break;
                case 'c':
                    tabs->setCurrentIndex(rest.toInt());
                    break;
                case 'f': {
                    QFont font = tabs->font();
                    font.setPointSize(fontSize + 3);
                    tabs->setFont(font);
                    break;
                }
                }
            }
            // Raised only once both bars have the new font: 8 to 11, then 11 to 14. Raised inside
            // the loop, it would give the second bar 14 where the first got 11.
            if (step == QLatin1String("f"))
                fontSize += 3;
            const QString wrong = differences(plain, measured);
            QVERIFY2(wrong.isEmpty(), qPrintable(step + QStringLiteral(": ") + wrong));
        }
    }
};

QTEST_MAIN(TestFileTabs)
#include "tst_filetabs.moc"
