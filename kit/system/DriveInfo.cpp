/*
 * Gives every drive query one fixed answer: no drive, no name.
 */
#include "DriveInfo.h"

namespace kit {
int GetDriveType(const std::string&) { return kDriveNoRootDir; }
bool GetVolumeName(const std::string&, std::string& name) {
    name.clear();
    return false;
}
}  // namespace kit
