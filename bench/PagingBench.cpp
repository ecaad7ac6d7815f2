#include "PagingBench.h"

#include "BenchSupport.h"
#include "BlockReader.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QTest>

#include <vector>

using namespace bench;

namespace {

constexpr int Rounds = 10;
constexpr int WarmUp = 5; // presses after a switch of views, not counted

// Page Down pressed on the main window's focus, until the block it asked for
// has arrived and been painted; then the paint of the same page alone, as
// often.
void timePaging(ViewerWindow *child, QWidget *page, int presses, std::vector<double> &pageTimes,
                std::vector<double> &paintTimes)
{
    const int64_t start = child->reader()->blockIndex();
    for (int r = -WarmUp; r < presses; ++r) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : child->window();
        const auto t0 = Clock::now();
        QTest::keyClick(target, Qt::Key_PageDown);
        waitForPageShown(child, page);
        if (r >= 0)
            pageTimes.push_back(msBetween(t0, Clock::now()));
    }
    if (child->reader()->blockIndex() != start + WarmUp + presses)
        fail(QStringLiteral("Page Down did not move the window one block a time"));
    for (int r = -WarmUp; r < presses; ++r) {
        const auto t0 = Clock::now();
        page->repaint();
        if (r >= 0)
            paintTimes.push_back(msBetween(t0, Clock::now()));
    }
}

} // namespace

PagingTimes measurePaging(ViewerWindow *child, int runs)
{
    std::vector<double> page[2], paint[2];
    const int presses = std::max(1, runs / Rounds);
    for (int round = 0; round < Rounds; ++round) {
        // Each view first in every other round.
        for (int k = 0; k < 2; ++k) {
            const bool text = (k == 0) == (round % 2 == 1);
            child->setTextMode(text);
            settle();
            QWidget *view = text ? (child->textPage() ? child->textPage()->viewport() : nullptr) : child->hexPage();
            if (!view)
                fail(QStringLiteral("no page to measure"));
            timePaging(child, view, presses, page[text], paint[text]);
        }
    }
    child->setTextMode(false);
    settle();
    return {median(page[0]), median(paint[0]), median(page[1]), median(paint[1])};
}
