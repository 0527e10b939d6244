// Virtual keys over the polled devices: each virtual key has a list of
// (device, key code) bindings; a key is held when any binding is held and
// pushed when any binding went down at the latest poll.
#pragma once
#include <vector>

#include "CKeyInputDevice.h"

class CKeyMap {
public:
    static constexpr int kVirtualKeys = 88;

    CKeyMap();
    virtual ~CKeyMap();

    // Returns the device's index for Bind.
    int AddDevice(CKeyInputDevice* device);
    void Bind(int virtualKey, int device, int code);
    void ClearBindings(int virtualKey);

    // Polls every device and ends a suspension.
    void Update();
    // Both tests answer false until the next Update.
    void Suspend() { m_bSuspended = true; }
    bool IsSuspended() const { return m_bSuspended; }

    bool IsPress(int virtualKey) const;
    bool IsPush(int virtualKey) const;

private:
    struct Binding {
        int device;
        int code;
    };
    std::vector<CKeyInputDevice*> m_Devices;
    std::vector<std::vector<Binding>> m_Bindings;
    bool m_bSuspended = false;
};
