// What the settings cost at start-up: the settings object reads about a hundred keys
// of Player.ini one by one. Each run changes the file first, as a start after an
// edit does, then reads 120 keys. Files: the program's own, 4 MB of long lines (the
// largest that is read), 1 MB of NUL bytes, and 28 MB and 100 MB of long lines (too
// large: refused at once). Goal: every file well under a second, so that the window
// opens within 5 s whatever Player.ini holds.
// Run pinned to two cores: `taskset -c 0,1 bench_settings_read`.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/WinProfile.h"
#include "platform/win/WinText.h"

namespace
{
std::string Settings()
{
    std::string text = "[VIDEO]\r\n";
    for (int i = 0; i < 60; ++i)
        text += "KEY" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "[CONFIG]\r\n";
    for (int i = 0; i < 60; ++i)
        text += "KEY" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    return text;
}

std::string LongLines(size_t bytes)
{
    std::string text = Settings();
    const std::string line = ";" + std::string(64 * 1024, 'x') + "\r\n";
    while (text.size() + line.size() <= bytes)
        text += line;
    return text;
}

std::string Content(int kind)
{
    switch (kind) {
    case 0:
        return Settings();
    case 1:
        return LongLines(4u << 20);
    case 2:
        return std::string(1 << 20, '\0') + "\n" + Settings();
    case 3:
        return LongLines(28u << 20);
    default:
        return LongLines(100u << 20);
    }
}

void StartUpReads(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_settings_read";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "Player.ini";
    std::string content = Content(static_cast<int>(state.range(0)));
    const std::wstring file = path.wstring();
    unsigned sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        content[content.size() - 3] ^= 1; // a changed file is parsed again
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) {
            const std::wstring key = L"KEY" + std::to_wstring(i);
            sum += GetPrivateProfileIntW(L"VIDEO", key.c_str(), 1, file.c_str());
            sum += GetPrivateProfileIntW(L"CONFIG", key.c_str(), 1, file.c_str());
        }
    }
    benchmark::DoNotOptimize(sum);
    std::filesystem::remove_all(dir);
}
} // namespace

BENCHMARK(StartUpReads)
    ->ArgName("file")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
