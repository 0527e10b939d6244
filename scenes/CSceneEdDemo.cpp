#include "CSceneEdDemo.h"

#include "CAppMain.h"

void CSceneEdDemo::OnInit() { m_lpApp->m_KeyInput.Suspend(); }
