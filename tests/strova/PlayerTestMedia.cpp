/*
 * Builds and reads back the media for the player tests. FFmpeg's command-line tool writes counting
 * videos and the recording builder writes generator recordings; ReadFrameNumber or the generator's
 * mark reader then recovers which frame a picture shows. RecordingSink stores every picture the
 * player hands a window under a mutex and wakes waiters through a condition variable, so tests
 * wait for a state instead of sleeping. SinkBoard is the library's sink factory while it lives and
 * maps each window handle, used as a small integer, to one shared sink, so it must exist before a
 * player opens on that window.
 */
#include "PlayerTestMedia.h"

#include "tools/mkrecorder/FrameArt.h"
#include "tools/mkrecorder/Mkrecorder.h"
#include "tests/support/TestRecording.h"
#include "libs/strova/strova_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace strova::test
{
namespace
{
// Number of black-or-white columns per picture, enough for frame numbers 0 to 4095; the filter
// below and ReadFrameNumber must agree on it.
constexpr int kBits = 12;
} // namespace

bool MakeCountingVideo(const std::string& path, const VideoShape& shape, const CameraTraits& traits)
{
    // A rational rate such as "30000/1001" passes through unchanged; otherwise the shape's integer
    // fps is used.
    const std::string rate = traits.rate.empty() ? std::to_string(shape.fps) : traits.rate;
    char filter[512];
    // The filter paints column floor(X*12/W) white when that bit of frame index N is set, with
    // neutral chroma so the picture stays grey; trim stops after shape.frames frames. Frame 5
    // (binary 101) has columns 0 and 2 white.
    std::snprintf(filter, sizeof filter,
                  "nullsrc=s=%dx%d:r=%s,trim=end_frame=%d,geq=lum='255*mod(floor(N/pow(2\\,floor(X*%d/"
                  "W)))\\,2)':cb=128:cr=128",
                  shape.width, shape.height, rate.c_str(), shape.frames, kBits);
    std::string cmd = "ffmpeg -nostdin -y -v error -f lavfi -i \"" + std::string(filter) + "\"";
    if (traits.audio)
        cmd += " -f lavfi -i sine=frequency=440:sample_rate=8000 -c:a aac -shortest";
    // Without B-frames the fast preset; with them a preset that really places them.
    cmd += traits.bframes > 0 ? " -c:v libx264 -preset veryfast -bf " + std::to_string(traits.bframes) +
                                    " -b_strategy 0 -x264-params b-adapt=0"
                              : std::string(" -c:v libx264 -preset ultrafast -bf 0");
    // Equal -g and -keyint_min with scene-cut detection off put a key frame exactly every gop
    // frames: with the defaults, frames 0, 25, 50 and 75.
    cmd += " -g " + std::to_string(shape.gop) + " -keyint_min " + std::to_string(shape.gop) +
           " -sc_threshold 0 -pix_fmt yuv420p -f " + shape.format + " '" + path + "'";
    return std::system(cmd.c_str()) == 0;
}

void SearchGroups(const std::string& folder, PLUGIN_NAME& plugin, std::vector<FILE_GROUP>& groups)
{
    FOLDER_INFO info{};
    IO_INFO io{};
    // A failing ASSERT returns from this void function and leaves groups untouched.
    ASSERT_EQ(0, STROVA_CheckFolder(folder.c_str(), 0, 0, 0, &plugin, &info, &io));
    // Each reported group is copied into the vector passed through the user pointer, so the order
    // matches the search's.
    STROVA_SearchFile(folder.c_str(), &plugin, &groups, [](const FILE_GROUP* g, void* user) {
        static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*g);
        return 0;
    });
}

std::string MakeRecording(const std::string& folder, const VideoShape& shape)
{
    // Duration is in milliseconds: the default 100 frames at 25 fps give 4000. The fixed seed
    // makes every run write the same recording.
    return vantor::test::RecordingBuilder(folder)
        .Duration(shape.frames * 1000 / shape.fps)
        .Size(shape.width, shape.height)
        .Fps(shape.fps)
        .Gop(shape.gop)
        .Seed(5)
        .Write();
}

int ReadFrameNumber(const std::uint8_t* bgra, int width, int height, int stride)
{
    int n = 0;
    // Only the middle row is sampled, at each column's centre: with width 192, bit 0 is read at x
    // 8 and bit 11 at x 184.
    const int y = height / 2;
    for (int b = 0; b < kBits; ++b) {
        const int x = (2 * b + 1) * width / (2 * kBits);
        const std::uint8_t* p = bgra + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
        // White must exceed 160 and black stay at or below 96; a value in between rejects the
        // picture, so a blurred column never yields a wrong number.
        const int luma = (p[0] + p[1] + p[2]) / 3;
        if (luma > 160)
            n |= 1 << b;
        else if (luma > 96)
            return -1; // neither black nor white: not one of our pictures
    }
    return n;
}

