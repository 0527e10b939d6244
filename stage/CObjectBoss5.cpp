/*
 * Plays the fifth boss: bossframe runs the common life cycle and this code adds the attacks, the
 * muzzle flash and a ring of sixteen bullets. ChooseAttack begins an attack and stores what it
 * will need, such as the player's position for the falling star; RunAttack then acts on chosen
 * values of the countdown f. The core attack shifts the whole boss with SetOffset, and
 * AfterAttackFrame or OnDie puts that offset back to zero.
 */
#include "CObjectBoss5.h"

#include "BossFrame.h"
#include "CObjectBullet.h"
#include "CosTable.h"

namespace {
const int kHitTable[4][4][4] = {
    {{96, 0, 160, 88}, {120, 88, 296, 288}, {32, 288, 368, 368}, {144, 368, 264, 440}},
    {{80, 8, 168, 112}, {16, 112, 336, 248}, {72, 248, 288, 344}, {152, 344, 288, 456}},
    {{320, 8, 368, 88}, {160, 88, 328, 256}, {200, 256, 304, 296}, {184, 296, 328, 472}},
    {{48, 8, 80, 24}, {48, 24, 80, 104}, {}, {}},
};

constexpr int kSpriteSet = 9;
constexpr int kMuzzleFlashSprite = 12;
// The core's place while it gathers the ring, and the ring's centre from there.
constexpr int kCoreX = 127, kCoreY = 243;
constexpr int kRingX = 60, kRingY = 59;

int Cos(int a) { return CosTable[a & 511]; }
// The sine is the cosine a quarter turn, 128 of 512 units, earlier; the mask wraps negative
// indexes as well.
int Sin(int a) { return CosTable[(a - 128) & 511]; }
}  // namespace

void CObjectBoss5::SetParam() {
    bossframe::SetParam(*this, kSpriteSet, 600, 6000);
    m_nKeepX = 0;
    m_nKeepY = 0;
    for (int& id : m_anRingID) id = 0;
    // Without an application the cursor gets a null table instead of a lookup through a null
    // pointer.
    m_FlashCursor.SetTable(m_lpApp ? m_lpApp->m_SpriteCharaList.GetSprites(kSpriteSet) : nullptr);
    m_FlashCursor.Select(kMuzzleFlashSprite);
}

void CObjectBoss5::OnStart() { bossframe::Start(*this); }
void CObjectBoss5::OnMove() { bossframe::Frame(*this); }
void CObjectBoss5::OnDying() { bossframe::Dying(*this); }
void CObjectBoss5::OnDestroy() { bossframe::Destroy(*this); }

void CObjectBoss5::OnDie() {
    // The core folds back into the queen where she stands.
    if (!m_bDying) SetOffset(0, 0);
    bossframe::Die(*this);
}

void CObjectBoss5::OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {
    bossframe::Hit(*this, nAttackerType, lpAttacker, nPart, 1);
}

void CObjectBoss5::GetHitRect(KitRect* rc, int nPart) {
    bossframe::TableRect(rc, m_nX, m_nY, &kHitTable[0][0], 4, 4, m_nDirection, nPart);
}

void CObjectBoss5::AfterAttackFrame() {
    // CountIdle here does not slide the boss back, so the core's offset is dropped in one step
    // when the attack time reaches zero.
    if (m_nAttackTime == 0) SetOffset(0, 0);
}

void CObjectBoss5::ChooseAttack() {
    m_nAttack = static_cast<int>(m_lpApp->m_Random.Next() % 6) + 1;
    switch (m_nAttack) {
        case 1:
        case 2:
        case 3: bossframe::BeginAttack(*this, 1, 64, 64); break;
        case 4:
            bossframe::BeginAttack(*this, 1, 64, 80);
            // Taken at the choice, not when the star is fired at f 16, so a player who keeps
            // moving leaves the spot.
            bossframe::KeepPlayerPos(m_lpApp, &m_nKeepX, &m_nKeepY);
            break;
        case 5:
            bossframe::BeginAttack(*this, 3, 128, 128);
            SetOffset(kCoreX, kCoreY);
            break;
        // A roll of 6 begins no attack.
        default: break;
    }
}

