/*
 * Builds small WAV files in memory and checks PlaySound against them. Files that aren't plain PCM
 * WAV, missing files, aliases and unregistered resources must fail. A good file may play or fail
 * depending on the audio device, but the stop call must still succeed. Calls made on a worker
 * thread are carried to the UI thread, which serves them while pumping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <string>

#include "WindowTestSupport.h"
#include "platform/win/WinSound.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// Writes v little-endian, low byte first: 0x01020304 becomes the bytes 04 03 02 01.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& s, uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A mono 16-bit PCM WAV of `samples` samples of a quiet square wave.
std::string Wav(uint32_t samples, uint16_t format = 1, uint16_t bits = 16)
{
    // Samples switch between two values every 20 samples, giving a 40-sample period.
    std::string data;
    for (uint32_t i = 0; i < samples; ++i)
        Put16(data, (i / 20) % 2 ? 0x0400 : 0xFC00);
    std::string s = "RIFF";
    // The RIFF size counts everything after its own field, 36 header bytes plus the data: 800
    // samples give 1600 data bytes and a size of 1636.
    Put32(s, static_cast<uint32_t>(36 + data.size()));
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, format);
    Put16(s, 1);
    Put32(s, 8000);
    // Byte rate and block align follow bits. With 12 bits the header claims 1-byte blocks and
    // 12000 bytes per second, while the samples are still written as 16-bit.
    Put32(s, 8000 * bits / 8);
    Put16(s, static_cast<uint16_t>(bits / 8));
    Put16(s, bits);
    s += "data";
    Put32(s, static_cast<uint32_t>(data.size()));
    return s + data;
}

TEST(Sound, FilesThatAreNoPlayableWavFail)
{
    TempDir dir;
    WriteFile(dir.Child("text.wav"), "just some text, not a sound");
    // Thirty bytes stop inside the 44-byte header.
    WriteFile(dir.Child("cut.wav"), Wav(800).substr(0, 30));
    WriteFile(dir.Child("empty.wav"), Wav(0));
    WriteFile(dir.Child("adpcm.wav"), Wav(800, 2));
    WriteFile(dir.Child("odd_bits.wav"), Wav(800, 1, 12));
    struct Case
    {
        const char* name;
        std::string file;
        DWORD flags;
    };
    const Case cases[] = {
        {"missing", "none.wav", SND_FILENAME | SND_NODEFAULT},
        {"missing, waiting", "none.wav", SND_FILENAME | SND_SYNC},
        {"not a wav", "text.wav", SND_FILENAME | SND_ASYNC},
        {"cut inside the header", "cut.wav", SND_FILENAME | SND_ASYNC},
        {"no samples", "empty.wav", SND_FILENAME | SND_SYNC},
        {"compressed", "adpcm.wav", SND_FILENAME | SND_ASYNC},
        {"odd sample size", "odd_bits.wav", SND_FILENAME | SND_ASYNC},
        {"a folder", "", SND_FILENAME | SND_SYNC},
    };
    for (const Case& c : cases) {
        const std::wstring path = std::filesystem::path(dir.Child(c.file)).wstring();
        EXPECT_FALSE(::PlaySound(path.c_str(), nullptr, c.flags)) << c.name;
    }
    // No system sounds, no unknown resources.
    EXPECT_FALSE(::PlaySound(L"SystemAsterisk", nullptr, SND_ALIAS | SND_ASYNC));
    EXPECT_FALSE(::PlaySound(MAKEINTRESOURCE(9501), nullptr, SND_RESOURCE | SND_ASYNC));
}

TEST(Sound, AGoodWavPlaysOrFailsCleanlyAndCanBeStopped)
{
    TempDir dir;
    const std::string file = dir.Child("click.wav");
    WriteFile(file, Wav(800)); // a tenth of a second
    const std::wstring path = std::filesystem::path(file).wstring();
    // Id 9502 is tied to the file so the SND_RESOURCE case has something to play; the nullptr call
    // at the end removes that tie.
    RegisterSoundResource(9502, path.c_str());
    // With or without an audio device: no hang, no crash, and the stop always works.
    for (DWORD flags :
         {DWORD(SND_FILENAME | SND_SYNC), DWORD(SND_FILENAME | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT),
          DWORD(SND_RESOURCE | SND_ASYNC), DWORD(SND_FILENAME | SND_ASYNC | SND_LOOP)}) {
        const BOOL played = flags & SND_RESOURCE ? ::PlaySound(MAKEINTRESOURCE(9502), nullptr, flags)
                                                 : ::PlaySound(path.c_str(), nullptr, flags);
        // Either result is accepted because a machine without audio output can refuse the sound.
        // What must hold is that the call returns and the stop after it succeeds.
        EXPECT_TRUE(played == TRUE || played == FALSE) << flags;
        EXPECT_TRUE(::PlaySound(nullptr, nullptr, 0)) << flags;
    }
    EXPECT_TRUE(::PlaySound(path.c_str(), nullptr, SND_PURGE));
    RegisterSoundResource(9502, nullptr);
    EXPECT_FALSE(::PlaySound(MAKEINTRESOURCE(9502), nullptr, SND_RESOURCE | SND_ASYNC));
}
TEST(Sound, AWorkerThreadsSoundIsCarriedToTheUiThread)
{
    TempDir dir;
    const std::string file = dir.Child("tick.wav");
    WriteFile(file, Wav(400));
    const std::wstring path = std::filesystem::path(file).wstring();
    const std::wstring missing = std::filesystem::path(dir.Child("none.wav")).wstring();
    std::atomic<bool> done{false};
    BOOL bad = TRUE;
    // good starts at -1 and bad at TRUE, so a value the worker never wrote fails the checks.
    BOOL good = -1;
    BOOL stopped = FALSE;
    std::thread worker([&] {
        bad = ::PlaySound(missing.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
        good = ::PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
        stopped = ::PlaySound(nullptr, nullptr, 0);
        done = true;
    });
    // The UI thread serves the carried calls while it waits.
    const bool finished = PumpUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_FALSE(bad);
    EXPECT_TRUE(good == TRUE || good == FALSE);
    EXPECT_TRUE(stopped);
}
} // namespace
