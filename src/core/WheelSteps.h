#pragma once
// Turns a mouse wheel's movement into whole steps: 120 units of angle make
// one notch, and the small deltas that smooth-scrolling touchpads send are
// summed until they make one. A turn the other way drops what was left over,
// so a step never comes from movement the other way. Qt-free.

#include <cstdint>

class WheelSteps {
public:
    static constexpr int UnitsPerNotch = 120;

    // Adds one delta (positive: turned away from the user) and returns the
    // whole notches it completes, with the same sign.
    int add(int delta);
    // Forgets the movement not yet a notch.
    void reset() { m_rest = 0; }
    [[nodiscard]] int rest() const { return static_cast<int>(m_rest); }

private:
    int64_t m_rest = 0;
};
