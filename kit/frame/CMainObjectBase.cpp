/*
 * Tracks the newest main object per thread; destroying an older one leaves the pointer alone.
 */
#include "CMainObjectBase.h"

namespace {
thread_local CMainObjectBase* t_main = nullptr;
}

CMainObjectBase::CMainObjectBase() { t_main = this; }

CMainObjectBase::~CMainObjectBase() {
    if (t_main == this) t_main = nullptr;
}

CMainObjectBase* CMainObjectBase::GetThreadMain() { return t_main; }
