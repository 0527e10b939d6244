#include "CSeneRanking.h"

#include "CAppMain.h"

void CSeneRanking::OnInit() { m_lpApp->m_KeyInput.Suspend(); }
