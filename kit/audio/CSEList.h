// The numbered list of short effects, from the same kind of list file as
// CSoundList (the game reads the same file into both; each list owns its own
// copies). An entry whose file does not load gives an empty sound that plays
// nothing, so callers never need to test for it.
//
// Requests are gathered over a frame and started together by Update, which the
// game calls once per frame after presenting it. Each entry has a countdown:
// a request arms it (countdown = delay) only when it is 0, Update starts every
// entry whose countdown equals the delay and then counts all positive ones
// down, so repeats of an effect within `delay` frames sound once.
#pragma once
#include <memory>
#include <vector>

#include "CLoaderList.h"
#include "CSound.h"

class CSEList : public CLoaderList {
public:
    CSEList() = default;
    ~CSEList() override;

    // Entry n's sound (empty if its file did not load); null only outside the list.
    CSound* GetSound(int n);
    // Arms entry n unless it is counting down; clears its loop flag either way.
    void Request(int n);
    // The same, but arms it only when it is not playing at this moment.
    void RequestIfSilent(int n);
    void Update();
    // Starts the armed entries at once and zeroes every countdown.
    void Flush();
    void SetDelay(int frames) { m_nDelay = frames < 1 ? 1 : frames; }
    int GetDelay() const { return m_nDelay; }
    int GetCountdown(int n) const;

    static constexpr int kDefaultDelay = 5;

protected:
    int Release(int i) override;
    int Load(int i) override;
    void Resize() override;
    void Clear() override;

private:
    void Arm(int n, bool onlyIfSilent);
    std::vector<std::unique_ptr<CSound>> m_Sounds;
    std::vector<int> m_Countdown;
    int m_nDelay = kDefaultDelay;
};
