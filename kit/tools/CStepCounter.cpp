/*
 * Adds a signed step to a value and then settles what happens at the range's ends: wrapping,
 * stopping or turning round.
 */
#include "CStepCounter.h"

#include <cstdint>

namespace {
// The counters run on small values, but a range up to 0x7FFFFFFF must not
// overflow when the step is added.
int AddSaturated(int a, int b) {
    int64_t s = static_cast<int64_t>(a) + b;
    if (s > INT32_MAX) return INT32_MAX;
    if (s < INT32_MIN) return INT32_MIN;
    return static_cast<int>(s);
}
}  // namespace

void CStepCounter::Set(int start, int end, int step, bool bounce) {
    m_nStart = start;
    m_nEnd = end;
    m_nStep = step;
    m_bBounce = bounce;
}

void CStepCounter::Inc() {
    if (m_bBounce) {
        // Sorting the bounds lets a start above the end bounce too. From 0 to 10 by 4 the value
        // runs 0, 4, 8, 10, 6, 2, 0.
        int lo = m_nStart < m_nEnd ? m_nStart : m_nEnd;
        int hi = m_nStart < m_nEnd ? m_nEnd : m_nStart;
        m_nValue = AddSaturated(m_nValue, m_nStep);
        if (m_nValue >= hi) {
            m_nValue = hi;
            if (m_nStep > 0) m_nStep = -m_nStep;
        } else if (m_nValue <= lo) {
            m_nValue = lo;
            if (m_nStep < 0) m_nStep = -m_nStep;
        }
        return;
    }
    m_nValue = AddSaturated(m_nValue, m_nStep);
    // A value that reaches the end becomes the start within the same call: 0 to 3 by 1 gives 0, 1,
    // 2, 0.
    if (m_nStep >= 0 ? m_nValue >= m_nEnd : m_nValue <= m_nEnd) m_nValue = m_nStart;
}

void CStepCounter::IncClamp() {
    m_nValue = AddSaturated(m_nValue, m_nStep);
    if (m_nStep >= 0 ? m_nValue > m_nEnd : m_nValue < m_nEnd) m_nValue = m_nEnd;
}
