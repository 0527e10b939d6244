/*
 * Answers whether a virtual key is held or newly pushed by asking the devices bound to it, from
 * the samples Update last took.
 */
#include "CKeyMap.h"

#include <cstddef>

CKeyMap::CKeyMap() : m_Bindings(kVirtualKeys) {}
CKeyMap::~CKeyMap() = default;

int CKeyMap::AddDevice(CKeyInputDevice* device) {
    // Only the pointer is kept and it is never freed here, so the device must outlive its use by
    // the map.
    m_Devices.push_back(device);
    return static_cast<int>(m_Devices.size()) - 1;
}

void CKeyMap::Bind(int virtualKey, int device, int code) {
    if (virtualKey < 0 || virtualKey >= kVirtualKeys) return;
    // Bindings add up, and the device index is checked only when a key is tested.
    m_Bindings[static_cast<size_t>(virtualKey)].push_back({device, code});
}

void CKeyMap::ClearBindings(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= kVirtualKeys) return;
    m_Bindings[static_cast<size_t>(virtualKey)].clear();
}

void CKeyMap::Update() {
    for (CKeyInputDevice* d : m_Devices) d->Poll();
    m_bSuspended = false;
}

bool CKeyMap::IsPress(int virtualKey) const {
    if (m_bSuspended || virtualKey < 0 || virtualKey >= kVirtualKeys) return false;
    for (const Binding& b : m_Bindings[static_cast<size_t>(virtualKey)]) {
        if (b.device >= 0 && b.device < static_cast<int>(m_Devices.size()) && m_Devices[static_cast<size_t>(b.device)]->IsDown(b.code)) return true;
    }
    return false;
}

bool CKeyMap::IsPush(int virtualKey) const {
    if (m_bSuspended || virtualKey < 0 || virtualKey >= kVirtualKeys) return false;
    for (const Binding& b : m_Bindings[static_cast<size_t>(virtualKey)]) {
        // Each binding is judged alone: pressing a second bound key while the first is held is
        // still a push.
        if (b.device >= 0 && b.device < static_cast<int>(m_Devices.size()) && m_Devices[static_cast<size_t>(b.device)]->WentDown(b.code)) return true;
    }
    return false;
}
