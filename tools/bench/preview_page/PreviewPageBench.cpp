// The preview grid making the pictures of one page: eight D1 recordings (720x576, 25 fps,
// 20 s, one channel each, camera-like: a moving pattern under fresh noise, libx264 crf 23, a key
// frame every second), each opened through the player wrapper, its first picture captured to a
// BMP and shown in its tile, from the page command to the grid's end of page.
// FFmpeg's side runs in this process as the grid does, on the same eight files one after the
// other: open, probe, decode the first picture, turn it into BGRA and write it as a BMP. Five
// alternating runs each; medians.
//
// Goals: the page in under 1 s on two cores, and at least as fast as FFmpeg's side. Run
// offscreen and pinned:
//
//   taskset -c 0,1 bench_preview_page

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QTimer>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "libs/strova/strova.h"
#include "platform/afx/Afx.h"
#include "platform/win/ProcessHeap.h"
#include "res/ResourceTables.h"
#include "shell/MainServices.h"
#include "shell/Setting.h"
#include "search/DlgPreview.h"
#include "tools/mkrecorder/Mkrecorder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int kRuns = 5;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Serves events as the program's own loop does: asleep until something arrives, so that the
// waiting thread takes no core from the workers. A 1 ms tick looks at the condition.
void ServeUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QTimer tick;
    tick.start(1);
    while (!done() && Clock::now() < end)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool AllShown(CDlgPreview& grid, const std::vector<SEARCH_FILE_RECORD>& list)
{
    for (int j = 0; j < CDlgPreview::kPageSize; ++j) {
        if (grid.GetTile(j).GetRecordIndex() != j || !list[j].szPreview[0])
            return false;
    }
    return !grid.IsPreviewThreadStarted();
}

double RunGrid(CDlgPreview& grid, std::vector<SEARCH_FILE_RECORD>& list)
{
    for (SEARCH_FILE_RECORD& r : list)
        std::memset(r.szPreview, 0, sizeof r.szPreview);
    grid.ResetTiles();
    grid.SetRecords(&list);
    const auto t0 = Clock::now();
    grid.GoToPage(1);
    ServeUntil([&] { return AllShown(grid, list); }, 60000);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return AllShown(grid, list) ? s : -1;
}

// Writes a 32-bit bottom-up BMP.
bool WriteBmp(const std::string& path, const std::uint8_t* bgra, int width, int height, int stride)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const std::uint32_t pixels = static_cast<std::uint32_t>(width) * height * 4;
    std::uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(2, 54 + pixels);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    header[26] = 1;
    header[28] = 32;
    put32(34, pixels);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    for (int y = height - 1; ok && y >= 0; --y)
        ok = std::fwrite(bgra + static_cast<std::ptrdiff_t>(y) * stride, 1,
                         static_cast<std::size_t>(width) * 4, f) == static_cast<std::size_t>(width) * 4;
    return std::fclose(f) == 0 && ok;
}

// FFmpeg in this process: the file's first picture as a BMP.
bool FfmpegFirstPicture(const std::string& in, const std::string& out)
{
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, in.c_str(), nullptr, nullptr) < 0)
        return false;
    bool ok = false;
    avformat_find_stream_info(fc, nullptr);
    const int v = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
        const AVCodec* codec = avcodec_find_decoder(fc->streams[v]->codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, fc->streams[v]->codecpar);
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool got = false;
        if (avcodec_open2(dec, codec, nullptr) == 0) {
            while (!got && av_read_frame(fc, pkt) >= 0) {
                if (pkt->stream_index == v && avcodec_send_packet(dec, pkt) >= 0)
                    got = avcodec_receive_frame(dec, frame) == 0;
                av_packet_unref(pkt);
            }
            if (!got && avcodec_send_packet(dec, nullptr) >= 0)
                got = avcodec_receive_frame(dec, frame) == 0;
        }
        if (got) {
            SwsContext* sws = sws_getContext(
                frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            std::vector<std::uint8_t> bgra(static_cast<std::size_t>(frame->width) * frame->height * 4);
            std::uint8_t* planes[1] = {bgra.data()};
            const int strides[1] = {frame->width * 4};
            if (sws && sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0)
                ok = WriteBmp(out, bgra.data(), frame->width, frame->height, strides[0]);
            sws_freeContext(sws);
        }
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&dec);
    }
    avformat_close_input(&fc);
    return ok;
}

double RunFfmpeg(const std::vector<SEARCH_FILE_RECORD>& list, const fs::path& out)
{
    const auto t0 = Clock::now();
    for (size_t i = 0; i < list.size(); ++i)
        if (!FfmpegFirstPicture(list[i].group.szPath[0],
                                (out / ("ff" + std::to_string(i) + ".bmp")).string()))
            return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Gives each recording of the disk camera-like pictures in place of the generator's, under the
// same name, so that the search still finds it.
bool MakeCameraLike(const std::vector<SEARCH_FILE_RECORD>& list, int seconds)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = list[i].group.szPath[0];
        const std::string cmd =
            "ffmpeg -nostdin -v error -y -f lavfi -i \"testsrc2=size=720x576:rate=25:duration=" +
            std::to_string(seconds) + ",noise=alls=9:allf=t+u:all_seed=" + std::to_string(i + 1) +
            "\" -c:v libx264 -crf 23 -g 25 -keyint_min 25 -sc_threshold 0 -pix_fmt yuv420p -f mpegts '" +
            path + ".new' && mv '" + path + ".new' '" + path + "'";
        if (std::system(cmd.c_str()) != 0)
            return false;
    }
    return true;
}

