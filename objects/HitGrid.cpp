#include "HitGrid.h"

#include <algorithm>
#include <functional>

#include "CMoverBase.h"
#include "CObjectBullet.h"
#include "CObjectEnemy.h"

bool HitGrid::s_bInPass = false;

namespace {

// 32-pixel cells over the 640 x 480 field and a margin of two cells on each
// side: shots are 8 to 16 pixels, enemies about 32, so a test looks at two
// to four cells.
constexpr int kCell = 32;
constexpr int kLeft = -64, kTop = -64;
constexpr int kColumns = (640 - 2 * kLeft) / kCell;
constexpr int kRows = (480 - 2 * kTop) / kCell;

// The cells a rectangle's span touches, ends included. A rectangle turned
// inside out (right left of left) still meets others by the overlap test,
// within the span between its edges, so it is binned by that span.
struct Bin {
    int16_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool operator==(const Bin&) const = default;
};

// Wide, so that no coordinate overflows on its way to the clamp.
int Cell(int v, int origin, int count) {
    const int64_t c = (static_cast<int64_t>(v) - origin) / kCell;
    return v < origin ? 0 : static_cast<int>(std::min<int64_t>(c, count - 1));
}
int Column(int x) { return Cell(x, kLeft, kColumns); }
int Row(int y) { return Cell(y, kTop, kRows); }

Bin BinOf(const KitRect& r) {
    Bin b;
    b.x0 = static_cast<int16_t>(Column(std::min(r.left, r.right)));
    b.x1 = static_cast<int16_t>(Column(std::max(r.left, r.right)));
    b.y0 = static_cast<int16_t>(Row(std::min(r.top, r.bottom)));
    b.y1 = static_cast<int16_t>(Row(std::max(r.top, r.bottom)));
    return b;
}

enum class Kind : uint8_t { Unknown, Binned, Always };

// What the grid keeps of one mover, at a place of its own that stays put
// while movers come and go, so the cells can name it by number.
struct Record {
    CMoverBase* mover = nullptr;
    KitRect rect{};  // its hit rectangle when it was last binned
    Bin bin;
    Kind kind = Kind::Unknown;  // its class never changes, so this is decided once
    bool placed = false;        // binned (or listed) in this pass
};

struct Slot {
    CMoverBase* mover;
    uint32_t record;
};

bool Below(const void* a, const void* b) { return std::less<const void*>()(a, b); }

// Whether a rectangle can meet one within hull (hull the span of the
// tested rectangles, each between its two edges): the overlap test of a
// rectangle r with one of them, r.left < right and left < r.right (and the
// same in y), holds with hull's ends in their place, since hull.right is at
// least either edge and hull.left at most. So the overlap test itself sorts
// out the movers a test cannot strike, turned-out rectangles included.
bool MayMeet(const KitRect& r, const KitRect& hull) { return CGameObject::Overlaps(r, hull); }

bool operator==(const KitRect& a, const KitRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct Grid {
    std::vector<Slot> slots;  // every live mover, ascending address
    std::vector<Record> records;
    std::vector<uint32_t> freeRecords;
    unsigned version = 0;
    // The bins hold the rectangles of this pass; until then they are stale
    // and the first test of the pass makes them all anew.
    bool built = false;
    std::vector<uint32_t> cells[kColumns * kRows];
    std::vector<uint32_t> always;  // records of the unbinned movers, ascending address
    std::vector<const CGameObject*> touched;
    const CGameObject* moving = nullptr;     // whose move the pass runs
    const CGameObject* movedUpTo = nullptr;  // movers below it are binned after their move

    size_t Lower(const void* p) const {
        return static_cast<size_t>(std::lower_bound(slots.begin(), slots.end(), p,
                                                    [](const Slot& s, const void* q) { return Below(s.mover, q); }) -
                                   slots.begin());
    }
    size_t Find(const void* p) const {
        const size_t i = Lower(p);
        return i < slots.size() && slots[i].mover == p ? i : slots.size();
    }
    std::vector<uint32_t>& Cell(int x, int y) { return cells[y * kColumns + x]; }

    void Fill(uint32_t n, const Bin& b) {
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) Cell(x, y).push_back(n);
    }
    void Empty(uint32_t n, const Bin& b) {
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                std::vector<uint32_t>& c = Cell(x, y);
                auto it = std::find(c.begin(), c.end(), n);
                if (it == c.end()) continue;
                *it = c.back();
                c.pop_back();
            }
    }
    // First placing of a mover in this pass's bins.
    void Place(uint32_t n, bool inOrder) {
        Record& r = records[n];
        if (r.kind == Kind::Unknown) r.kind = HitGrid::IsBinnedClass(r.mover) ? Kind::Binned : Kind::Always;
        r.placed = true;
        if (r.kind == Kind::Binned) {
            r.mover->MoverHitRect(&r.rect);
            r.bin = BinOf(r.rect);
            Fill(n, r.bin);
        } else if (inOrder) {
            always.push_back(n);
        } else {
            auto at = std::upper_bound(always.begin(), always.end(), r.mover,
                                       [this](const CMoverBase* m, uint32_t k) { return Below(m, records[k].mover); });
            always.insert(at, n);
        }
    }
    void Unplace(uint32_t n) {
        Record& r = records[n];
        if (!r.placed) return;
        if (r.kind == Kind::Binned) Empty(n, r.bin);
        else always.erase(std::remove(always.begin(), always.end(), n), always.end());
        r.placed = false;
    }
    void Rebin(uint32_t n) {
        Record& r = records[n];
        if (!r.placed) {
            Place(n, false);
            ++version;
            return;
        }
        if (r.kind != Kind::Binned) return;
        KitRect now;
        r.mover->MoverHitRect(&now);
        if (now == r.rect) return;
        r.rect = now;
        const Bin was = r.bin;
        r.bin = BinOf(now);
        if (!(r.bin == was)) {
            Empty(n, was);
            Fill(n, r.bin);
        }
        ++version;
    }
    void Build() {
        for (auto& c : cells) c.clear();
        always.clear();
        for (size_t i = 0; i < slots.size(); ++i) {
            // Each mover's rectangle lies past its trail, on a line nothing
            // else of this pass has read: ask for it a few movers ahead.
            if (i + 4 < slots.size()) __builtin_prefetch(&slots[i + 4].mover->m_rcHit);
            records[slots[i].record].placed = false;
            Place(slots[i].record, true);
        }
        built = true;
        touched.clear();
        movedUpTo = moving;
        ++version;
    }
    void Refresh() {
        if (!built) {
            Build();
            return;
        }
        if (moving && Below(movedUpTo, moving)) {
            for (size_t i = Lower(movedUpTo); i < slots.size() && Below(slots[i].mover, moving); ++i)
                Rebin(slots[i].record);
            movedUpTo = moving;
        }
        // Binning touches nothing, so the list cannot grow while it is read.
        for (const CGameObject* o : touched) {
            const size_t i = Find(o);
            if (i < slots.size()) Rebin(slots[i].record);
        }
        touched.clear();
    }
};

