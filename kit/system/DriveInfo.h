// Drive letters and their kinds, as the options dialog lists them. Linux has
// no drive letters, so every letter reports that no such drive exists.
#pragma once
#include <string>

namespace kit {
enum DriveType {
    kDriveUnknown = 0,
    kDriveNoRootDir = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdrom = 5,
    kDriveRamdisk = 6,
};
// root: a letter, a colon and a backslash ("D:\").
int GetDriveType(const std::string& root);
// The volume's name; false when it cannot be told.
bool GetVolumeName(const std::string& root, std::string& name);
}  // namespace kit
