// Which live movers a player-side hit test can strike, found without walking
// them all.
//
// Every mover is listed here from construction to destruction, in the
// live-object set's order (ascending address). While a move pass runs, the
// movers whose class says its hit geometry is the movers' own (one
// MoverHitRect under the default overlap test: shots, streaks, shootable
// enemies) are also binned into a grid of 32-pixel cells over the play field
// (and a margin; whatever lies beyond sits in the edge cells) by the
// rectangle they have at that moment; every other mover is handed to every
// test, as the walk over the whole set would. A test then looks only at the
// cells its own rectangles touch, in address order, and takes each object's
// rectangle afresh, so what it strikes, and in which order, is what the
// whole walk gives.
//
// Most of what a crowded field holds is bullets that a plain shot's hit
// leaves as they were. The movers whose class says so (kIgnoresPlainShots)
// and that are bullets when binned are kept in cells and a list of their
// own, which a test by a plain shot does not look at: it would strike them
// with no effect at all, so leaving them out changes nothing that can be
// seen. Any other test looks at both.
//
// That holds as long as the bins follow the rectangles. Outside a pass
// nothing is kept: the first test of a pass bins every mover anew. During a
// pass a mover's rectangle changes when it moves itself (every mover below
// the one whose move is running has had its move, see Moving), when anything
// places it or changes its pose (SetPos, SetOffset, SetDirection report it
// here), when a hit handler acts on it (the hit test reports the struck
// object) and when it is made; each such mover is binned again before the
// next test looks. During a pass, code that writes another mover's position,
// size or type number fields itself, rather than through those operations,
// must report it with Touch; nothing in the game does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "KitTypes.h"

class CGameObject;
class CMoverBase;

class HitGrid {
public:
    // The mover's constructor and destructor.
    static void Add(CMoverBase* m);
    static void Remove(CMoverBase* m);
    // Every live mover, in address order.
    static size_t Count();
    static CMoverBase* At(size_t i);
    // Index of the first mover above m.
    static size_t Above(const CMoverBase* m);
    // Changes whenever a mover is made, removed or binned anew.
    static unsigned Version();

    // A move pass, for as long as the object lives.
    class Pass {
    public:
        Pass();
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };
    static bool InPass();
    // The pass is about to move obj: every mover below it has been moved.
    static void Moving(const CGameObject* obj);
    // obj's hit rectangle may have changed. Cheap outside a pass.
    static void Touch(const CGameObject* obj) {
        if (s_bInPass) TouchInPass(obj);
    }

    // The movers that a test of rectangles within hull can strike, in
    // address order: those binned in the cells hull touches whose rectangle
    // reaches into it, and every unbinned one; for a plain shot's test
    // (CMoverBase::IsPlainShot) only those on which its hit can act. Brings
    // the bins up to date first.
    struct Found {
        CMoverBase* mover;
        uint32_t record;
        bool ownGeometry;  // its class's hit geometry is the movers' own
    };
    static void Gather(const KitRect& hull, bool plainShot, std::vector<Found>& out);
    // A hit handler ran on a mover that Gather found: it may have moved.
    static void Struck(const Found& f);
    // Brings the bins up to date; true when anything changed since version
    // `seen` was read.
    static bool Changed(unsigned seen);

    // What a mover's class is to the grid: the class says it itself
    // (CMoverBase::GridRole), and the grid asks once for each mover.
    enum Role : unsigned {
        kNoRole = 0,
        // Its hit geometry is the movers' own: binned by its rectangle.
        kOwnGeometry = 1,
        // While it is a bullet (IsBulletType), a hit on it by a plain shot
        // does nothing at all: no handler action, no state, no sound.
        kIgnoresPlainShots = 2,
    };
    // The roles of mover i (in address order), as GridRole answers them.
    static unsigned RoleAt(size_t i);
    // Whether a mover of these roles is, as it stands, one a plain shot's
    // hit leaves as it was: only while it is a bullet, since a hit on
    // anything else may act on the shot itself.
    static bool IgnoresPlainShotsNow(unsigned roles, const CGameObject* obj);
    // The roles a class declares, answered for objects of exactly that class
    // and none for a class derived from it, which may hit or be hit in ways
    // of its own until it says otherwise.
    template <class T, unsigned Roles>
    static unsigned ClassRole(const T* self);

private:
    static void TouchInPass(const CGameObject* obj);
    static bool s_bInPass;
};

// A class whose hit geometry is the movers' own: the three geometry
// operations are those of the bases. Decided from the declarations, so a
// class that comes to override any of them can no longer claim it.
template <class T>
constexpr bool kMoverGeometry = std::is_same_v<decltype(&T::GetHitRectNum), int (CGameObject::*)()> &&
                                std::is_same_v<decltype(&T::IsHit), bool (CGameObject::*)(const KitRect*, int)> &&
                                std::is_same_v<decltype(&T::GetHitRect), void (CMoverBase::*)(KitRect*, int)>;

template <class T, unsigned Roles>
unsigned HitGrid::ClassRole(const T* self) {
    static_assert(!(Roles & kOwnGeometry) || kMoverGeometry<T>, "only a class with the movers' own hit geometry says so");
    return typeid(*self) == typeid(T) ? Roles : kNoRole;
}