Grid& TheGrid() {
    // Function-local so that movers made during static initialisation find it built.
    static Grid grid;
    return grid;
}

}  // namespace

void HitGrid::Add(CMoverBase* m) {
    Grid& g = TheGrid();
    uint32_t n;
    if (!g.freeRecords.empty()) {
        n = g.freeRecords.back();
        g.freeRecords.pop_back();
    } else {
        n = static_cast<uint32_t>(g.records.size());
        g.records.emplace_back();
    }
    g.records[n] = Record{};
    g.records[n].mover = m;
    g.slots.insert(g.slots.begin() + static_cast<std::ptrdiff_t>(Above(m)), Slot{m, n});
    ++g.version;
    // Placed once it is whole, before the next test looks.
    if (s_bInPass) g.touched.push_back(m);
}

void HitGrid::Remove(CMoverBase* m) {
    Grid& g = TheGrid();
    const size_t i = g.Find(m);
    if (i == g.slots.size()) return;
    const uint32_t n = g.slots[i].record;
    if (g.built) g.Unplace(n);
    g.records[n] = Record{};
    g.freeRecords.push_back(n);
    g.slots.erase(g.slots.begin() + static_cast<std::ptrdiff_t>(i));
    ++g.version;
}

size_t HitGrid::Count() { return TheGrid().slots.size(); }
CMoverBase* HitGrid::At(size_t i) { return TheGrid().slots[i].mover; }
size_t HitGrid::Above(const CMoverBase* m) {
    const Grid& g = TheGrid();
    auto it = std::upper_bound(g.slots.begin(), g.slots.end(), static_cast<const void*>(m),
                               [](const void* q, const Slot& s) { return Below(q, s.mover); });
    return static_cast<size_t>(it - g.slots.begin());
}
unsigned HitGrid::Version() { return TheGrid().version; }

