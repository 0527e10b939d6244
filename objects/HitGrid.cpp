#include "HitGrid.h"

#include <algorithm>
#include <functional>

#include "CMoverBase.h"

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

// What the grid keeps of one mover, at a place of its own that stays put
// while movers come and go, so the cells can name it by number.
struct Record {
    CMoverBase* mover = nullptr;
    KitRect rect{};  // its hit rectangle when it was last binned
    Bin bin;
    bool known = false;     // its roles have been asked for; its class never changes
    unsigned roles = HitGrid::kNoRole;
    bool placed = false;    // binned (or listed) in this pass
    uint8_t layer = 0;      // which cells and list: kActing or kQuiet
    // Names this record's entries in the cells: they stand only while it is
    // the same. Never goes back, even when the record is used again, so that
    // an entry of the mover it named before never stands for the next.
    uint32_t stamp = 0;
};

// The movers that every test looks at, and those a plain shot's test leaves.
enum Layer : uint8_t { kActing, kQuiet, kLayers };

struct Slot {
    CMoverBase* mover;
    uint32_t record;
};

// A record's place in a cell, standing while the record's stamp is the one
// it was filed with. A mover leaving a cell only changes its stamp, so that
// taking it out costs the same however many share the cell; a cell drops the
// entries that no longer stand once they are as many as those that do.
struct Entry {
    uint32_t record;
    uint32_t stamp;
};
struct CellList {
    std::vector<Entry> entries;
    uint32_t gone = 0;  // entries that no longer stand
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
    CellList cells[kLayers][kColumns * kRows];
    std::vector<uint32_t> always[kLayers];  // records of the unbinned movers, ascending address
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
    CellList& CellAt(int layer, int x, int y) { return cells[layer][y * kColumns + x]; }

    unsigned Roles(Record& r) {
        if (!r.known) {
            r.roles = r.mover->GridRole();
            r.known = true;
        }
        return r.roles;
    }
    // The layer a mover belongs in now.
    uint8_t LayerOf(Record& r) { return HitGrid::IgnoresPlainShotsNow(Roles(r), r.mover) ? kQuiet : kActing; }

    void Fill(uint32_t n) {
        const Record& r = records[n];
        for (int y = r.bin.y0; y <= r.bin.y1; ++y)
            for (int x = r.bin.x0; x <= r.bin.x1; ++x) CellAt(r.layer, x, y).entries.push_back(Entry{n, r.stamp});
    }
    void Empty(uint32_t n) {
        Record& r = records[n];
        ++r.stamp;
        for (int y = r.bin.y0; y <= r.bin.y1; ++y)
            for (int x = r.bin.x0; x <= r.bin.x1; ++x) {
                CellList& c = CellAt(r.layer, x, y);
                if (2 * ++c.gone < c.entries.size()) continue;
                c.entries.erase(std::remove_if(c.entries.begin(), c.entries.end(),
                                               [this](const Entry& e) { return records[e.record].stamp != e.stamp; }),
                                c.entries.end());
                c.gone = 0;
            }
    }
    // First placing of a mover in this pass's bins.
    void Place(uint32_t n, bool inOrder) {
        Record& r = records[n];
        r.placed = true;
        r.layer = LayerOf(r);
        if (r.roles & HitGrid::kOwnGeometry) {
            r.mover->MoverHitRect(&r.rect);
            r.bin = BinOf(r.rect);
            Fill(n);
            return;
        }
        std::vector<uint32_t>& list = always[r.layer];
        if (inOrder) {
            list.push_back(n);
        } else {
            auto at = std::upper_bound(list.begin(), list.end(), r.mover,
                                       [this](const CMoverBase* m, uint32_t k) { return Below(m, records[k].mover); });
            list.insert(at, n);
        }
    }
    void Unplace(uint32_t n) {
        Record& r = records[n];
        if (!r.placed) return;
        if (r.roles & HitGrid::kOwnGeometry) {
            Empty(n);
        } else {
            std::vector<uint32_t>& list = always[r.layer];
            list.erase(std::remove(list.begin(), list.end(), n), list.end());
        }
        r.placed = false;
    }
    void Rebin(uint32_t n) {
        Record& r = records[n];
        if (!r.placed) {
            Place(n, false);
            ++version;
            return;
        }
        if (LayerOf(r) != r.layer) {
            Unplace(n);
            Place(n, false);
            ++version;
            return;
        }
        if (!(r.roles & HitGrid::kOwnGeometry)) return;
        KitRect now;
        r.mover->MoverHitRect(&now);
        if (now == r.rect) return;
        const Bin bin = BinOf(now);
        if (!(bin == r.bin)) {
            Empty(n);
            r.bin = bin;
            Fill(n);
        }
        r.rect = now;
        ++version;
    }
    void Build() {
        for (auto& layer : cells)
            for (CellList& c : layer) {
                c.entries.clear();
                c.gone = 0;
            }
        for (auto& list : always) list.clear();
        for (size_t i = 0; i < slots.size(); ++i) {
            // Each mover's rectangle lies past its trail, on a line nothing
            // else of this pass has read: ask for it a few movers ahead.
            if (i + 4 < slots.size()) __builtin_prefetch(&slots[i + 4].mover->m_rcHit);
            Record& r = records[slots[i].record];
            r.placed = false;
            ++r.stamp;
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
    const uint32_t stamp = g.records[n].stamp;
    g.records[n] = Record{};
    g.records[n].mover = m;
    g.records[n].stamp = stamp;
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
    const uint32_t stamp = g.records[n].stamp;
    g.records[n] = Record{};
    g.records[n].stamp = stamp;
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

void HitGrid::Gather(const KitRect& hull, bool plainShot, std::vector<Found>& out) {
    Grid& g = TheGrid();
    g.Refresh();
    out.clear();
    const Bin b = BinOf(hull);
    const int layers = plainShot ? 1 : kLayers;
    for (int layer = 0; layer < layers; ++layer) {
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x)
                for (const Entry& e : g.CellAt(layer, x, y).entries) {
                    const Record& r = g.records[e.record];
                    if (r.stamp == e.stamp && MayMeet(r.rect, hull)) out.push_back(Found{r.mover, e.record, true});
                }
        for (uint32_t n : g.always[layer]) out.push_back(Found{g.records[n].mover, n, false});
    }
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

bool HitGrid::IgnoresPlainShotsNow(unsigned roles, const CGameObject* obj) {
    return (roles & kIgnoresPlainShots) && IsBulletType(obj->m_nObjectType);
}

unsigned HitGrid::RoleAt(size_t i) {
    Grid& g = TheGrid();
    return g.Roles(g.records[g.slots[i].record]);
}
