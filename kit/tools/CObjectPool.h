// Memory for live objects, handed out from one reserved address range: a
// bump pointer that only rises, and a free list per 16-byte size class that
// gives back the most recently freed block first. The addresses it returns
// depend only on the sequence of Allocate and Free calls, so walks in address
// order repeat exactly from run to run. Game thread only.
#pragma once
#include <cstddef>

class CObjectPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size);
    // Whether p came from the pool's range (else from the general heap).
    static bool Owns(const void* p);
};
