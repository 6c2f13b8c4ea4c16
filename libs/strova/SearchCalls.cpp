// The library set-up, display options and search calls of the C API.

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "libs/strova/AudioDevice.h"
#include "libs/strova/DiskLayout.h"
#include "libs/strova/FailureLog.h"
#include "libs/strova/PlainVideo.h"
#include "libs/strova/strova_search.h"

using namespace strova;

namespace
{
// Counts STROVA_Initialize calls minus STROVA_UnInitialize calls, and never goes below zero.
std::atomic<int> g_initCount{0};
// Display options are only stored here and handed back by STROVA_GetDisplayParams; atomics let any
// thread set or read them.
std::atomic<int> g_ddrawParam{0};
std::atomic<int> g_videoParam{0};
std::atomic<int> g_corvessaWatermark{0};

void SetPlugin(PLUGIN_NAME* plugin, const char* name)
{
    if (!plugin)
        return;
    // Zeroing the whole field first and copying at most size - 1 bytes keeps the name
    // NUL-terminated and cuts off longer names.
    std::memset(plugin->szName, 0, sizeof plugin->szName);
    std::strncpy(plugin->szName, name, sizeof plugin->szName - 1);
}

// The folder a search call names, and what it holds.
struct SearchTarget
{
    std::string dir;
    FolderKind kind;
    std::vector<DirEntry> entries;
};

bool OpenTarget(const char* path, SearchTarget& t)
{
    // Null or empty paths fail before any folder is touched. Otherwise the result is
    // ClassifyFolder's, which is given the entry list that the search later reuses.
    if (!path || !*path)
        return false;
    t.dir = NormalizePath(path);
    return ClassifyFolder(t.dir, t.kind, &t.entries);
}

std::string WithSeparator(const std::string& dir)
{
    // The root stays "/" instead of becoming "//", while "/rec/day" becomes "/rec/day/".
    return dir == "/" ? dir : dir + "/";
}

bool FillDay(DAY_RECORD& rec, int y, int m, int d, const std::string& dir)
{
    const std::string text = WithSeparator(dir);
    // The text plus its NUL must fit in szDir. On failure rec is left untouched and the caller
    // reports no day.
    if (text.size() >= sizeof rec.szDir)
        return false;
    rec = DAY_RECORD{};
    rec.nYear = y;
    rec.nMonth = m;
    rec.nDay = d;
    std::memcpy(rec.szDir, text.c_str(), text.size() + 1);
    return true;
}

// Hands every group the target holds to the callback, in start order, when its
// alarm bits meet the mask (0: every group).
struct GroupSink
{
    int alarmMask;
    void* user;
    STROVA_SEARCH_FILE_CALLBACK callback;
};

void SinkGroup(const FILE_GROUP& g, void* context)
{
    const auto* sink = static_cast<const GroupSink*>(context);
    // A zero mask passes every group. Otherwise one shared bit is enough, so mask 0x4 passes flags
    // 0x6 but not 0x3.
    if (sink->alarmMask == 0 || (g.nAlarmFlags & sink->alarmMask) != 0)
        sink->callback(&g, sink->user);
}

// Returns the number of recordings left out because their path does not fit a record.
int VisitTargetGroups(const SearchTarget& t, GroupSink& sink)
{
    std::vector<NamedRecording> recordings;
    int leftOut = 0;
    switch (t.kind.kind) {
    case STROVA_FOLDER_ROOT:
        // A root is searched one day folder at a time, and a day whose scan fails is skipped
        // without a word.
        for (const auto& day : ListDayFolders(t.dir, t.entries)) {
            if (ScanRecordings(day.path, recordings))
                leftOut += VisitGroups(day.path, recordings, SinkGroup, &sink);
        }
        break;
    case STROVA_FOLDER_DAY:
    case STROVA_FOLDER_FILES:
        // A day or file folder reuses the entries OpenTarget already listed instead of reading the
        // folder again.
        recordings = ParseRecordings(t.entries);
        leftOut = VisitGroups(t.dir, recordings, SinkGroup, &sink);
        break;
    case STROVA_FOLDER_PLAIN:
        // Plain video groups report their left-out count through the pointer argument.
        for (const auto& g : PlainVideoGroups(t.dir, t.entries, &leftOut))
            SinkGroup(g, &sink);
        break;
    // Other folder kinds, such as an older layout, yield no group.
    default:
        break;
    }
    return leftOut;
}

// Without a word the calendar would mark a day whose list then shows no recording: every
// search that leaves some out says so, once, however many there are.
void SearchFiles(const SearchTarget& t, GroupSink& sink)
{
    // Groups reach the callback during the visit, so the log line comes after all of them.
    const int leftOut = VisitTargetGroups(t, sink);
    if (leftOut > 0)
        LogEveryTime("recordings left out of the search", t.dir,
                     std::to_string(leftOut) + (leftOut == 1 ? " recording" : " recordings") +
                         " whose full path reaches the " + std::to_string(kMaxRecordPathBytes) +
                         "-byte limit of a record");
}

void EmitDayEvents(const std::string& dir, int y, int m, int d, void* user,
                   STROVA_SEARCH_EVENT_CALLBACK callback)
{
    // The events file is looked up without regard to case. A missing, unreadable or oversized file
    // yields no events and no error.
    const std::string path = FindFileNoCase(dir, kEventsFileName);
    std::string text;
    if (path.empty() || !ReadSmallFile(path, text, kMaxIndexFileBytes))
        return;
    for (const auto& ev : ParseEventsIndex(text, y, m, d))
        callback(&ev, user);
}

std::string FolderName(const std::string& dir)
{
    // Returns the last path component: "/a/b" gives "b", and a path without a slash is returned
    // whole.
    const auto slash = dir.find_last_of('/');
    return slash == std::string::npos ? dir : dir.substr(slash + 1);
}
} // namespace

