/*
 * Gathers effect requests as one countdown per entry and starts the sounds in a batch. Arm sets a
 * countdown to the delay, and Update or Flush plays the entries that stand at exactly that value.
 * Sounds and countdowns are indexed like the entries, so they are resized and cleared together.
 */
#include "CSEList.h"

#include <new>

#include "CAudioEventLog.h"
#include "SoundLoadGuard.h"

CSEList::~CSEList() { ReleaseAll(); }

CSound* CSEList::GetSound(int n) {
    if (!GetEntry(n)) return nullptr;
    LoadEntry(n);
    auto& slot = m_Sounds[static_cast<size_t>(n)];
    // Covers a load that stored nothing; if this allocation fails too, the result is null and Arm
    // ignores the request.
    if (!slot) slot.reset(new (std::nothrow) CSound);
    return slot.get();
}

int CSEList::GetCountdown(int n) const {
    if (n < 0 || n >= static_cast<int>(m_Countdown.size())) return 0;
    return m_Countdown[static_cast<size_t>(n)];
}

void CSEList::Arm(int n, bool onlyIfSilent) {
    CSound* sound = GetSound(n);
    if (!sound) return;
    // Recorded before the countdown decides, so an absorbed repeat is seen too.
    CAudioEventLog::Record(AudioEvent::Request, m_Entries[static_cast<size_t>(n)].name, n, onlyIfSilent ? 0 : 1);
    // Needs no range test: a sound from GetSound proves that n is in the list.
    int& count = m_Countdown[static_cast<size_t>(n)];
    if (count == 0 && !(onlyIfSilent && sound->IsPlaying())) count = m_nDelay;
    sound->SetLoop(false);
}

void CSEList::Request(int n) { Arm(n, false); }
void CSEList::RequestIfSilent(int n) { Arm(n, true); }

void CSEList::Update() {
    for (size_t i = 0; i < m_Countdown.size(); ++i) {
        // With delay 5 an armed entry plays here and drops to 4; four more updates reach 0, and
        // until then requests are absorbed.
        if (m_Countdown[i] == m_nDelay && m_Sounds[i]) m_Sounds[i]->Play();
    }
    for (int& count : m_Countdown) {
        if (count > 0) --count;
    }
}

void CSEList::Flush() {
    for (size_t i = 0; i < m_Countdown.size(); ++i) {
        if (m_Countdown[i] == m_nDelay && m_Sounds[i]) m_Sounds[i]->Play();
        m_Countdown[i] = 0;
    }
}

int CSEList::Release(int i) {
    m_Sounds[static_cast<size_t>(i)].reset();
    return 0;
}

int CSEList::Load(int i) {
    return LoadWithoutThrowing([&] {
        auto sound = std::make_unique<CSound>();
        int rc = sound->Load(m_Entries[static_cast<size_t>(i)].name);
        // Stored even when rc is an error, as callers expect an empty sound and not null.
        m_Sounds[static_cast<size_t>(i)] = std::move(sound);
        return rc;
    });
}

void CSEList::Resize() {
    m_Sounds.resize(m_Entries.size());
    m_Countdown.assign(m_Entries.size(), 0);
}

void CSEList::Clear() {
    m_Sounds.clear();
    m_Countdown.clear();
}
