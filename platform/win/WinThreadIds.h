#pragma once

// Thread ids of the layer: a counter, so an id is never reused within the process.

#include "platform/win/WinTypes.h"

namespace vantor::win::detail
{
DWORD NextThreadId();
// Makes id the calling thread's id (the entry of a thread made by CreateThread).
void AdoptThreadId(DWORD id);
} // namespace vantor::win::detail
