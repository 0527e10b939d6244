#include "CSceneGameOver.h"

#include "CAppMain.h"

void CSceneGameOver::OnInit() { m_lpApp->m_KeyInput.Suspend(); }