void CObjectBoss5::RunAttack(int f) {
    CAppMain* app = m_lpApp;
    const int x = m_nX, y = m_nY;
    switch (m_nAttack) {
        case 1: {  // a spiral of shots with long trails
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            const int made = Fire(x + 32, y + 120, 10, 36, 1, 18, 0, ((f + 48) * 4) % 512, 1, 1, 64 - f, 4, 0, 2);
            // Fire can report no shot, and then m_lpFired[0] is left unread.
            if (made > 0)
                if (auto* shot = dynamic_cast<CMoverBase*>(m_lpFired[0])) shot->m_nTrailLength = 32;
            break;
        }
        case 2: {  // eight arms of a turning spiral
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            const int interval = bossframe::SpiralInterval(app->m_nLevel);
            for (int i = 0; i < 8; ++i)
                Fire(x + 32, y + 112, 5, 1, 1, 4, 0, 2 * (64 - f) + 64 * i, 1, 0, 64 - f, interval, 0, 8);
            break;
        }
        case 3: {  // the sceptre's sweep, with its muzzle flash over the frame
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            // The angle follows f, sweeping from 192 at f 64 down to 129 at f 1.
            const int made = Fire(x + 24, y + 112, 11, 34, 1, 18, 0, f + 128, 1, 0, f, 16, 0, 8);
            if (made > 0) DrawAddWithCursor(&m_FlashCursor, x, y + 88, 255, nullptr);
            break;
        }
        case 4:  // a falling star above where the player was
            if (f == 64) {
                bossframe::AttackVoice(app, kBoss);
                bossframe::FlashChild(this, -32, 56);
            }
            if (f == 16) Fire(m_nKeepX - 96, -400, 4, 34, 1, 4, 0, 128, 1, 0, 0, 32, 0, 8);
            break;
        case 5: {  // the core: shaking, it gathers a ring of bullets, then sprays
            if (f == 128) bossframe::Voice(app, kBoss, 3);
            const int r1 = static_cast<int>(app->m_Random.Next() & 7);
            const int r2 = static_cast<int>(app->m_Random.Next() & 7);
            // The shake keeps the x offset within 116 to 123 and the y offset within 239 to 246.
            SetOffset(kCoreX - 4 - r1, kCoreY - 4 + r2);
            if (f == 96) SpawnRing();
            if (f <= 96 && f >= 33) {
                // The radius shrinks a pixel a frame, from 64, where SpawnRing placed the bullets,
                // to 1 at f 33.
                const int radius = f - 32;
                for (int i = 0; i < 16; ++i) {
                    CGameObject* b = FindById(m_anRingID[i]);
                    if (!b) continue;
                    const int a = 32 * i;
                    // Positions are worked out afresh from m_nX and m_nY, not from x and y taken
                    // before SetOffset, so the ring shakes with the core.
                    b->SetPos(m_nX + kRingX + ((Cos(a) * radius) >> 16), m_nY + kRingY + ((Sin(a) * radius) >> 16));
                }
            }
            // The ring is removed one frame before the spray begins at f 31.
            if (f == 32) ReleaseRing();
            if (f <= 31) Fire(m_nX + kRingX, m_nY + kRingY, 5, 7, 1, 16, 0, 256, 0, 0, f, 8, 0, 8);
            break;
        }
        default: break;
    }
}

void CObjectBoss5::SpawnRing() {
    for (int i = 0; i < 16; ++i) {
        if (m_anRingID[i] != 0 && FindById(m_anRingID[i])) continue;
        // Sixteen bullets 32 units apart close the 512-unit circle.
        const int a = 32 * i;
        const int px = m_nX + kRingX + ((Cos(a) * 64) >> 16);
        const int py = m_nY + kRingY + ((Sin(a) * 64) >> 16);
        CObjectBullet* b = Shot(px, py, 5, 0, 1, 0, 0, 0, 0, 0, 255, 0);
        m_anRingID[i] = b ? b->m_nID : 0;
    }
}

void CObjectBoss5::ReleaseRing() {
    for (int& id : m_anRingID) {
        CGameObject* b = FindById(id);
        if (!b) continue;
        b->m_nState = eState_Destroy;
        id = 0;
    }
}
