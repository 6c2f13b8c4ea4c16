#pragma once

// What a conversion converts (its plan, made by the open calls) and the run that writes one
// file from it on the conversion's thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "libs/strova/ConvertSource.h"
#include "libs/strova/strova_types.h"

namespace strova
{
class CConvertWriter;

struct ConvertPlan
{
    std::vector<std::vector<ConvertFile>> channels; // the files of each picture in the output
    int nAudioChannel = -1;                         // whose sound goes in; -1 none
    bool bMp4 = false;
    std::vector<char> passwords; // 40-byte entries
    int nPasswordCount = 0;
    std::int64_t llStartOriginUs = 0; // the range's start counts from here on the recording clock
    std::int64_t llEndOriginUs = 0;   // and its end from here
    std::int64_t llKnownEndUs = 0;    // where the recordings end, as far as known (0: unknown)
};

// Opens a group conversion's plan: the files of `channels` in `group`, probed with the
// passwords. 0, STROVA_ERR_PASSWORD or STROVA_ERR_FAILED; sizes are filled per channel.
int MakeGroupPlan(const FILE_GROUP& group, const int* channels, int count, bool mp4, int audioIndex,
                  const char* passwords, int passwordCount, int* widths, int* heights, ConvertPlan& plan);
// The plan of a merge of `paths` (each one file of channel `channel`), in list order.
int MakeMergePlan(const std::vector<std::string>& paths, int channel, bool mp4, const char* passwords,
                  int passwordCount, ConvertPlan& plan);

// Writes the range into `writer` (created by the caller) and completes the file. Progress in
// percent (0 to 99) goes to `progress` as it grows. 0 or the reason it failed; a source that
// could not be read to its end gives STROVA_ERR_CONVERT_SOURCE with its path in `failedSource`.
int RunConversion(const ConvertPlan& plan, int startMs, int endMs, int gapMs, CConvertWriter& writer,
                  const std::atomic<bool>& stop, const std::function<void(int)>& progress,
                  std::string& failedSource);

// A path field as the program gives it, cut at its terminator or maxLength; its bytes stay
// as they are ('\' is a character of a name here, never a separator).
std::string NormalisePath(const char* path, std::size_t maxLength);
} // namespace strova
