#include "CManagedObject.h"

CManagedObject::LiveSet& CManagedObject::Live() {
    // Function-local so that objects made during static initialisation (tests)
    // find the set already built.
    static LiveSet set;
    return set;
}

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
