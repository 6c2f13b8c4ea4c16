#pragma once

// Folders of plain video files: each file is a one-channel group whose start is
// the container's creation time (else the file's time) and whose length is the
// container's duration. Only here the search reads the files themselves.

#include <string>
#include <vector>

#include "libs/strova/DiskLayout.h"

namespace strova
{
// The groups of the plain video files among `entries`, by start.
std::vector<FILE_GROUP> PlainVideoGroups(const std::string& dir, const std::vector<DirEntry>& entries);

// Parses an ISO 8601 UTC time ("2026-12-01T08:00:00.000000Z") into seconds since 1970.
bool ParseCreationTime(const char* text, long long& utcSeconds);
} // namespace strova
