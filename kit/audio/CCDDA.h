// CD audio. The machines this runs on have no CD drive the kit can play, so
// Open always fails (returns nonzero) and leaves the player closed; every
// other call on a closed player does nothing and is safe at any time.
#pragma once
#include <string>

class CCDDA {
public:
    // drive: "" for the system's default device, else a drive letter.
    int Open(const std::string& drive);
    void Close() { m_bOpen = false; }
    bool IsOpen() const { return m_bOpen; }
    int Play(int track);
    int Stop();
    void SetLoopMode(int loop) { m_nLoopMode = loop; }
    int GetLoopMode() const { return m_nLoopMode; }

private:
    bool m_bOpen = false;
    int m_nLoopMode = 0;
};
