// The homing targets of the player's shots: ids of candidate enemies, rebuilt
// by the stage every 16 frames, with one cursor shared by every homing shot so
// that successive shots take the candidates in turn. One list for the run.
#pragma once
#include <cstddef>
#include <vector>

class TargetList {
public:
    // Frees every entry; the cursor stands at the (empty) end.
    static void Clear();
    // Appends an entry; the cursor is left where it is.
    static void Add(int id);
    // The cursor back on the first entry.
    static void Rewind() { Cursor() = 0; }
    static bool Empty() { return Entries().empty(); }
    static int Count() { return static_cast<int>(Entries().size()); }
    static int At(int i) { return Entries()[static_cast<std::size_t>(i)]; }
    // The id at the cursor (a cursor past the end wraps to the first entry),
    // and the cursor moves on; false when the list is empty.
    static bool Next(int* id);

private:
    static std::vector<int>& Entries();
    static std::size_t& Cursor();
};

// A new candidate, and the hand-out starts again from the first entry.
void AddTargetCandidate(int id);

// The stage's periodic rebuild: empties the list, then adds every active,
// hittable enemy in the order of the live-object set.
void RefreshTargetList();
