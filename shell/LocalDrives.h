#pragma once

// The local drives a recording search can start from.

#include <string>
#include <vector>

// The mounted disks and cards the user can read, each named by its mount
// point without a trailing separator: removable media first, then fixed
// disks, each in the order of the system's mount table. Network and optical
// volumes are left out.
std::vector<std::wstring> GetLocalDrives();
