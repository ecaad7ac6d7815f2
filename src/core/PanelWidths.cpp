#include "PanelWidths.h"

#include <algorithm>
#include <cstddef>

std::vector<int> fitPanelWidths(
    const std::vector<int> &wanted, const std::vector<int> &least, const std::vector<int> &spareOrder, int total)
{
    const size_t n = wanted.size();
    std::vector<int> widths(n, 0);
    if (n == 0)
        return widths;
    auto leastOf = [&](size_t i) { return i < least.size() ? std::max(0, least[i]) : 0; };

    // As given, the last taking the rest; then each panel at least its need.
    long long used = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        widths[i] = std::max(0, wanted[i]);
        used += widths[i];
    }
    widths[n - 1] = static_cast<int>(std::max(0LL, total - used));
    // What the others were given beyond the row is owed as well.
    long long owed = std::max(0LL, used - total);
    for (size_t i = 0; i < n; ++i) {
        if (widths[i] < leastOf(i)) {
            owed += leastOf(i) - widths[i];
            widths[i] = leastOf(i);
        }
    }
    // The room owed comes from the panels that may give it, each down to
    // its own need; whatever is left over after that goes past the row.
    for (int i : spareOrder) {
        if (owed <= 0)
            break;
        if (i < 0 || static_cast<size_t>(i) >= n)
            continue;
        auto &w = widths[static_cast<size_t>(i)];
        const long long give = std::min<long long>(owed, w - leastOf(static_cast<size_t>(i)));
        if (give > 0) {
            w -= static_cast<int>(give);
            owed -= give;
        }
    }
    // The last panel reaches the row's end when there is room left.
    long long sum = 0;
    for (size_t i = 0; i + 1 < n; ++i)
        sum += widths[i];
    widths[n - 1] = static_cast<int>(std::max<long long>(widths[n - 1], total - sum));
    return widths;
}
