// Extra sprite parts an enemy can carry beside its own sprite: each a cursor,
// a draw kind and an offset from the owner's position. The list owns them.
#pragma once
#include <memory>
#include <vector>

#include "CSpriteChara.h"

class CPartList {
public:
    struct Part {
        CSpriteCursor cursor;
        int nKind = 0;  // 0 keyed (blended by the owner's alpha below 255), 1 additive
        int nX = 0, nY = 0;
    };

    CPartList() = default;
    CPartList(const CPartList&) = delete;
    CPartList& operator=(const CPartList&) = delete;
    ~CPartList() { Clear(); }

    int Count() const { return static_cast<int>(m_Parts.size()); }
    // i must be below Count().
    Part* GetPart(int i) const { return m_Parts[static_cast<size_t>(i)].get(); }
    // Takes ownership.
    void Add(std::unique_ptr<Part> part) { m_Parts.push_back(std::move(part)); }
    void Clear() { m_Parts.clear(); }

private:
    std::vector<std::unique_ptr<Part>> m_Parts;
};
