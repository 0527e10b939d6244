// The base of every object the kit keeps alive for a scene: one program-wide
// set of live objects, ordered by the objects' addresses. The set owns no
// object; dead ones are deleted by DeleteDead.
//
// Every walk goes from the lowest address to the highest and takes an
// element's successor only once that element's handler has returned, so an
// object made during a walk is visited by it when it lies above the object
// being handled, and not until the next walk otherwise. Nothing may be deleted
// while a walk runs; deleting is DeleteDead's business.
//
// Because the walks follow addresses, live objects are placed by the kit's
// own object pool (CObjectPool) rather than the general heap: the same
// sequence of creations and deletions then gives the same order every run,
// whatever else the process allocated.
#pragma once
#include <cstddef>
#include <new>
#include <set>

class CManagedObject {
public:
    using LiveSet = std::set<CManagedObject*>;

    CManagedObject();
    CManagedObject(const CManagedObject&) = delete;
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t, void* place) { return place; }
    static void operator delete(void* p, std::size_t size);
    static void operator delete(void*, void*) {}
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
    CManagedObject& operator=(const CManagedObject&) = delete;

    // Three hooks for the users of the set, then the lifetime operations.
    virtual void OnTick() {}
    virtual void OnDraw() {}
    virtual void OnMove() {}
    virtual void Kill() { m_bAlive = 0; }
    virtual int GetPriority() { return 0; }
    virtual ~CManagedObject();

    void GetPos(int* x, int* y) const {
        if (x) *x = m_nX;
        if (y) *y = m_nY;
    }

    // OnTick of every alive object.
    static void CallAllAlive();
    // Kill on every object whose priority is at most n, alive or not.
    static void KillByPriority(int n);
    // Deletes every object whose alive flag is clear.
    static void DeleteDead();

    static const LiveSet& GetLiveSet() { return Live(); }
    static size_t LiveCount() { return Live().size(); }

    unsigned char m_bAlive = 1;
    int m_nX = 0;
    int m_nY = 0;
    int m_nID = 0;

private:
    static LiveSet& Live();
};
