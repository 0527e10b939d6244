#include "CAppMain.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "CApplication.h"
#include "CErrorLog.h"
#include "CFrameRateLayer.h"
#include "CMySceneFactory.h"
#include "CTextPlane.h"
#include "Platform.h"
#include "TargetList.h"
#include "CManagedObject.h"
#include "CMyObjectFactory.h"

CFastPlane* g_lpDrawPlane = nullptr;

CAppMain::CAppMain() : m_Menu(this) {
    m_bDebug = 0;
    m_nStyle = 0;
    m_nStageEndCount = 0;
    m_lpBoss = nullptr;
    m_nStage = 99;
    m_bReturnToTitle = 0;
    m_bReplay = 0;
    m_bBGMStream = 1;
    m_nBossDefeated = 0;
    m_nBonusItem = 0;
    for (int& v : m_anStageValue) v = 0;

    // A run that ended in the middle of a save left its temporary file behind.
    CByteArchive::RemoveLeftovers("savedata.dat");
    CByteArchive::RemoveLeftovers("demo.dat");
    m_SaveData.LoadFile("savedata.dat");

    m_nLevel = 2;
    m_nBGMMode = 0;
    m_bSoundEnable = 1;
    m_nExplosionSEOff = 0;
    m_nKeyConfig = 0;
    m_nBGMVolume = 6;
    m_nSoundVolume = 10;

    if (m_SaveData.m_nMP3Order == 0 || m_SaveData.m_nMP3Order == 1) kit::SetMp3DecoderOrder(m_SaveData.m_nMP3Order);
    m_SaveData.m_FlagsA[0] = 1;
}

CAppMain::~CAppMain() { Save(); }

void CAppMain::Save() {
    static const char kFile[] = "savedata.dat";
    if (m_SaveData.m_bDamagedUnkept) m_SaveData.m_bDamagedUnkept = !CSaveData::KeepDamaged(kFile);
    int rc = -1;  // not tried
    std::string why;
    if (m_SaveData.m_bDamagedUnkept) {
        why = "壊れたファイルの写しを残せないため";
    } else {
        CByteArchive archive;
        archive.StartWrite();
        archive.SerializeObject(m_SaveData);
        rc = archive.Save(kFile);
        if (rc == 0) return;
        why = std::strerror(errno);
    }
    // The player has to learn that the ranking is not kept: on standard error,
    // in the error log where it can still be written, and in a box over the
    // window (after the name entry and at the end of the run alike).
    const std::string line = std::string("CAppMain::Saveで、") + kFile + "の書き込みに失敗しました。:" +
                             std::to_string(rc) + " " + why;
    DebugPrintf("%s", line.c_str());
    CErrorLog::Write(line);
    const bool replaced = rc == CByteArchive::kSaveSyncFolder;
    ShowMessageBox("セーブに失敗しました",
                   std::string(kFile) + "に書き込めませんでした（" + why + "）。\n" +
                       (replaced ? std::string("書き込んだ内容がディスクに残ったかは確かめられません。")
                                 : "今回のランキングは保存されていません。前の" + std::string(kFile) +
                                       "はそのまま残っています。"));
}

CGameObject* CAppMain::CreateObject(int type) {
    if (!m_lpObjectFactory) return nullptr;
    return m_lpObjectFactory->CreateObject(type);
}

namespace {
bool FullScreenOption(const std::string& args) {
    if (args.size() < 2 || args[0] != '-') return false;
    return std::toupper(static_cast<unsigned char>(args[1])) == 'F';
}
}  // namespace

