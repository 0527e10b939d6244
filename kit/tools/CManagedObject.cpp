#include "CManagedObject.h"

#include <vector>

#include "CObjectPool.h"

namespace kit {
namespace {
// Nodes of one size (the set's), carved from blocks and handed back to a
// free list.
struct NodeBlocks {
    std::size_t size = 0;
    std::vector<void*> free;
    unsigned char* block = nullptr;
    std::size_t left = 0;
};
constexpr std::size_t kNodesPerBlock = 1024;

NodeBlocks& Nodes() {
    // Never destroyed: the set is a function-local static and goes last.
    static NodeBlocks* nodes = new NodeBlocks;
    return *nodes;
}
}  // namespace

void* TakeLiveNode(std::size_t size) {
    NodeBlocks& n = Nodes();
    if (n.size == 0) n.size = (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    if (size > n.size) return ::operator new(size);
    if (!n.free.empty()) {
        void* p = n.free.back();
        n.free.pop_back();
        return p;
    }
    if (n.left == 0) {
        n.block = static_cast<unsigned char*>(::operator new(n.size * kNodesPerBlock));
        n.left = kNodesPerBlock;
    }
    void* p = n.block;
    n.block += n.size;
    --n.left;
    return p;
}

void GiveLiveNode(void* p, std::size_t size) {
    NodeBlocks& n = Nodes();
    if (size > n.size) ::operator delete(p);
    else n.free.push_back(p);
}
}  // namespace kit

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
    ForEachLive([](CManagedObject* obj) {
        if (obj->m_bAlive) obj->OnTick();
    });
}

void CManagedObject::KillByPriority(int n) {
    ForEachLive([n](CManagedObject* obj) {
        if (obj->GetPriority() <= n) obj->Kill();
    });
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
