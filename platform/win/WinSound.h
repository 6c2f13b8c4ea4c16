#pragma once

// PlaySound over Qt Multimedia: WAV files (PCM) played on the UI thread. One
// sound plays at a time; a new one stops the previous. Without an audio
// device, or for a file that is missing or not a readable WAV, the call
// returns FALSE at once: it never waits for a device and never falls back to a
// default sound. A synchronous call waits until the sound has played.

#include "platform/win/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_APPLICATION 0x0080
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L

// sound: a file name (SND_FILENAME, also the default), or with SND_RESOURCE a
// resource id (MAKEINTRESOURCE) of the module. A null sound, or SND_PURGE,
// stops what plays and returns TRUE. SND_NOSTOP returns FALSE while a sound
// plays; SND_LOOP (with SND_ASYNC) repeats until stopped. System sound
// aliases are not available (FALSE). SND_NODEFAULT and SND_NOWAIT change
// nothing: no default sound is ever played and a busy device is never waited for.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
inline BOOL PlaySound(LPCWSTR sound, HMODULE module, DWORD flags)
{
    return PlaySoundW(sound, module, flags);
}
// A sound resource id stands for a WAV file; res/ registers them at start-up.
void RegisterSoundResource(UINT id, LPCWSTR wavFile);
