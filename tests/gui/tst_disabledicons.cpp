// Commands that are off look off: the drawn icons of the command bar's
// buttons and of the menus fade to grey when their command is disabled.

#include "TestSupport.h"
#include "MainWindow.h"

#include <QAction>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

using testsupport::Files;

namespace {

// One pixel can count in both fields, since darkness and colour are judged separately.
struct Ink {
    int strong = 0;  // pixels far from the background's grey level
    int colour = 0;  // pixels with a clear colour
};

// The ink in r: what stands out against its most common grey level.
Ink inkIn(const QImage &image, const QRect &r)
{
    // Counts the pixels of r at each grey level, so the background is found from the grab itself
    // and no theme colour is assumed.
    QHash<int, int> greys;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++greys[qGray(image.pixel(x, y))];
    // If level 0 does not occur in r, its count reads as zero, so the first level met replaces it.
    int background = 0;
    for (auto it = greys.cbegin(); it != greys.cend(); ++it)
        if (it.value() > greys.value(background))
            background = it.key();
    Ink ink;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            // With a background of 240, a pixel of grey 169 differs by 71 and counts; one of 170
            // differs by 70 and does not.
            ink.strong += qAbs(qGray(c) - background) > 70 ? 1 : 0;
            // The spread between the strongest and weakest channel measures colour, and grey has
            // none. This catches a coloured pixel whose grey level happens to match the
            // background.
            ink.colour += qMax(qRed(c), qMax(qGreen(c), qBlue(c))) - qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 60;
        }
    return ink;
}

QImage shot(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The icon's square in the middle of a tool button, in the grab's pixels.
QRect iconRect(const QImage &image, const QToolButton *b)
{
    // The icon size is in logical pixels and the grab in device pixels. At a ratio of 2, a
    // 16-pixel icon covers 32 pixels, and in a grab 48 wide it starts at (48 - 32) / 2 = 8.
    const qreal dpr = image.devicePixelRatio();
    const QSize size = b->iconSize() * dpr;
    const QRect r(QPoint((image.width() - size.width()) / 2, (image.height() - size.height()) / 2), size);
    // One pixel more on each side takes in an edge that the halving rounded away.
    return r.adjusted(-1, -1, 1, 1);
}

} // namespace

class DisabledIconsTest : public QObject {
    Q_OBJECT
    Files files;
    MainWindow *form = nullptr;

    // A failed check returns from this function only, so callers make it their last step.
    void checkFaded(const Ink &on, const Ink &off, const char *what)
    {
        const QByteArray detail = QByteArray(what) + ": enabled strong " + QByteArray::number(on.strong) + " colour "
            + QByteArray::number(on.colour) + ", disabled strong " + QByteArray::number(off.strong) + " colour "
            + QByteArray::number(off.colour);
        // Without this floor, two blank grabs would pass both checks below.
        QVERIFY2(on.strong + on.colour >= 20, detail.constData());
        QVERIFY2(off.colour == 0, detail.constData());
        // At most a quarter of the enabled ink may remain strong: with 30 strong and 50 coloured
        // pixels enabled, 20 may stay when disabled, but not 21.
        QVERIFY2(off.strong * 4 <= on.strong + on.colour, detail.constData());
    }

private slots:
    void initTestCase() { testsupport::initApplication(); }

    // Each data row gets a new window with no file open, because the tests need their command
    // disabled at first.
    void init()
    {
        form = testsupport::newMainWindow();
        testsupport::activate(form);
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"cascadeButton", "tileHorizontalButton", "tileVerticalButton", "pageUpButton",
                                 "pageDownButton", "findButton", "goToButton", "toggleViewButton"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void buttons()
    {
        QFETCH(QString, name);
        auto *button = form->findChild<QToolButton *>(name);
        QVERIFY(button);
        QVERIFY(!button->isEnabled());
        // Taken before a file is opened, since opening one enables the button.
        const QImage off = shot(button);
        testsupport::openAndActivate(form, files.make("a.bin", QByteArray(1000, 'a')));
        QVERIFY(button->isEnabled());
        const QImage on = shot(button);
        checkFaded(inkIn(on, iconRect(on, button)), inkIn(off, iconRect(off, button)), qPrintable(name));
    }

    // The View menu's Go to item, and the Window menu's arrangements.
    void menuIcons_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("action");
        QTest::newRow("go to") << "viewMenu" << "goToAction";
        QTest::newRow("cascade") << "windowMenu" << "cascadeAction";
        QTest::newRow("horizontal mosaic") << "windowMenu" << "tileHorizontalAction";
        QTest::newRow("vertical mosaic") << "windowMenu" << "tileVerticalAction";
    }

    void menuIcons()
    {
        QFETCH(QString, menu);
        QFETCH(QString, action);
        auto *m = form->findChild<QMenu *>(menu);
        auto *a = form->findChild<QAction *>(action);
        QVERIFY(m && a);
        // Shows the menu afresh on each call, so that the grab has the action's present state.
        auto iconInk = [&] {
            m->popup(form->mapToGlobal(QPoint(0, 0)));
            if (!QTest::qWaitForWindowExposed(m))
                qWarning("menu not shown");
            const QImage image = shot(m);
            const qreal dpr = image.devicePixelRatio();
            const QRect item = m->actionGeometry(a);
            // The icon stands at the item's left end, a square of its height.
            const QRect icon(QPoint(int(item.left() * dpr), int(item.top() * dpr)),
                             QSize(int(item.height() * dpr), int(item.height() * dpr)));
            m->hide();
            // Both edges move by two, so the square shifts right and keeps its size: columns 1 to
            // 22 become 3 to 24.
            return inkIn(image, icon.adjusted(2, 0, 2, 0));
        };
        QVERIFY(!a->isEnabled());
        const Ink off = iconInk();
        testsupport::openAndActivate(form, files.make("b.bin", QByteArray(1000, 'b')));
        QVERIFY(a->isEnabled());
        const Ink on = iconInk();
        checkFaded(on, off, qPrintable(action));
    }
};

QTEST_MAIN(DisabledIconsTest)
#include "tst_disabledicons.moc"
