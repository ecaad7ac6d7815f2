// The status bar's encoding panel: it names the active viewer window's
// encoding at the bar's right end, whole, and a click on it offers the
// View menu's encodings.

#include "MainWindowTest.h"

#include "EncodingMenu.h"
#include "MainWindow.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QSizeGrip>
#include <QTest>

Q_DECLARE_METATYPE(TextEncoding)

namespace {

QString nameOf(TextEncoding encoding)
{
    return QString::fromLatin1(displayName(encoding));
}

// The first and the last pixel column in r that holds dark ink, or {-1, -1}.
std::pair<int, int> inkColumns(const QImage &image, const QRect &r)
{
    int first = -1;
    int last = -1;
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestEncodingPanel : public MainWindowTest {
    Q_OBJECT

private:
    QLabel *panel() const { return form->statusPanels()->findChild<QLabel *>(QStringLiteral("encodingPanel")); }

    // The panel's text, and what a listener hears of it.
    void checkPanel(const QString &text)
    {
        QLabel *p = panel();
        QVERIFY(p);
        QCOMPARE(p->text(), text);
        const QString heard = text.isEmpty() ? QStringLiteral("Encoding") : QStringLiteral("Encoding: ") + text;
        QCOMPARE(p->accessibleName(), heard);
    }

    // Clicks the panel; the menu that pops up, or null.
    QMenu *clickPanel()
    {
        QTest::mouseClick(panel(), Qt::LeftButton, {}, panel()->rect().center());
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

private slots:
    // The panel follows the active window's encoding: as chosen in the View
    // menu, as windows are switched and closed, and empty with none.
    void followsTheActiveWindow()
    {
        QVERIFY(panel());
        checkPanel(QString());
        const QString initial = nameOf(defaultTextEncoding());
        ViewerWindow *wa = testsupport::openAndActivate(form, a);
        checkPanel(initial);
        form->encodingMenu()->action(TextEncoding::Utf16BE)->trigger();
        QCOMPARE(wa->encoding(), TextEncoding::Utf16BE);
        checkPanel(QStringLiteral("UTF-16BE"));

        ViewerWindow *wb = testsupport::openAndActivate(form, b);
        checkPanel(initial);
        clickTab(1);
        QCOMPARE(form->activeViewer(), wa);
        checkPanel(QStringLiteral("UTF-16BE"));
        form->mdiArea()->setActiveSubWindow(wb);
        checkPanel(initial);

        wb->close();
        QTRY_COMPARE(form->activeViewer(), wa);
        checkPanel(QStringLiteral("UTF-16BE"));
        wa->close();
        QTRY_COMPARE(form->viewerCount(), 0);
        checkPanel(QString());
    }

    void clickOffersTheEncodings_data()
    {
        QTest::addColumn<TextEncoding>("from");
        QTest::addColumn<TextEncoding>("to");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("UTF-8 to UTF-16LE, keys") << TextEncoding::Utf8 << TextEncoding::Utf16LE << true;
        QTest::newRow("UTF-8 to Latin-1, click") << TextEncoding::Utf8 << TextEncoding::Latin1 << false;
        QTest::newRow("Latin-1 to UTF-16BE, click") << TextEncoding::Latin1 << TextEncoding::Utf16BE << false;
        QTest::newRow("UTF-16BE to UTF-8, keys") << TextEncoding::Utf16BE << TextEncoding::Utf8 << true;
    }

    // A click on the panel pops up the View menu's encodings over it, the
    // window's own ticked; the one chosen becomes the window's.
    void clickOffersTheEncodings()
    {
        QFETCH(TextEncoding, from);
        QFETCH(TextEncoding, to);
        QFETCH(bool, byKeys);
        QVERIFY(panel());
        ViewerWindow *v = testsupport::openAndActivate(form, a);
        form->encodingMenu()->action(from)->trigger();
        checkPanel(nameOf(from));

        QMenu *menu = clickPanel();
        QVERIFY2(menu, "no menu popped up");
        QCOMPARE(menu, form->encodingMenu()->menu());
        for (TextEncoding e : allTextEncodings)
            QCOMPARE(form->encodingMenu()->action(e)->isChecked(), e == from);
        // Over the panel, not on it, their right edges lined up.
        const QRect at(panel()->mapToGlobal(QPoint(0, 0)), panel()->size());
        QCOMPARE(menu->geometry().bottom() + 1, at.top());
        QCOMPARE(menu->geometry().right(), at.right());

        QAction *choice = form->encodingMenu()->action(to);
        if (byKeys) {
            // The first Down reaches the first item.
            for (qsizetype i = 0; i <= menu->actions().indexOf(choice); ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QCOMPARE(menu->activeAction(), choice);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choice).center());
        }
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(v->encoding(), to);
        checkPanel(nameOf(to));
        QVERIFY(choice->isChecked());
        reactivate();
    }

    // With no viewer window the panel is empty and a click offers nothing.
    void clickWithoutWindowOffersNothing()
    {
        QVERIFY(panel());
        checkPanel(QString());
        QCOMPARE(clickPanel(), nullptr);
    }

    void showsItsWholeTextAtTheEnd_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        for (TextEncoding e : allTextEncodings)
            QTest::newRow(displayName(e)) << e;
    }

    // On screen the panel ends where the row of panels ends, framed as the
    // others, and shows all of its text: the ink drawn in it is as wide as
    // the text's own, with no more room beside it than the other panels
    // leave. The size panel ends where it begins.
    void showsItsWholeTextAtTheEnd()
    {
        QFETCH(TextEncoding, encoding);
        ViewerWindow *v = testsupport::openAndActivate(form, a);
        v->setEncoding(encoding);
        QLabel *p = panel();
        QVERIFY(p);
        QCOMPARE(p->text(), nameOf(encoding));
        QWidget *row = p->parentWidget();
        QCOMPARE(p->geometry().right(), row->width() - 1);
        QCOMPARE(form->statusPanels()->panel(3)->geometry().right() + 1, p->x());
        // Only the size grip comes after the row.
        const auto *grip = form->statusPanels()->findChild<QSizeGrip *>();
        QVERIFY(grip);
        const int rowEnd = row->mapTo(form->statusPanels(), QPoint(row->width(), 0)).x();
        QVERIFY2(rowEnd <= grip->x() && grip->x() - rowEnd < grip->width(), qPrintable(QString::number(rowEnd)));

        QImage reference(p->fontMetrics().horizontalAdvance(p->text()) + 20, p->height(), QImage::Format_RGB32);
        reference.fill(Qt::white);
        {
            QPainter painter(&reference);
            painter.setFont(p->font());
            painter.setPen(Qt::black);
            painter.drawText(reference.rect().adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, p->text());
        }
        const auto [refFirst, refLast] = inkColumns(reference, reference.rect());
        QVERIFY(refFirst >= 0);

        const QImage shot = form->statusPanels()->grab().toImage();
        const QRect inside(p->mapTo(form->statusPanels(), p->contentsRect().topLeft()), p->contentsRect().size());
        const auto [first, last] = inkColumns(shot, inside);
        QVERIFY2(first >= 0, "no text drawn in the panel");
        QCOMPARE(last - first, refLast - refFirst);
        QVERIFY(p->width() - (last - first + 1) <= 2 * p->fontMetrics().horizontalAdvance(QLatin1Char('x')));

        // Its frame's edges are drawn as the size panel's.
        const QRect size = form->statusPanels()->panel(3)->geometry().translated(row->pos());
        const QRect own = p->geometry().translated(row->pos());
        const int y = own.center().y();
        QCOMPARE(shot.pixel(own.left(), y), shot.pixel(size.left(), y));
        QCOMPARE(shot.pixel(own.right(), y), shot.pixel(size.right(), y));
        QCOMPARE(shot.pixel(own.center().x(), own.top()), shot.pixel(size.center().x(), size.top()));
        QCOMPARE(shot.pixel(own.center().x(), own.bottom()), shot.pixel(size.center().x(), size.bottom()));
    }
};

QTEST_MAIN(TestEncodingPanel)
#include "tst_encodingpanel.moc"
