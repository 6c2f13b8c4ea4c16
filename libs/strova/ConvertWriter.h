#pragma once

// The output file of a conversion: an AVI or MP4 muxer writing under a temporary name in the
// destination's folder. Finish gives the file its name without ever replacing an existing
// one; anything else (a stop, a failure, the destructor) removes the temporary file.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include <memory>

#include "libs/strova/ConvertAudio.h"
#include "libs/strova/ConvertSource.h"

struct AVBSFContext;
struct AVFormatContext;

namespace strova
{
// True when the container (mp4 or AVI) can take the codec as it is.
bool ContainerTakes(bool mp4, int codecId);

// Renames `from` to `to` unless `to` exists: 0, STROVA_ERR_CONVERT_EXISTS or STROVA_ERR_FAILED.
int RenameNoReplace(const std::string& from, const std::string& to);

class CConvertWriter
{
public:
    // The output's own name (it is written under a temporary one until finished).
    const std::string& Path() const { return m_strPath; }
    CConvertWriter() = default;
    ~CConvertWriter();
    CConvertWriter(const CConvertWriter&) = delete;
    CConvertWriter& operator=(const CConvertWriter&) = delete;

    // Makes the temporary file beside `path`. STROVA_ERR_CONVERT_EXISTS when `path` exists,
    // STROVA_ERR_FAILED when the folder cannot take the file.
    int Create(const std::string& path, bool mp4, const std::atomic<bool>* stop);

    // Adds a copied stream; its index, or -1 when the container cannot take the codec.
    // `nalLengthSize` tells length-prefixed H.264 (which AVI keeps as Annex-B).
    int AddVideo(const AVCodecParameters* par, int nalLengthSize, AVRational frameRate);
    // Sound the container cannot take is encoded again; -1 when that fails too.
    int AddAudio(const AVCodecParameters* par);
    // The container says it was made at this time of the recording clock (local), so a folder
    // search lists the file at the time it shows.
    void SetCreationTime(std::int64_t localEpochUs);
    int Begin();
    // Writes and frees p.pkt. 0 or a negative FFmpeg error.
    int Write(int stream, ConvertPacket& p);
    // Completes the file and gives it its name: 0 or a STROVA_ERR_* value.
    int Finish();
    void Abort();

    const std::string& TempPath() const { return m_strTemp; }

private:
    int WriteOne(int stream, AVPacket* pkt);
    int FillSilence(int stream, std::int64_t untilUs);

    // Sound copied into AVI: its silence frame and where the next packet is due.
    struct Silence
    {
        std::vector<std::uint8_t> frame;
        std::int64_t llFrameUs = 0;
        std::int64_t llNextUs = INT64_MIN;
    };

    AVFormatContext* m_pFormat = nullptr;
    std::string m_strPath;
    std::string m_strTemp;
    bool m_bMp4 = false;
    bool m_bHeader = false;
    std::vector<AVBSFContext*> m_filters;                   // per stream, or null
    std::vector<std::unique_ptr<CConvertAudio>> m_encoders; // per stream, or null
    std::vector<std::int64_t> m_lastDts;
    std::vector<Silence> m_silence; // per stream
};
} // namespace strova
