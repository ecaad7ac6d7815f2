// What a person sees of viewer windows and the status bar: each new viewer
// opens whole and in front, one title bar lower and further right than the
// one before; the window area scrolls to a viewer partly outside it; the
// offset and size panels show any number whole; a window that could not
// open its file says why; viewer windows carry Pagra's icon.

#include "Icons.h"
#include "MainWindow.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTabBar>
#include <QTest>

#include <sys/stat.h>

using testsupport::Files;

namespace {
bool sameIcon(const QIcon &a, const QIcon &b)
{
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}
} // namespace

class TestViewerPlacement : public QObject {
    Q_OBJECT

    MainWindow *form = nullptr;
    Files files;

private slots:
    void initTestCase() { testsupport::initApplication(); }
    void init() { form = testsupport::newMainWindow(); }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    // Four files: each new window is the active one, on top of the others,
    // whole inside the window area, and a step below and right of the one
    // opened before it.
    void newViewersWholeAndOnTop()
    {
        QRect previous;
        for (int i = 0; i < 4; ++i) {
            ViewerWindow *w = testsupport::openSettled(form, files.pattern("f" + QByteArray::number(i), 1000 + i));
            QCOMPARE(form->activeViewer(), w);
            const QList<QMdiSubWindow *> stack = form->mdiArea()->subWindowList(QMdiArea::StackingOrder);
            QCOMPARE(stack.constLast(), w);
            QTRY_VERIFY2(form->mdiArea()->viewport()->rect().contains(w->geometry()),
                         qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5 in an area of %6x%7")
                                        .arg(i)
                                        .arg(w->x())
                                        .arg(w->y())
                                        .arg(w->width())
                                        .arg(w->height())
                                        .arg(form->mdiArea()->viewport()->width())
                                        .arg(form->mdiArea()->viewport()->height())));
            QCOMPARE(w->size(), QSize(570, 420));
            const int titleBar = w->contentsMargins().top();
            if (i == 0) {
                QCOMPARE(w->pos(), QPoint(0, 0));
            } else if (w->pos() == QPoint(0, 0)) {
                // Back at the top left only where the screen has no room for
                // the main window to grow by another step.
                QVERIFY(form->frameGeometry().height() + titleBar > form->screen()->availableGeometry().height());
            } else {
                // One title bar further, both ways.
                const QPoint step = w->pos() - previous.topLeft();
                QVERIFY2(step.x() > 0 && step.x() == step.y() && step.y() <= titleBar + 1,
                         qPrintable(QStringLiteral("step %1,%2").arg(step.x()).arg(step.y())));
            }
            previous = w->geometry();
        }
    }

    // The window area shows scroll bars while a viewer lies partly outside
    // it, and none once it is whole again.
    void areaScrollsToViewerOutside()
    {
        form->setMinimumSize(100, 100);
        ViewerWindow *w = testsupport::openSettled(form, files.pattern("one", 1000));
        QMdiArea *area = form->mdiArea();
        QVERIFY(!area->verticalScrollBar()->isVisible());
        form->resize(400, 300);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible() && area->horizontalScrollBar()->isVisible());
        QVERIFY(w->pageDown()); // the next page grows the main window again
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible() && !area->horizontalScrollBar()->isVisible());
        QVERIFY(area->viewport()->rect().contains(w->geometry()));
    }

    void numbersWhole_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("size");
        QTest::newRow("small") << QStringLiteral("0") << QStringLiteral("1000");
        QTest::newRow("5 GiB") << QStringLiteral("5368708992") << QStringLiteral("5368709120");
        QTest::newRow("2^63 - 1") << QStringLiteral("9223372036854775424") << QStringLiteral("9223372036854775807");
    }

    // At the main window's size with one viewer open, the offset and the size
    // show whole, apart from each other and from the size grip; the hint and
    // name panels keep their designed widths while the numbers fit them.
    void numbersWhole()
    {
        QFETCH(QString, offset);
        QFETCH(QString, size);
        testsupport::openSettled(form, files.pattern("one", 1000));
        StatusPanels *bar = form->statusPanels();
        bar->setPanelText(2, offset);
        bar->setPanelText(3, size);
        const QSizeGrip *grip = bar->findChild<QSizeGrip *>();
        QRect before;
        for (int i = 0; i < StatusPanels::Count; ++i) {
            const QLabel *panel = bar->panel(i);
            const QRect r(panel->mapTo(bar, QPoint(0, 0)), panel->size());
            QVERIFY(r.left() >= before.right());
            QVERIFY(r.right() < bar->width());
            if (grip && grip->isVisible())
                QVERIFY2(!r.intersects(grip->geometry()), "the size grip covers a panel");
            before = r;
        }
        for (int i : {2, 3}) {
            const QLabel *panel = bar->panel(i);
            const int needed = panel->fontMetrics().horizontalAdvance(panel->text());
            QVERIFY2(panel->contentsRect().width() >= needed,
                     qPrintable(QStringLiteral("panel %1: %2 px for %3 px of \"%4\"")
                                    .arg(i)
                                    .arg(panel->contentsRect().width())
                                    .arg(needed)
                                    .arg(panel->text())));
        }
        if (size.size() <= 10) {
            QCOMPARE(bar->panel(1)->width(), form->panelWidth(1));
            QCOMPARE(bar->panel(2)->width(), form->panelWidth(2));
        }
    }

    void openFailure_data()
    {
        QTest::addColumn<QByteArray>("name"); // "@" stands for the scratch folder
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray("@/no such file") << QByteArray("MDI Child")
                                 << QStringLiteral("No such file: @/no such file");
        QTest::newRow("folder") << QByteArray("@") << QByteArray("MDI Child")
                                << QStringLiteral("Not a regular file: @ (folder)");
        QTest::newRow("fifo") << QByteArray("@/fifo") << QByteArray("MDI Child")
                              << QStringLiteral("Not a regular file: @/fifo (FIFO)");
        QTest::newRow("character device") << QByteArray("/dev/zero") << QByteArray("MDI Child")
                                          << QStringLiteral("Not a regular file: /dev/zero (character device)");
    }

    // The caption stays as designed; the reason is a line in the window, its
    // tool tip, and the tool tip of its entries in the list and the tabs.
    void openFailure()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, caption);
        QFETCH(QString, reason);
        const QByteArray folder = files.path("").chopped(1);
        ::mkfifo((folder + "/fifo").constData(), 0600);
        name.replace('@', folder);
        reason.replace(QLatin1Char('@'), QString::fromLocal8Bit(folder));

        testsupport::openSettled(form, files.pattern("good", 10));
        ViewerWindow *w = testsupport::openSettled(form, name);
        QCOMPARE(w->caption(), caption);
        QCOMPARE(w->openFailure(), reason);
        const auto *note = w->findChild<QLabel *>(QStringLiteral("openFailure"));
        QVERIFY(note);
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->text(), reason);
        QVERIFY(w->rect().contains(QRect(note->mapTo(w, QPoint(0, 0)), note->size())));
        QCOMPARE(w->toolTip(), reason);
        QCOMPARE(form->fileList()->itemData(0, Qt::ToolTipRole).toString(), reason);
        QCOMPARE(form->fileTabs()->tabToolTip(0), reason);
        // The window that shows its file has no reason and no such tool tip.
        QVERIFY(form->fileList()->itemData(1, Qt::ToolTipRole).toString().isEmpty());
        QVERIFY(form->fileTabs()->tabToolTip(1).isEmpty());
    }

    void viewerIcon()
    {
        ViewerWindow *w = testsupport::openSettled(form, files.pattern("one", 10));
        QVERIFY(sameIcon(w->windowIcon(), icons::program()));
        ViewerWindow *empty = testsupport::openSettled(form, files.path("missing"));
        QVERIFY(sameIcon(empty->windowIcon(), icons::program()));
    }
};

QTEST_MAIN(TestViewerPlacement)
#include "tst_viewerplacement.moc"
