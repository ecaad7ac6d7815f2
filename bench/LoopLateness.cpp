/*
 * Notes when each timer tick runs and turns the gaps between neighbours into lateness. start
 * records its own time as entry 0, so the first tick has a gap too.
 */
#include "LoopLateness.h"

namespace bench {

LoopLateness::LoopLateness()
{
    // A coarse timer may fire up to 5% late on purpose.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(IntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_ticks.push_back(Clock::now()); });
}

void LoopLateness::start()
{
    m_ticks.clear();
    m_ticks.push_back(Clock::now());
    m_timer.start();
}

void LoopLateness::stop()
{
    m_timer.stop();
}

std::vector<double> LoopLateness::latenessUntil(Clock::time_point end) const
{
    std::vector<double> late;
    // A 13 ms gap gives 3; an early tick gives a negative value.
    for (size_t i = 1; i < m_ticks.size() && m_ticks[i] <= end; ++i)
        late.push_back(msBetween(m_ticks[i - 1], m_ticks[i]) - IntervalMs);
    return late;
}

} // namespace bench
