#include "CSceneResult.h"

#include "CAppMain.h"

void CSceneResult::OnInit() { m_lpApp->m_KeyInput.Suspend(); }
