#pragma once

// Reads a converted file back with libavformat/libavcodec, and with ffprobe when it is there.

#include <string>

namespace exporttest
{
struct MediaFacts
{
    bool opened = false;
    int videoStreams = 0;
    int audioStreams = 0;
    double seconds = 0;             // the container's duration
    bool firstFrameDecoded = false; // the first video packet decodes into a picture
    int width = 0;
    int height = 0;
};
MediaFacts ProbeMedia(const std::string& path);
// True when ffprobe reads the file without an error; `skipped` when no ffprobe is installed.
bool FfprobeAccepts(const std::string& path, bool& skipped, std::string& errors);
} // namespace exporttest
