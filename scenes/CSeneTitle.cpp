#include "CSeneTitle.h"

#include "CAppMain.h"

void CSeneTitle::OnInit() { m_lpApp->m_KeyInput.Suspend(); }
