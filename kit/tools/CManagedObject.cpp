#include "CManagedObject.h"

#include "CObjectPool.h"

CManagedObject::LiveSet& CManagedObject::Live() {
    // Function-local so that objects made during static initialisation (tests)
    // find the set already built.
    static LiveSet set;
    return set;
}

void* CManagedObject::operator new(std::size_t size) { return CObjectPool::Allocate(size); }
void* CManagedObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CObjectPool::Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void CManagedObject::operator delete(void* p, std::size_t size) { CObjectPool::Free(p, size); }
// Only reached when a constructor throws after a nothrow allocation; the
// size is lost then, so the block is left to the pool unreused.
void CManagedObject::operator delete(void*, const std::nothrow_t&) noexcept {}

CManagedObject::CManagedObject() { Live().insert(this); }

CManagedObject::~CManagedObject() { Live().erase(this); }

void CManagedObject::CallAllAlive() {
    LiveSet& set = Live();
    for (auto it = set.begin(); it != set.end(); ++it) {
        CManagedObject* obj = *it;
        if (obj->m_bAlive) obj->OnTick();
    }
}

void CManagedObject::KillByPriority(int n) {
    LiveSet& set = Live();
    for (auto it = set.begin(); it != set.end(); ++it) {
        CManagedObject* obj = *it;
        if (obj->GetPriority() <= n) obj->Kill();
    }
}

void CManagedObject::DeleteDead() {
    LiveSet& set = Live();
    auto it = set.begin();
    while (it != set.end()) {
        CManagedObject* obj = *it;
        if (obj->m_bAlive) {
            ++it;
            continue;
        }
        delete obj;
        // The destructor took the object out of the set (and might have taken
        // others with it), so look the successor up afresh.
        it = set.upper_bound(obj);
    }
}
