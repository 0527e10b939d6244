// The stage scene every stage derives from.
#pragma once
#include "CMyScene.h"

class CSceneShooting : public CMyScene {
public:
    ~CSceneShooting() override = default;
    void OnInit() override;
    virtual void OnStageInit() {}
    virtual void RunTimeline() {}
};
