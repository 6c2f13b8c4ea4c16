#pragma once

// Folders of plain video files: each file is a one-channel group whose start is
// the container's creation time (else the file's time) and whose length is the
// container's duration. Only here the search reads the files themselves.

#include <string>
#include <vector>

#include "libs/strova/DiskLayout.h"

namespace strova
{
// The groups of the plain video files among `entries`, by start; the number of videos left
// out because their path reaches kMaxRecordPathBytes goes to `tooLong` when given.
std::vector<FILE_GROUP> PlainVideoGroups(const std::string& dir, const std::vector<DirEntry>& entries,
                                         int* tooLong = nullptr);

// Whether a plain video file can be played: 0, STROVA_ERR_EMPTY for a file of no bytes,
// STROVA_ERR_DAMAGED for one that does not open as a video (an MP4 whose index was never
// written), STROVA_ERR_FAILED when it cannot be read at all.
int CheckPlainVideo(const std::string& path);

// Parses an ISO 8601 UTC time ("2026-12-01T08:00:00.000000Z") into seconds since 1970.
bool ParseCreationTime(const char* text, long long& utcSeconds);
} // namespace strova
