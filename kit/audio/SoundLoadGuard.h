// Sound loading never lets a failed allocation escape: a sound that cannot be
// held is a failed load like any other, and the game plays on without it.
#pragma once
#include <new>
#include <stdexcept>

#include "CDataFile.h"

template <class Load>
int LoadWithoutThrowing(Load&& load) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        return CDataFile::kNoMemory;
    } catch (const std::length_error&) {
        return CDataFile::kTooLarge;
    }
}