extern "C" {

int STROVA_Initialize(void)
{
    // Audio devices are prepared on every call, not only the first.
    ++g_initCount;
    strova::PrepareAudioDevices();
    return 0;
}

int STROVA_UnInitialize(void)
{
    // compare_exchange_weak reloads n when another thread changed the count, so the loop retries
    // with the fresh value and stops at zero. Extra calls therefore leave the count at 0.
    int n = g_initCount.load();
    while (n > 0 && !g_initCount.compare_exchange_weak(n, n - 1)) {
    }
    return 0;
}

int STROVA_SetDDrawParam(int value)
{
    g_ddrawParam = value;
    return 0;
}

int STROVA_SetVideoParam(int value)
{
    g_videoParam = value;
    return 0;
}

int STROVA_SetCorvessaWatermark(int value)
{
    g_corvessaWatermark = value;
    return 0;
}

int STROVA_GetDisplayParams(int* ddraw, int* video, int* corvessaWatermark)
{
    if (ddraw)
        *ddraw = g_ddrawParam;
    if (video)
        *video = g_videoParam;
    if (corvessaWatermark)
        *corvessaWatermark = g_corvessaWatermark;
    return 0;
}

int STROVA_CheckFolder(const char* path, int, int, int, PLUGIN_NAME* plugin, FOLDER_INFO* folder, IO_INFO* io)
{
    // Outputs are cleared first, so any failure leaves an empty plugin name and zeroed structs.
    SetPlugin(plugin, "");
    if (folder)
        *folder = FOLDER_INFO{};
    if (io)
        *io = IO_INFO{};
    if (!path || !*path)
        return STROVA_ERR_FAILED;
    const std::string dir = NormalizePath(path);
    FolderKind kind;
    if (!ClassifyFolder(dir, kind))
        return STROVA_ERR_FAILED;
    if (folder) {
        folder->nKind = kind.kind;
        folder->nDayCount = kind.dayCount;
        // The generation is 1 for an older layout, 0 for plain video, and 2 for every other kind
        // the classifier reports.
        folder->nGeneration =
            kind.kind == STROVA_FOLDER_OLDER ? 1 : (kind.kind == STROVA_FOLDER_PLAIN ? 0 : 2);
    }
    switch (kind.kind) {
    // An older layout still names the plain plugin but returns STROVA_ERR_OLDER, so a caller must
    // look at the code as well as the plugin.
    case STROVA_FOLDER_OLDER:
        SetPlugin(plugin, STROVA_PLUGIN_PLAIN);
        return STROVA_ERR_OLDER;
    case STROVA_FOLDER_PLAIN:
        SetPlugin(plugin, STROVA_PLUGIN_PLAIN);
        return 0;
    case STROVA_FOLDER_ROOT:
        // The result of ReadDeviceFile is ignored here, and a root reports success either way.
        ReadDeviceFile(dir, nullptr, io);
        SetPlugin(plugin, STROVA_PLUGIN_RECORDER);
        return 0;
    case STROVA_FOLDER_DAY:
    case STROVA_FOLDER_FILES: {
        // The device file lies at the root, one level up from a day folder.
        const auto slash = dir.find_last_of('/');
        // slash == 0 means the parent is the root, so "/d" looks in "/". A path without any slash
        // has no parent to try.
        if (!ReadDeviceFile(dir, nullptr, io) && slash != std::string::npos)
            ReadDeviceFile(slash == 0 ? "/" : dir.substr(0, slash), nullptr, io);
        SetPlugin(plugin, STROVA_PLUGIN_RECORDER);
        return 0;
    }
    default:
        // Kinds not listed above report STROVA_ERR_NOTHING with an empty plugin name.
        return STROVA_ERR_NOTHING;
    }
}

int STROVA_CheckFileName(const char* path, PLUGIN_NAME* plugin)
{
    SetPlugin(plugin, "");
    if (!path || !*path)
        return STROVA_ERR_FAILED;
    const std::string file = NormalizePath(path);
    struct stat st;
    // Only an existing, regular, readable file goes further.
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(file.c_str(), R_OK) != 0)
        return STROVA_ERR_FAILED;
    const std::string name = FolderName(file);
    RecordingName parsed;
    // A recording name is accepted from the name alone, without opening the file.
    if (ParseRecordingName(name, parsed)) {
        SetPlugin(plugin, STROVA_PLUGIN_RECORDER);
        return 0;
    }
    if (IsPlainVideoExtension(name)) {
        // For a plain extension the file itself decides: CheckPlainVideo's code is returned
        // unchanged, and the plugin name is set only on 0.
        const int result = CheckPlainVideo(file);
        if (result == 0)
            SetPlugin(plugin, STROVA_PLUGIN_PLAIN);
        return result;
    }
    return STROVA_ERR_NOTHING;
}

