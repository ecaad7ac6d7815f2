#include "WheelSteps.h"

int WheelSteps::add(int delta)
{
    if (delta == 0)
        return 0;
    if ((delta > 0) != (m_rest > 0))
        m_rest = 0;
    m_rest += delta;
    const int64_t steps = m_rest / UnitsPerNotch; // toward zero: the rest keeps the sign
    m_rest -= steps * UnitsPerNotch;
    return static_cast<int>(steps);
}
