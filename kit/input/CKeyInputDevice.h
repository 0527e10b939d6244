// A device the key map polls: key codes are device-specific small integers.
#pragma once
#include <vector>

class CKeyInputDevice {
public:
    virtual ~CKeyInputDevice() = default;
    // Samples the device; the previous sample is kept for edge tests.
    virtual void Poll() = 0;
    virtual int CodeCount() const = 0;
    bool IsDown(int code) const { return code >= 0 && code < static_cast<int>(m_Now.size()) && m_Now[code]; }
    bool WasDown(int code) const { return code >= 0 && code < static_cast<int>(m_Before.size()) && m_Before[code]; }
    bool WentDown(int code) const { return IsDown(code) && !WasDown(code); }

protected:
    void Store(const std::vector<bool>& now) {
        m_Before = m_Now;
        m_Now = now;
        if (m_Before.size() != m_Now.size()) m_Before.assign(m_Now.size(), false);
    }

private:
    std::vector<bool> m_Now, m_Before;
};
