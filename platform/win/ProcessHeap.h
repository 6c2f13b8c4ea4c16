#pragma once

// The process heap's habits. A player opens and closes decoders all the time (every preview
// tile, every change of recording) and each one asks for pictures of several megabytes. The C
// library hands such blocks back to the kernel when they are freed, so the next open pays a page
// fault for every 4 KB of them again: about a thousand per D1 recording, more than its first
// picture costs to decode on a virtual machine. Windows' heap, which the program was made for,
// keeps them.

namespace vantor::win
{
// Blocks up to 16 MB (a 1080p picture in 32-bit colour is 8 MB) come from the heap and stay
// there for reuse once freed, up to 32 MB of free space at a heap's end. Called at the program's
// start.
void KeepFreedMemoryForReuse();
} // namespace vantor::win
