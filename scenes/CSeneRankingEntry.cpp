#include "CSeneRankingEntry.h"

#include "CAppMain.h"

void CSeneRankingEntry::OnInit() { m_lpApp->m_KeyInput.Suspend(); }
