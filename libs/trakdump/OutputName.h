#pragma once

#include <string>

namespace trakdump
{
// Reserves the output file for `proposed` (a folder and a base name): the base name's
// extension is replaced by `ending`, and "_1", "_2", ... goes before the ending while a
// file of that name exists. The file is created empty with O_EXCL, so nothing existing,
// a recording least of all, is ever overwritten, and two exports never share a name.
// Empty when the folder cannot be written or no name of at most `maxBytes` bytes is free.
std::string ReserveOutputPath(const std::string& proposed, const std::string& ending, std::size_t maxBytes);
} // namespace trakdump