int STROVA_SearchDay(const char* path, const PLUGIN_NAME*, void* user, STROVA_SEARCH_DAY_CALLBACK callback)
{
    SearchTarget t;
    if (!callback || !OpenTarget(path, t))
        return STROVA_ERR_FAILED;
    DAY_RECORD rec;
    int y, m, d;
    switch (t.kind.kind) {
    case STROVA_FOLDER_ROOT:
        for (const auto& day : ListDayFolders(t.dir, t.entries)) {
            // A day folder is reported only when HoldsRecordings is true for it, so empty days
            // stay off the calendar.
            if (HoldsRecordings(day.path) && FillDay(rec, day.year, day.month, day.day, day.path))
                callback(&rec, user);
        }
        break;
    case STROVA_FOLDER_DAY:
        // A day folder is reported only when its own name is a valid date; otherwise the search
        // returns 0 without any callback.
        if (ParseDayFolderName(FolderName(t.dir), y, m, d) && FillDay(rec, y, m, d, t.dir))
            callback(&rec, user);
        break;
    case STROVA_FOLDER_FILES: {
        // Every date the names show, each once, in date order.
        long long last = -1;
        // Only a date equal to the one just before is skipped, so dates that recur out of order
        // would be reported again.
        for (const auto& g : GroupRecordings(t.dir, t.entries)) {
            const long long day = DaysFromCivil(g.stStart.wYear, g.stStart.wMonth, g.stStart.wDay);
            if (day != last && FillDay(rec, g.stStart.wYear, g.stStart.wMonth, g.stStart.wDay, t.dir))
                callback(&rec, user);
            last = day;
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

int STROVA_SearchFile(const char* path, const PLUGIN_NAME*, void* user, STROVA_SEARCH_FILE_CALLBACK callback)
{
    SearchTarget t;
    if (!callback || !OpenTarget(path, t))
        return STROVA_ERR_FAILED;
    // A mask of 0 lets every group through.
    GroupSink sink{0, user, callback};
    SearchFiles(t, sink);
    return 0;
}

int STROVA_SearchAlarmFile(const char* path, const PLUGIN_NAME*, int alarmMask, void* user,
                           STROVA_SEARCH_FILE_CALLBACK callback)
{
    SearchTarget t;
    if (!callback || !OpenTarget(path, t))
        return STROVA_ERR_FAILED;
    if (alarmMask == 0)
        return 0; // no alarm bit can meet an empty mask
    GroupSink sink{alarmMask, user, callback};
    SearchFiles(t, sink);
    return 0;
}

int STROVA_SearchEvent(const char* path, const PLUGIN_NAME*, void* user,
                       STROVA_SEARCH_EVENT_CALLBACK callback)
{
    SearchTarget t;
    if (!callback || !OpenTarget(path, t))
        return STROVA_ERR_FAILED;
    int y, m, d;
    // Events come only from dated folders. A root gives them per day folder, and a day or file
    // folder gives them only when its own name is a date.
    if (t.kind.kind == STROVA_FOLDER_ROOT) {
        for (const auto& day : ListDayFolders(t.dir, t.entries))
            EmitDayEvents(day.path, day.year, day.month, day.day, user, callback);
    } else if ((t.kind.kind == STROVA_FOLDER_DAY || t.kind.kind == STROVA_FOLDER_FILES) &&
               ParseDayFolderName(FolderName(t.dir), y, m, d)) {
        EmitDayEvents(t.dir, y, m, d, user, callback);
    }
    return 0;
}

int STROVA_CopyFile(const PLUGIN_NAME*, const char* source, const char* target, int)
{
    if (!source || !target || !*source || !*target)
        return STROVA_ERR_FAILED;
    const std::string from = NormalizePath(source);
    const std::string to = NormalizePath(target);
    // Data go first to a ".part" file beside the target, so the target name never shows a
    // half-written copy.
    const std::string part = to + ".part";
    struct stat st;
    // An existing target makes the copy fail at once.
    if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(to.c_str(), F_OK) == 0)
        return STROVA_ERR_FAILED;
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return STROVA_ERR_FAILED;
    // O_EXCL makes an existing ".part" file fail the copy instead of being overwritten.
    const int out = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return STROVA_ERR_FAILED;
    }
    bool ok = true;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            ok = false;
            break;
        }
        // write may take fewer bytes than asked, so the loop resumes at the first unwritten byte;
        // a zero or negative result stops the copy.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buf + done, static_cast<std::size_t>(n - done));
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    close(in);
    // Errors from delayed writes can surface at close, so its result counts too.
    ok = close(out) == 0 && ok;
    // link() refuses an existing target, so a file that appeared meanwhile is kept.
    if (ok && link(part.c_str(), to.c_str()) != 0) {
        // File systems without hard links: rename, after checking once more.
        ok = errno != EEXIST && access(to.c_str(), F_OK) != 0 && rename(part.c_str(), to.c_str()) == 0;
    }
    // The part name is removed in every case. After link it is a second name of the copy, after a
    // rename it no longer exists, and after a failure it holds a partial copy.
    unlink(part.c_str());
    return ok ? 0 : STROVA_ERR_FAILED;
}
}
