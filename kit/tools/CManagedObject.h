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
#include <functional>
#include <new>
#include <set>

namespace kit {
// The live-object set's nodes come from blocks of their own: a walk of the
// set then reads nodes packed together, not scattered among every other
// small allocation of the program. Game thread only, like the set.
void* TakeLiveNode(std::size_t size);
void GiveLiveNode(void* p, std::size_t size);

template <class T>
struct LiveNodeAllocator {
    using value_type = T;
    LiveNodeAllocator() = default;
    template <class U>
    LiveNodeAllocator(const LiveNodeAllocator<U>&) {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(n == 1 ? TakeLiveNode(sizeof(T)) : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1) GiveLiveNode(p, sizeof(T));
        else ::operator delete(p);
    }
    template <class U>
    bool operator==(const LiveNodeAllocator<U>&) const {
        return true;
    }
};
}  // namespace kit

class CManagedObject {
public:
    using LiveSet = std::set<CManagedObject*, std::less<CManagedObject*>, kit::LiveNodeAllocator<CManagedObject*>>;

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
    // A walk of the set, f(object) for each in its order. Live objects lie
    // far apart in memory, so a walk that waits on each one's memory in turn
    // spends most of its time waiting: ask(object) is called for the object a
    // few places ahead, to ask for the memory f will read (by default the
    // object's first lines), so that those waits overlap. The look-ahead
    // stays good because insertions keep the set's positions and nothing is
    // deleted during a walk.
    template <class F, class Ask>
    static void ForEachLive(F&& f, Ask&& ask) {
        const LiveSet& set = Live();
        auto ahead = set.begin();
        for (int i = 0; i < kLookAhead && ahead != set.end(); ++i) ++ahead;
        for (auto it = set.begin(); it != set.end(); ++it) {
            if (ahead != set.end()) ask(*ahead++);
            f(*it);
        }
    }
    template <class F>
    static void ForEachLive(F&& f) {
        ForEachLive(f, [](const CManagedObject* m) {
            const char* p = reinterpret_cast<const char*>(m);
            for (int line = 0; line < kLookAheadLines; ++line) __builtin_prefetch(p + 64 * line);
        });
    }
    static size_t LiveCount() { return Live().size(); }

    unsigned char m_bAlive = 1;
    int m_nX = 0;
    int m_nY = 0;
    int m_nID = 0;

private:
    static constexpr int kLookAhead = 8;
    // The kit's members and those a derived object's walks read first.
    static constexpr int kLookAheadLines = 3;
    static LiveSet& Live();
};
