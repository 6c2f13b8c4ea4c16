#pragma once

// The playback library's C API: recorder folders, search, playback, conversion and copy.
// Records shared with the program are packed structs; every call returns 0 on success.

#include "libs/strova/strova_types.h"
#include "libs/strova/strova_search.h"
#include "libs/strova/strova_player.h"
#include "libs/strova/strova_convert.h"
