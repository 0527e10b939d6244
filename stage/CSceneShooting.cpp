#include "CSceneShooting.h"

#include "CAppMain.h"

void CSceneShooting::OnInit() {
    OnStageInit();
    m_lpApp->m_KeyInput.Suspend();
}