void RecordingSink::OnPicture(const STROVA_PICTURE& picture)
{
    SeenPicture s;
    s.channel = picture.nChannel;
    s.number = ReadFrameNumber(picture.pBgra, picture.nWidth, picture.nHeight, picture.nStride);
    s.stamp = picture.ullStamp;
    s.width = picture.nWidth;
    s.height = picture.nHeight;
    if (picture.pView)
        s.view = *picture.pView;
    // Video-range luma of the block row, as the generator's reader expects it.
    const int rows = std::min(picture.nHeight, mkrecorder::kMarkRowHeight);
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(picture.nWidth) * rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < picture.nWidth; ++x) {
            const std::uint8_t* p = picture.pBgra + static_cast<std::ptrdiff_t>(y) * picture.nStride + x * 4;
            // BT.601 integer weights on R (p[2]), G and B (p[0]) map full-range pixels to
            // video-range luma: white gives 16 + 219 = 235.
            luma[static_cast<std::size_t>(y) * picture.nWidth + x] =
                static_cast<std::uint8_t>(16 + (66 * p[2] + 129 * p[1] + 25 * p[0] + 128) / 256);
        }
    int frame = -1;
    int channel = 0;
    // The stride equals the width because the luma buffer is packed; when the reader fails, mark
    // stays -1 and markChannel 0.
    if (mkrecorder::ReadFrameMark(luma.data(), picture.nWidth, picture.nWidth, rows, frame, channel)) {
        s.mark = frame;
        s.markChannel = channel;
    }
    // The conversion runs before locking, so the mutex covers only the push; notify_all lets every
    // WaitFor re-test its predicate.
    std::lock_guard lk(m_lock);
    m_seen.push_back(s);
    m_cv.notify_all();
}

void RecordingSink::OnClosed(int)
{
    std::lock_guard lk(m_lock);
    m_closed = true;
    m_cv.notify_all();
}

std::vector<SeenPicture> RecordingSink::Seen()
{
    std::lock_guard lk(m_lock);
    // Returns a copy, so callers can iterate without the lock while the player keeps adding
    // pictures.
    return m_seen;
}

SeenPicture RecordingSink::Last()
{
    std::lock_guard lk(m_lock);
    // An empty sink yields a default SeenPicture, whose mark and number are -1.
    return m_seen.empty() ? SeenPicture{} : m_seen.back();
}

int RecordingSink::Count()
{
    std::lock_guard lk(m_lock);
    return static_cast<int>(m_seen.size());
}

bool RecordingSink::Closed()
{
    std::lock_guard lk(m_lock);
    return m_closed;
}

bool RecordingSink::WaitFor(const std::function<bool(const std::vector<SeenPicture>&)>& pred, int timeoutMs)
{
    std::unique_lock lk(m_lock);
    // The predicate runs under m_lock on the live vector; at time-out wait_for returns the
    // predicate's last result.
    return m_cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_seen); });
}

SinkBoard::SinkBoard()
{
    // Any player opened while the board lives gets its window's RecordingSink; the destructor
    // removes the factory, so the board must outlive its players.
    StrovaSetSinkFactory(&SinkBoard::Make, this);
}

SinkBoard::~SinkBoard()
{
    StrovaSetSinkFactory(nullptr, nullptr);
}

std::shared_ptr<RecordingSink> SinkBoard::Sink(int window)
{
    std::lock_guard lk(m_lock);
    if (static_cast<int>(m_sinks.size()) <= window)
        m_sinks.resize(window + 1);
    // The same sink goes to the factory and to the test, whichever asks first, so both share one
    // record.
    if (!m_sinks[window])
        m_sinks[window] = std::make_shared<RecordingSink>();
    return m_sinks[window];
}

std::shared_ptr<IStrovaFrameSink> SinkBoard::Make(HWND hwnd, void* user)
{
    // Reverses SinkBoard::Window: the handle's value is the id, 7 for Window(7).
    return static_cast<SinkBoard*>(user)->Sink(static_cast<int>(reinterpret_cast<std::uintptr_t>(hwnd)));
}

FILE_GROUP GroupOf(const std::vector<std::string>& paths)
{
    FILE_GROUP g{};
    // strncpy into the zero-initialised group leaves each path terminated even when it is cut
    // short.
    for (std::size_t i = 0; i < paths.size() && i < 16; ++i) {
        std::strncpy(g.szPath[i], paths[i].c_str(), sizeof g.szPath[i] - 1);
        g.nChannel[i] = static_cast<int>(i) + 1;
    }
    g.nCount = static_cast<int>(paths.size());
    return g;
}
} // namespace strova::test

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace strova::test
{
DecodedImage DecodeImageFile(const std::string& path)
{
    DecodedImage out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return out;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const AVCodec* codec =
        fmt->nb_streams ? avcodec_find_decoder(fmt->streams[0]->codecpar->codec_id) : nullptr;
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    // One packet is sent, then a null packet flushes the decoder, so a decoder that buffers still
    // returns the single frame.
    if (ctx && avcodec_parameters_to_context(ctx, fmt->streams[0]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0 && av_read_frame(fmt, pkt) >= 0 &&
        avcodec_send_packet(ctx, pkt) >= 0 && avcodec_send_packet(ctx, nullptr) >= 0 &&
        avcodec_receive_frame(ctx, frame) >= 0) {
        std::vector<std::uint8_t> bgra(static_cast<std::size_t>(frame->width) * frame->height * 4);
        SwsContext* sws = sws_getContext(
            frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
            frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
        int stride[4] = {frame->width * 4, 0, 0, 0};
        // Width and height are set only when every row converted, keeping width 0 as the failure
        // sign.
        if (sws &&
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride) == frame->height) {
            out.width = frame->width;
            out.height = frame->height;
            out.number = ReadFrameNumber(bgra.data(), frame->width, frame->height, frame->width * 4);
        }
        sws_freeContext(sws);
    }
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return out;
}
} // namespace strova::test
