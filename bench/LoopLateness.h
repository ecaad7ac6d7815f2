#pragma once
// How late the window thread's event loop runs a 10 ms timer: what a person
// feels as a window slow to answer while work goes on.

#include "BenchSupport.h"

#include <QTimer>

#include <vector>

namespace bench {

class LoopLateness {
public:
    static constexpr int IntervalMs = 10;

    LoopLateness();
    // Starts ticking; the ticks of an earlier span are dropped.
    void start();
    void stop();
    // The lateness of each tick that came by end (actual interval less the
    // timer's), in ms.
    [[nodiscard]] std::vector<double> latenessUntil(Clock::time_point end) const;

private:
    QTimer m_timer;
    std::vector<Clock::time_point> m_ticks;
};

} // namespace bench