void CAppMain::MainLoop() {
    m_FrameTimer.SetFPS(30);
    const bool fullScreen = FullScreenOption(GetCommandLineArgs());
    m_FastDraw.SetDisplay(fullScreen, 640, 480, 16);
    if (fullScreen) m_Menu.UpdateScreenModeMenu(16);
    if (!m_FastDraw.HasDirectDraw()) {
        ShowMessageBox("DirectDrawが見つかりません",
                       "DirectDrawが見つからないの（：：）\nDirectX5以上をインストールしてくださいな。");
        return;
    }
    g_lpDrawPlane = m_FastDraw.GetDrawPlane();
    m_DemoData.m_lpKeyInput = &m_KeyInput;

    std::shared_ptr<CFastPlane> pointer = std::make_shared<CFastPlane>();
    const char* pointerFile = "data/images/pointer.bmp";
    int rc = pointer->Load(pointerFile, 0);
    if (rc != 0) {
        const std::string line =
            std::string("CAppMainで、") + pointerFile + "の読み込みに失敗しました。:" + std::to_string(rc);
        DebugPrintf("%s", line.c_str());
        // Started from another folder (cd build && ./tolvernquist) the game
        // finds none of its files: the player learns where it looked and where
        // it has to be started, on stderr and, over the window, in a box.
        const std::string where = "Tolvernquist looked for data/ in " + GetBaseDirectory() +
                                  "; start it from the folder that holds data/ (bash scripts/play.sh does that).";
        DebugPrintf("%s", where.c_str());
        ShowMessageBox("Tolvernquist", line + "\n" + where);
        return;
    }
    m_CursorLayer.SetPlane(pointer, 1, 1);

    m_PlaneList.LoadList("data/interface/face_define.txt");
    m_SpriteCharaList.LoadList("data/interface/sprite_define.txt");
    m_AudioManager.GetBGMLoader()->LoadList("data/interface/bgm_define.txt");
    m_AudioManager.GetBGMLoader()->SetStreaming(m_bBGMStream != 0);
    m_AudioManager.GetBGMLoader()->GetReaderFactory()->AddPlugin("data/plugin/sound.dll");
    m_AudioManager.GetSoundList()->LoadList("data/interface/sound_define.txt");
    m_AudioManager.GetSEList()->LoadList("data/interface/sound_define.txt");
    m_AudioManager.GetSEList()->SetDelay(3);
    m_AudioManager.SetApp(this);

    CTextPlane debugCaption;
    debugCaption.GetFont()->SetSize(32);
    debugCaption.GetFont()->SetText("デバッグモード");
    debugCaption.Update();
    m_FastDraw.AddLayer(&m_CursorLayer);
    CFrameRateLayer frameRate(&m_FrameTimer);
    frameRate.Enable(m_bDebug != 0);
    m_FastDraw.AddLayer(&frameRate);

    {
        CMyObjectFactory objectFactory(this);
        m_lpObjectFactory = &objectFactory;
        CMySceneFactory sceneFactory(this);
        CSceneSwitcher switcher(&sceneFactory);
        switcher.ChangeScene(1);
        m_ScreenTransition.SetSceneSwitcher(&switcher);
        m_Random.Seed(timeGetTime());

        CFastPlane* plane = m_FastDraw.GetDrawPlane();
        while (m_lpApplication->PumpMessage()) {
            m_MouseInput.Update();
            m_KeyInput.Update();
            m_KeyInput.ClearReplayKeys();
            if (m_KeyInput.IsPush(0)) break;
            if (m_ScreenTransition.DrawTransition(plane) != 0) break;
            if (m_bDebug) plane->BltKeyed(debugCaption.GetPlane(), 400, 0);
            m_FastDraw.OnDraw(nullptr, true);
            m_AudioManager.GetSEList()->Update();
            m_FrameTimer.WaitFrame();
        }

        m_CursorLayer.Show(false);
        m_CursorLayer.HidePointer(false);
        m_ScreenTransition.SetSceneSwitcher(nullptr);
        // The switcher (with the current scene) and the factories go here.
    }
    // A game ended inside a stage leaves that stage's objects alive (scenes
    // release them only when they move on): free them while everything they
    // point into still exists.
    CManagedObject::KillByPriority(std::numeric_limits<int>::max());
    CManagedObject::DeleteDead();
    TargetList::Clear();
    m_lpPlayer = nullptr;
    m_lpBoss = nullptr;
    m_lpLifeMeter = nullptr;
    m_lpObjectFactory = nullptr;
    m_FastDraw.RemoveLayer(&frameRate);
    m_FastDraw.RemoveLayer(&m_CursorLayer);
    // The frame-rate display, the caption and the pointer picture go here.
}