HitGrid::Pass::Pass() {
    Grid& g = TheGrid();
    s_bInPass = true;
    g.built = false;
    g.moving = g.movedUpTo = nullptr;
    g.touched.clear();
}

HitGrid::Pass::~Pass() {
    Grid& g = TheGrid();
    s_bInPass = false;
    g.built = false;
    g.moving = g.movedUpTo = nullptr;
    g.touched.clear();
}

bool HitGrid::InPass() { return s_bInPass; }

void HitGrid::Moving(const CGameObject* obj) {
    if (s_bInPass) TheGrid().moving = obj;
}

void HitGrid::TouchInPass(const CGameObject* obj) {
    Grid& g = TheGrid();
    if (g.built) g.touched.push_back(obj);
}

void HitGrid::Gather(const KitRect& hull, std::vector<Found>& out) {
    Grid& g = TheGrid();
    g.Refresh();
    out.clear();
    const Bin b = BinOf(hull);
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x)
            for (uint32_t n : g.Cell(x, y)) {
                const Record& r = g.records[n];
                if (MayMeet(r.rect, hull)) out.push_back(Found{r.mover, n});
            }
    for (uint32_t n : g.always) out.push_back(Found{g.records[n].mover, n});
    std::sort(out.begin(), out.end(), [](const Found& a, const Found& c) { return Below(a.mover, c.mover); });
    out.erase(std::unique(out.begin(), out.end(), [](const Found& a, const Found& c) { return a.mover == c.mover; }),
              out.end());
}

void HitGrid::Struck(const Found& f) {
    Grid& g = TheGrid();
    if (g.built && f.record < g.records.size() && g.records[f.record].mover == f.mover) g.Rebin(f.record);
}

bool HitGrid::Changed(unsigned seen) {
    Grid& g = TheGrid();
    g.Refresh();
    return g.version != seen;
}

namespace {
std::vector<const std::type_info*>& BinnedTypes() {
    static std::vector<const std::type_info*> types = [] {
        static_assert(kMoverGeometry<CObjectBullet> && kMoverGeometry<CObjectEnemy>);
        return std::vector<const std::type_info*>{&typeid(CObjectBullet), &typeid(CObjectEnemy)};
    }();
    return types;
}
}  // namespace

bool HitGrid::IsBinnedClass(const CGameObject* obj) {
    // A type record that is not the unique one only leaves the mover unbinned,
    // tested as every other one: never a different answer.
    const std::type_info* t = &typeid(*obj);
    for (const std::type_info* b : BinnedTypes())
        if (b == t) return true;
    return false;
}

void HitGrid::AddBinnedType(const std::type_info* t) {
    std::vector<const std::type_info*>& types = BinnedTypes();
    if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
}
