/*
 * Logs and refuses an open request, so the player stays closed and Play returns 1.
 */
#include "CCDDA.h"

#include "Platform.h"

int CCDDA::Open(const std::string& drive) {
    DebugPrintf("CCDDA: no CD audio device%s%s", drive.empty() ? "" : " ", drive.c_str());
    m_bOpen = false;
    return 1;
}

int CCDDA::Play(int track) { return m_bOpen ? 0 : 1; }

int CCDDA::Stop() { return 0; }