// The main window's part that the grid asks for: the plug-in and where to send requests.
class BenchServices : public CMainServices
{
public:
    HWND GetMainHwnd() const override { return nullptr; }
    void SetPlayFileInfo(const FILE_INFO*) override {}
    void CenterMapOnFirstGps(CStrovaPlayer*) override {}
    void ClearMapVehicle() override {}
    STROVA_FRAMEDATA_CALLBACK GetFrameDataCallback() override { return nullptr; }
    void* GetFrameDataUser() override { return nullptr; }
    PLUGIN_NAME GetPluginName() const override { return plugin; }
    CGMap* GetMap() override { return nullptr; }
    CDlgPanelVideo* GetVideoPanel() override { return nullptr; }
    CImgBase* GetVideoBkImage() override { return nullptr; }
    BOOL IsLoadingVisible() const override { return FALSE; }
    BOOL IsMaximized() const override { return TRUE; }
    void ToggleFullScreen() override {}
    BOOL OnKeyEscape() override { return FALSE; }
    void SetVideoWndNum(int) override {}
    const std::vector<SEARCH_FILE_RECORD>* GetFoundRecords() override { return nullptr; }
    PLUGIN_NAME plugin{};
};
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::printf(
            "usage: bench_preview_page\nThe preview grid's page of eight camera-like D1 recordings "
            "against FFmpeg's first pictures of the same files in this process.\nRun pinned: taskset -c "
            "0,1 bench_preview_page\n");
        return 0;
    }
    // The heap as the program's start sets it; FFmpeg's side runs in this process and has it too.
    vantor::win::KeepFreedMemoryForReuse();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path dir = fs::temp_directory_path() / ("vantor-preview-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    QApplication app(argc, argv);
    CSetting::GetInstance()->Load(L"");
    vantor::res::RegisterResourceTables();

    mkrecorder::DiskOptions o;
    o.root = (dir / "disk").string();
    o.channels = 1;
    o.spansPerDay = CDlgPreview::kPageSize;
    o.spanSeconds = 20;
    o.spanStepSeconds = 60;
    o.width = 720;
    o.height = 576;
    o.fps = 25;
    std::fprintf(stderr, "writing eight D1 recordings...\n");
    std::string error;
    if (!mkrecorder::WriteDisk(o, nullptr, &error)) {
        std::fprintf(stderr, "disk: %s\n", error.c_str());
        return 1;
    }
    STROVA_Initialize();
    BenchServices services;
    SetMainServices(&services);
    std::vector<SEARCH_FILE_RECORD> list;
    if (STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &services.plugin, nullptr, nullptr) == 0) {
        STROVA_SearchFile(o.root.c_str(), &services.plugin, &list, [](const FILE_GROUP* g, void* user) {
            SEARCH_FILE_RECORD r{};
            r.group = *g;
            static_cast<std::vector<SEARCH_FILE_RECORD>*>(user)->push_back(r);
            return 0;
        });
    }
    if (list.size() != static_cast<size_t>(CDlgPreview::kPageSize)) {
        std::fprintf(stderr, "the disk holds %zu recordings, not 8\n", list.size());
        return 1;
    }
    std::fprintf(stderr, "giving them camera-like pictures...\n");
    if (!MakeCameraLike(list, o.spanSeconds)) {
        std::fprintf(stderr, "ffmpeg could not make the camera-like recordings\n");
        return 1;
    }

    int rc = 0;
    {
        CWnd parent;
        parent.CreateEx(0, nullptr, L"page", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 560, nullptr, nullptr);
        CDlgPreview grid;
        grid.Create(CDlgPreview::IDD, &parent);
        grid.MoveWindow(0, 0, 1200, 560);
        grid.ShowWindow(SW_SHOW);
        ServeUntil([] { return false; }, 100);
        std::vector<double> ours, theirs;
        for (int i = 0; i < kRuns && rc == 0; ++i) {
            const double a = RunGrid(grid, list);
            const double b = RunFfmpeg(list, dir);
            if (a < 0 || b < 0) {
                std::fprintf(stderr, "a run failed (grid %.3f, ffmpeg %.3f)\n", a, b);
                rc = 1;
                break;
            }
            ours.push_back(a);
            theirs.push_back(b);
        }
        if (rc == 0)
            std::printf(
                "page of eight camera-like D1 previews, both in this process: grid %.3f s, FFmpeg's "
                "first pictures as BMP %.3f s (medians of %d alternating runs); speed ratio %.2f (above 1 "
                "is faster; goal >= 1.0); goal under 1 s: %s\n",
                Median(ours), Median(theirs), kRuns, Median(theirs) / Median(ours),
                Median(ours) < 1.0 ? "met" : "missed");
        grid.DestroyWindow();
        parent.DestroyWindow();
    }
    SetMainServices(nullptr);
    STROVA_UnInitialize();
    fs::remove_all(dir);
    return rc;
}
