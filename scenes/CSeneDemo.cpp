#include "CSeneDemo.h"

#include "CAppMain.h"

void CSeneDemo::OnInit() { m_lpApp->m_KeyInput.Suspend(); }
