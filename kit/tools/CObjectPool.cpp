/*
 * Hands out blocks in multiples of 16 bytes from one 1 GiB mapping, reusing a freed block of the
 * same class before raising the bump offset. Objects over 64 KiB, and requests the mapping cannot
 * serve, go to the general heap. Free tells the two apart by address, so heap blocks need no mark.
 */
#include "CObjectPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <vector>

namespace {
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 64 * 1024;           // bigger objects use the heap
constexpr std::size_t kReserve = std::size_t(1) << 30;  // address space only; pages come on use

struct Pool {
    unsigned char* base = nullptr;
    std::size_t used = 0;
    bool tried = false;
    std::vector<void*> free[kLargest / kGrain + 1];

    bool Ready() {
        if (!tried) {
            // Set before mmap is tried, so a failure is final and later calls go straight to the
            // heap.
            tried = true;
            void* p = mmap(nullptr, kReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p != MAP_FAILED) base = static_cast<unsigned char*>(p);
        }
        return base != nullptr;
    }
};

Pool& ThePool() {
    // Never destroyed: objects may outlive static destruction in a crash path.
    static Pool* pool = new Pool;
    return *pool;
}

// Rounds up: 20 bytes give class 2, a 32-byte block.
std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* CObjectPool::Allocate(std::size_t size) {
    Pool& pool = ThePool();
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    if (c * kGrain <= kLargest && pool.Ready()) {
        std::vector<void*>& list = pool.free[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        const std::size_t bytes = c * kGrain;
        if (pool.used + bytes <= kReserve) {
            void* p = pool.base + pool.used;
            pool.used += bytes;
            return p;
        }
    }
    return ::operator new(size);
}

void CObjectPool::Free(void* p, std::size_t size) {
    if (!p) return;
    if (!Owns(p)) {
        ::operator delete(p);
        return;
    }
    // The size must fall in the class the block was allocated with, or a later Allocate would take
    // it for a block of another length.
    ThePool().free[ClassOf(size == 0 ? 1 : size)].push_back(p);
}

bool CObjectPool::Owns(const void* p) {
    Pool& pool = ThePool();
    const auto* b = static_cast<const unsigned char*>(p);
    return pool.base && b >= pool.base && b < pool.base + pool.used;
}
