/*
 * Builds and parses HTTP/1.1 text messages in caller-supplied buffers. It writes response heads
 * for HTML, JPEG, whole-file and ranged downloads, and client GET or POST requests. It reads the
 * head end, Content-Length, body, cookie, Range and two numeric path segments from received
 * messages, and URL-encodes or decodes text in several character sets. Parsing works on Spans
 * bounded by the received byte count or the first terminator, and finds header names without
 * regard to ASCII case. Builders assemble a std::string and then copy it whole into the buffer
 * through Emit, and the Make forms return the length written, or 0.
 */
#include "common/HttpProtocol.h"

#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/CharsetConv.h"
#include "common/FileUtil.h"
#include "common/LogFile.h"
#include "common/StrUtil.h"

namespace
{
constexpr char kHeadEnd[] = "\r\n\r\n";
// Every response head ends with these lines, including the final blank line, so each head builder
// appends them last.
constexpr char kVersionLines[] = "Version: Telvo Web 7.11.0.1 20170518\r\n"
                                 "Access-Control-Allow-Origin: *\r\n"
                                 "Access-Control-Allow-Methods: *\r\n\r\n";
// Ends every client request head, including its blank line; a POST body follows it directly.
constexpr char kClientVersion[] = "Version: Telvonet6.14.0.1 20130731\r\n\r\n";
// Caps MakePacket's UTF-8 body, terminator included.
constexpr int kPacketBodyBytes = 2448;

// A bounded piece of a received message.
struct Span
{
    const char* begin;
    const char* end;
};

Span TextSpan(const char* text)
{
    return text ? Span{text, text + std::strlen(text)} : Span{nullptr, nullptr};
}

// The received bytes up to the first terminator, never past received.
Span ReceivedSpan(const char* text, int received)
{
    if (!text || received <= 0) {
        return Span{text, text};
    }
    return Span{text, text + strnlen(text, static_cast<size_t>(received))};
}

// The needle is searched only inside [begin, end), so a match can never run past end. A null span
// gives null.
const char* Find(Span s, const char* needle)
{
    if (!s.begin) {
        return nullptr;
    }
    const char* found = std::search(s.begin, s.end, needle, needle + std::strlen(needle));
    return found == s.end ? nullptr : found;
}

const char* FindNoCase(Span s, const char* needle)
{
    if (!s.begin) {
        return nullptr;
    }
    const char* found = std::search(s.begin, s.end, needle, needle + std::strlen(needle),
                                    [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return found == s.end ? nullptr : found;
}

bool StartsWith(const char* text, const char* prefix)
{
    // Case-sensitive; a null text never matches.
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads "%d" from p onwards: white space, a sign and digits, clamped to int.
bool ReadInt(const char* p, const char* end, int* value)
{
    while (p < end && IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p >= end || *p < '0' || *p > '9') {
        return false;
    }
    long long v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = std::min<long long>(v * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    v = negative ? -v : v;
    *value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}

bool AllDigits(const std::string& text)
{
    // An empty text counts as all digits, and DigitsToInt gives 0 for it.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A digits-only text as int, clamped instead of overflowing.
int DigitsToInt(const std::string& digits)
{
    // Capped at INT_MAX at each digit, so long inputs give INT_MAX instead of overflowing.
    long long v = 0;
    for (char c : digits) {
        v = std::min<long long>(v * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(v);
}

std::string Trim(const char* begin, const char* end)
{
    // Only spaces are removed; tabs stay and then fail the digit check.
    while (begin < end && *begin == ' ') {
        ++begin;
    }
    while (end > begin && end[-1] == ' ') {
        --end;
    }
    return std::string(begin, end);
}

// The Content-Length value of the text: the trimmed value before the line end,
// when it is all digits. -1 when absent or not a number.
long long ContentLengthIn(Span s, bool anyCase)
{
    const char* name = anyCase ? FindNoCase(s, "Content-Length:") : Find(s, "Content-Length:");
    if (!name) {
        return -1;
    }
    // 15 is the length of "Content-Length:". Example: "Content-Length: 12 \r\n" trims to "12" and
    // gives 12. The first occurrence anywhere in the span is used, and a value with no following
    // "\r\n" in the span counts as absent.
    const char* value = name + 15;
    const char* lineEnd = Find(Span{value, s.end}, "\r\n");
    if (!lineEnd) {
        return -1;
    }
    const std::string digits = Trim(value, lineEnd);
    if (!AllDigits(digits)) {
        return -1;
    }
    return DigitsToInt(digits);
}

BOOL Emit(char* out, int size, const std::string& message)
{
    if (!out || size <= 0) {
        return FALSE;
    }
    // The message and its terminator must both fit: with size 10, a 9-character message fits and a
    // 10-character one does not. On failure the buffer is left as an empty string.
    if (message.size() + 1 > static_cast<size_t>(size)) {
        out[0] = 0;
        return FALSE;
    }
    std::memcpy(out, message.c_str(), message.size() + 1);
    return TRUE;
}

int EmittedLength(char* out, int size, BOOL fitted)
{
    return fitted ? static_cast<int>(strnlen(out, static_cast<size_t>(size))) : 0;
}

std::string StatusLine(const char* status)
{
    // A null status gives "HTTP/1.1 \r\n".
    return std::string("HTTP/1.1 ") + (status ? status : "") + "\r\n";
}

std::string BareHead(const char* status)
{
    // No Content-Length or Content-Type line, for heads without a body.
    return StatusLine(status) + CHttpProtocol::GetDateLine() + kVersionLines;
}

std::string LengthHead(const char* status, long length, const char* contentType)
{
    return StatusLine(status) + CHttpProtocol::GetDateLine() +
           FormatTextA("Content-Length: %ld\r\n", length) + "Content-Type: " + contentType + "\r\n" +
           kVersionLines;
}

std::string RangeHead(LONGLONG length, LONGLONG from, LONGLONG to, LONGLONG total, const char* contentType)
{
    // The line order is status, range, date, length, type. The bounds are written as given,
    // without checks.
    return StatusLine("206 Partial Content") +
           FormatTextA("Content-Ranges: bytes %lld-%lld/%lld\r\n", static_cast<long long>(from),
                       static_cast<long long>(to), static_cast<long long>(total)) +
           CHttpProtocol::GetDateLine() +
           FormatTextA("Content-Length: %lld\r\n", static_cast<long long>(length)) +
           "Content-Type: " + contentType + "\r\n" + kVersionLines;
}

std::string DownloadHead(LONGLONG length, const char* fileName, const char* contentType)
{
    std::string head = StatusLine("200 OK") + "Accept-Ranges: bytes\r\n";
    // Content-Disposition is added only for a non-empty name, URL-encoded, so spaces become '+'.
    if (fileName && *fileName) {
        std::string encoded;
        CHttpProtocol::UrlEncode(encoded, fileName);
        head += "Content-Disposition: attachment;filename=" + encoded + "\r\n";
    }
    return head + CHttpProtocol::GetDateLine() +
           FormatTextA("Content-Length: %lld\r\n", static_cast<long long>(length)) +
           "Content-Type: " + contentType + "\r\n" + kVersionLines;
}

bool IsUpperHexDigit(char c)
{
    // Lowercase a-f are rejected, so "%2f" is not decoded.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
} // namespace

int CHttpProtocol::IsGetRequest(const char* text)
{
    // Prefix only, case-sensitive, so any text beginning with "GET" counts.
    return StartsWith(text, "GET") ? 1 : 0;
}

int CHttpProtocol::IsPostRequest(const char* text)
{
    return StartsWith(text, "POST") ? 1 : 0;
}

int CHttpProtocol::IsRequest(const char* text)
{
    return IsGetRequest(text) || IsPostRequest(text) ? 1 : 0;
}

int CHttpProtocol::HasHeaderEnd(const char* text)
{
    return Find(TextSpan(text), kHeadEnd) ? 1 : 0;
}

int CHttpProtocol::GetHeaderLength(const char* text, int* length)
{
    const char* end = Find(TextSpan(text), kHeadEnd);
    if (!end) {
        return 0;
    }
    if (length) {
        *length = static_cast<int>(end - text) + 4;
    }
    return 1;
}

int CHttpProtocol::ParseResponseStatus(const char* text, int* headLength, int* close, int* ok)
{
    if (!GetHeaderLength(text, headLength)) {
        return 0;
    }
    const Span s = TextSpan(text);
    if (ok) {
        *ok = FindNoCase(s, "200 OK") ? 1 : 0;
    }
    if (close) {
        *close = FindNoCase(s, "Connection: close") ? 1 : 0;
    }
    return 1;
}

int CHttpProtocol::GetBodyMode(const char* text, int* length)
{
    const Span s = TextSpan(text);
    // Checked in priority order: chunked, then Content-Length, then Connection: close. The phrase
    // must match with exactly one space after the colon.
    if (FindNoCase(s, "Transfer-Encoding: chunked")) {
        return BODY_CHUNKED;
    }
    if (const char* name = FindNoCase(s, "Content-Length:")) {
        int value = 0;
        // BODY_LENGTH is returned even when no number follows the header; *length is then left as
        // it was.
        if (ReadInt(name + 15, s.end, &value) && length) {
            *length = value;
        }
        return BODY_LENGTH;
    }
    if (FindNoCase(s, "Connection: close")) {
        return BODY_UNTIL_CLOSE;
    }
    return BODY_NONE;
}

int CHttpProtocol::HasContentLength(const char* text)
{
    return FindNoCase(TextSpan(text), "Content-Length:") ? 1 : 0;
}

int CHttpProtocol::GetContentLength(const char* text)
{
    const long long value = ContentLengthIn(TextSpan(text), true);
    // Absent or non-numeric values give 0.
    return value < 0 ? 0 : static_cast<int>(value);
}

int CHttpProtocol::IsChunkedEnd(const char* buffer, int length)
{
    if (!buffer || length < 5) {
        return 0;
    }
    // Only the last five bytes of length are compared, against a zero chunk followed by a blank
    // line.
    return std::memcmp(buffer + length - 5, "0\r\n\r\n", 5) == 0 ? 1 : 0;
}

int CHttpProtocol::IsNumber(const char* text)
{
    // A null or empty text also gives 1.
    return AllDigits(text ? text : "") ? 1 : 0;
}

int CHttpProtocol::IsMessageComplete(const char* text, int received)
{
    int total = 0;
    int head = 0;
    int body = 0;
    const Span s = ReceivedSpan(text, received);
    if (!Find(s, kHeadEnd)) {
        return 0;
    }
    // With the head complete and no Content-Length, the message counts as complete.
    if (!FindNoCase(s, "Content-Length:")) {
        return 1;
    }
    return GetMessageLengths(text, received, &total, &head, &body);
}

int CHttpProtocol::GetMessageLengths(const char* text, int received, int* total, int* headLength,
                                     int* bodyLength)
{
    const Span s = ReceivedSpan(text, received);
    const char* end = Find(s, kHeadEnd);
    if (!end) {
        return 0;
    }
    // Without Content-Length it returns 1 and leaves every output untouched.
    if (!FindNoCase(s, "Content-Length:")) {
        return 1;
    }
    // An unreadable value counts as a body of 0. Example: a 100-byte head with Content-Length 50
    // is complete once received reaches 150, and total is then 150. The head and body lengths are
    // set even while the message is incomplete.
    const long long body = std::max(0LL, ContentLengthIn(s, true));
    const long long head = (end - text) + 4;
    if (bodyLength) {
        *bodyLength = static_cast<int>(body);
    }
    if (headLength) {
        *headLength = static_cast<int>(head);
    }
    if (received >= head + body) {
        if (total) {
            *total = static_cast<int>(head + body);
        }
        return 1;
    }
    return 0;
}

const char* CHttpProtocol::GetDateLine()
{
    // The modulo keeps the indexes inside the tables whatever gmtime_r fills in.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Per thread, so builders may run on several threads at once.
    thread_local char line[200];
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    // English names whatever the locale; month before day, year after it.
    std::snprintf(line, sizeof line, "Date: %s, %s %02d %04d %02d:%02d:%02d GMT\r\n", days[utc.tm_wday % 7],
                  months[utc.tm_mon % 12], utc.tm_mday, utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    // Valid until the next call on the same thread; each builder copies it into its string at
    // once.
    return line;
}

BOOL CHttpProtocol::BuildResponse(char* out, int size, const char* status, const char* body)
{
    // A null or empty body gives a bare head. Otherwise Content-Length is the body's byte count
    // from strlen.
    if (!body || !*body) {
        return Emit(out, size, BareHead(status));
    }
    return Emit(out, size,
                LengthHead(status, static_cast<long>(std::strlen(body)), "text/html;charset=utf-8") + body);
}

BOOL CHttpProtocol::BuildTextHead(char* out, int size, const char* status, long length)
{
    // A length of 0 gives a head without Content-Length or Content-Type.
    return Emit(out, size,
                length == 0 ? BareHead(status) : LengthHead(status, length, "text/html;charset=utf-8"));
}

BOOL CHttpProtocol::BuildJpegHead(char* out, int size, const char* status, long length)
{
    return Emit(out, size,
                length == 0 ? BareHead(status) : LengthHead(status, length, "image/jpeg;charset=utf-8"));
}

BOOL CHttpProtocol::BuildFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from,
                                  LONGLONG to, LONGLONG total, const char* fileName)
{
    const char* type = "application/octet-stream;charset=utf-8";
    // A ranged head is a 206 and has no file name; otherwise a 200 with Accept-Ranges and, when
    // named, an attachment name.
    if (range) {
        return Emit(out, size, RangeHead(length, from, to, total, type));
    }
    return Emit(out, size, DownloadHead(length, fileName ? fileName : "", type));
}

BOOL CHttpProtocol::BuildTypedFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from,
                                       LONGLONG to, LONGLONG total, const char* fileName,
                                       const char* typeName)
{
    // The type comes from typeName's extension; for example "a.ts" gives "video/MP2T".
    const char* type = GetContentTypeByName(typeName);
    if (range) {
        return Emit(out, size, RangeHead(length, from, to, total, type));
    }
    return Emit(out, size, DownloadHead(length, fileName, type));
}

const char* CHttpProtocol::StatusText(int statusCode)
{
    // Every code other than 200 and 405 becomes 400.
    switch (statusCode) {
    case 200:
        return "200 OK";
    case 405:
        return "405 Method Not Allowed";
    default:
        return "400 Bad Request";
    }
}

int CHttpProtocol::MakePacket(char* out, int size, int statusCode, const char* body)
{
    char utf8[kPacketBodyBytes] = {};
    // An empty conversion result is logged, which also happens for an empty body, and then gives a
    // bare head through BuildResponse.
    Acsii2Utf8(body ? body : "", utf8, kPacketBodyBytes);
    if (!utf8[0]) {
        CLogFile::GetInstance()->Log(2, L"CHttpProtocol::MakePacket(Acsii2Utf8(%S)Failed)", utf8);
    }
    return EmittedLength(out, size, BuildResponse(out, size, StatusText(statusCode), utf8));
}

int CHttpProtocol::MakeTextHead(int statusCode, long length, char* out, int size)
{
    return EmittedLength(out, size, BuildTextHead(out, size, StatusText(statusCode), length));
}

int CHttpProtocol::MakeJpegHead(long length, char* out, int size)
{
    return EmittedLength(out, size, BuildJpegHead(out, size, "200 OK", length));
}

int CHttpProtocol::MakeRequest(char* out, int size, int first, int second, const char* query,
                               const char* body)
{
    const char* q = query ? query : "";
    std::string message;
    if (body && *body) {
        // first and second become the path "/first/second", with query after '?'. A non-empty body
        // makes it a POST with Content-Length; otherwise it is a GET.
        message = FormatTextA("POST /%d/%d?%s HTTP/1.1 \r\n", first, second, q) + GetDateLine() +
                  FormatTextA("Content-Length: %ld\r\n", static_cast<long>(std::strlen(body))) +
                  "Content-Type: text/html;charset=utf-8\r\nConnection:Keep-Alive\r\n" + kClientVersion +
                  body;
    } else {
        message = FormatTextA("GET /%d/%d?%s HTTP/1.1 \r\n", first, second, q) + GetDateLine() +
                  "Connection:Keep-Alive\r\n" + kClientVersion;
    }
    return EmittedLength(out, size, Emit(out, size, message));
}

int CHttpProtocol::MakeFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from, LONGLONG to,
                                LONGLONG total, const char* fileName)
{
    return EmittedLength(out, size, BuildFileHead(out, size, length, range, from, to, total, fileName));
}

int CHttpProtocol::MakeTypedFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from,
                                     LONGLONG to, LONGLONG total, const char* fileName, const char* typeName)
{
    return EmittedLength(out, size,
                         BuildTypedFileHead(out, size, length, range, from, to, total, fileName, typeName));
}

int CHttpProtocol::ParseRequestHead(const char* text, int received, std::string& target, std::string& body,
                                    std::string& cookie, const char** data, int* dataLength)
{
    const Span s = ReceivedSpan(text, received);
    const char* h = FindNoCase(s, "HTTP/");
    if (!h) {
        return 0;
    }
    // The method is taken to be POST (5 characters with its space) or else 4 characters. The
    // target stops one character before "HTTP/". Example: "GET /1/2?x HTTP/1.1" gives "/1/2?x".
    const char* targetStart = text + (StartsWith(text, "POST") ? 5 : 4);
    target = targetStart < h ? std::string(targetStart, h - 1 > targetStart ? h - 1 : targetStart) : "";

    const Span afterH{h, s.end};
    // Everything after "Cookie:" up to the line end is kept, leading space included. cookie is
    // left as it was when there is none.
    if (const char* name = FindNoCase(afterH, "Cookie:")) {
        if (const char* lineEnd = Find(Span{name + 7, s.end}, "\r\n")) {
            cookie.assign(name + 7, lineEnd);
        }
    }

    const long long n = ContentLengthIn(s, true);
    const char* headEnd = Find(afterH, kHeadEnd);
    if (n > 0 && headEnd) {
        // The body may hold any bytes: it is bounded by what was received.
        const char* all = text + received;
        const char* b = headEnd + 4;
        // A second blank line after the head splits the body: the text between the two becomes
        // body, and data points to the last bytes received. Example: Content-Length 30 with a
        // 3-byte first part leaves 30 - 3 - 4 = 23 data bytes, clamped to what follows the second
        // blank line.
        const char* second = Find(Span{b, all}, kHeadEnd);
        if (second) {
            body.assign(b, second);
            const long long available = all - (second + 4);
            const long long length =
                std::clamp<long long>(n - static_cast<long long>(body.size()) - 4, 0, available);
            if (data) {
                *data = all - length;
            }
            if (dataLength) {
                *dataLength = static_cast<int>(length);
            }
        } else {
            // Without a second blank line, body and data are the same up to n bytes after the
            // head, as far as they were received.
            const long long length = std::min<long long>(n, all - b);
            body.assign(b, static_cast<size_t>(length));
            if (data) {
                *data = b;
            }
            if (dataLength) {
                *dataLength = static_cast<int>(length);
            }
        }
    }
    return 1;
}

int CHttpProtocol::ParseRequest(const char* text, int received, int* method, int* first, int* second,
                                std::string& target, std::string& callback, std::string& query,
                                std::string& body, std::string& cookie, const char** data, int* dataLength)
{
    if (!ParseRequestHead(text, received, target, body, cookie, data, dataLength)) {
        return 0;
    }
    callback.clear();
    ParseUrl(target, query, first, second, callback);
    // Any request that does not start with "GET" is reported as method 2.
    const bool isGet = StartsWith(text, "GET");
    if (isGet) {
        body.clear();
    }
    if (method) {
        *method = isGet ? 1 : 2;
    }
    return 1;
}

int CHttpProtocol::ParseUrl(const std::string& target, std::string& query, int* first, int* second,
                            std::string& callback)
{
    std::string path = target;
    // query is set only when '?' is present. "callback=" is searched only in the part before '?',
    // and everything after it is taken.
    const size_t mark = target.find('?');
    if (mark != std::string::npos) {
        query = target.substr(mark + 1);
        path = target.substr(0, mark);
    }
    const size_t name = path.find("callback=");
    if (name != std::string::npos) {
        callback = path.substr(name + 9);
    }
    // The result is ignored, so this always returns 1, even when the path numbers are not valid.
    ParsePathNumbers(path, first, second);
    return 1;
}

int CHttpProtocol::ParsePathNumbers(const std::string& path, int* first, int* second)
{
    // Both numbers start as -1, so every failure leaves -1. An empty path returns 1.
    if (first) {
        *first = -1;
    }
    if (second) {
        *second = -1;
    }
    if (path.empty()) {
        return 1;
    }
    const size_t slash1 = path.find('/');
    const size_t slash2 = slash1 == std::string::npos ? std::string::npos : path.find('/', slash1 + 1);
    if (slash2 == std::string::npos) {
        return 0;
    }
    // The first segment lies between the first two slashes, and the second runs to a third slash
    // or the end. Example: "/12/34/x" gives 12 and 34; "/12" gives 0.
    const std::string one = path.substr(slash1 + 1, slash2 - slash1 - 1);
    const size_t slash3 = path.find('/', slash2 + 1);
    const std::string two =
        path.substr(slash2 + 1, slash3 == std::string::npos ? std::string::npos : slash3 - slash2 - 1);
    if (one.empty() || two.empty() || !AllDigits(one) || !AllDigits(two)) {
        return 0;
    }
    if (first) {
        *first = DigitsToInt(one);
    }
    if (second) {
        *second = DigitsToInt(two);
    }
    return 1;
}

int CHttpProtocol::CheckContentLength(const char* method, const char* head, int bodyLength)
{
    const Span s = TextSpan(head);
    // Matched case-sensitively; a missing header passes. An empty value counts as 0.
    const char* name = Find(s, "Content-Length:");
    if (!name) {
        return 1;
    }
    const char* lineEnd = Find(Span{name + 15, s.end}, "\r\n");
    const std::string value = Trim(name + 15, lineEnd ? lineEnd : s.end);
    if (!AllDigits(value)) {
        return 0;
    }
    // A POST passes with any numeric value; other methods must match bodyLength exactly.
    if (method && std::strcmp(method, "POST") == 0) {
        return 1;
    }
    return bodyLength == DigitsToInt(value) ? 1 : 0;
}

int CHttpProtocol::ParseResponse(const char* text, int length, int* status, std::string& body)
{
    // A length of 0 or less means the text is read up to its terminator.
    const Span s = length > 0 ? ReceivedSpan(text, length) : TextSpan(text);
    const char* h = FindNoCase(s, "HTTP/");
    if (!h) {
        return 0;
    }
    if (status) {
        *status = FindNoCase(s, "200 OK") ? 200 : 400;
    }
    const long long n = ContentLengthIn(s, true);
    const char* headEnd = Find(Span{h, s.end}, kHeadEnd);
    if (n > 0 && headEnd) {
        const char* b = headEnd + 4;
        // The body is clipped to the bytes present after the head; body is left as it was when
        // there is no positive length.
        body.assign(b, static_cast<size_t>(std::min<long long>(n, s.end - b)));
    }
    return 1;
}

int CHttpProtocol::ParseRange(const char* text, int length, int* range, LONGLONG* from, LONGLONG* to)
{
    const Span s = length > 0 ? ReceivedSpan(text, length) : TextSpan(text);
    const char* name = FindNoCase(s, "Range:");
    if (!name) {
        return 0;
    }
    const char* lineEnd = Find(Span{name, s.end}, "\r\n");
    if (!lineEnd) {
        return 0;
    }
    // Skipping five characters leaves the colon in place. Example: "Range: bytes=100-199" gives ":
    // bytes=100-199", then "100-199" after '=', so from is 100 and to is 199.
    const std::string line(name + 5, lineEnd);
    std::vector<std::string> pieces;
    SplitStringA(line.c_str(), '=', pieces);
    if (pieces.size() < 2) {
        return 0;
    }
    std::vector<std::string> bounds;
    SplitStringA(pieces[1].c_str(), '-', bounds);
    if (from) {
        *from = std::strtoll(bounds[0].c_str(), nullptr, 10);
    }
    if (to) {
        *to = bounds.size() > 1 ? std::strtoll(bounds[1].c_str(), nullptr, 10) : 0;
    }
    if (range) {
        *range = 1;
    }
    return 1;
}

void CHttpProtocol::UrlEncode(std::string& result, const char* text)
{
    static const char hex[] = "0123456789ABCDEF";
    result.clear();
    for (const char* p = text; p && *p; ++p) {
        // Bytes are read as unsigned so that high bytes index the hex table correctly; for example
        // 0xE4 becomes "%E4".
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_') {
            result.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            result.push_back('+');
        } else {
            result.push_back('%');
            result.push_back(hex[c >> 4]);
            result.push_back(hex[c & 0x0F]);
        }
    }
}

void CHttpProtocol::UrlDecode(std::string& result, const char* text)
{
    result.clear();
    for (const char* p = text; p && *p; ++p) {
        // '+' becomes a space and "%41" becomes 'A'. Example: "%zz" drops the '%' and keeps "zz".
        if (*p == '+') {
            result.push_back(' ');
        } else if (*p == '%' && p[1] == 0) {
            result.push_back('%'); // a final percent sign stays
        } else if (*p == '%') {
            if (IsUpperHexDigit(p[1]) && IsUpperHexDigit(p[2])) {
                result.push_back(static_cast<char>(HexPairToByte(p + 1)));
                p += 2;
            }
            // Otherwise the percent sign is dropped and what follows read as it is.
        } else {
            result.push_back(*p);
        }
    }
}

void CHttpProtocol::UrlEncodeA(std::string& result, const char* text)
{
    // The ANSI text is converted to UTF-8 before encoding, so each multibyte character becomes
    // several %XY groups.
    UrlEncode(result, Acsii2Utf8Str(text ? text : "").c_str());
}

void CHttpProtocol::UrlDecodeA(std::string& result, const char* text)
{
    std::string decoded;
    UrlDecode(decoded, text);
    // The decoded bytes are read as UTF-8 and then converted to ANSI.
    result = Utf82AcsiiStr(decoded);
}

void CHttpProtocol::UrlEncodeW(std::wstring& result, const wchar_t* text)
{
    std::string encoded;
    UrlEncode(encoded, Unicode2Utf8Str(text ? text : L"").c_str());
    // The encoded text holds only ASCII, so widening it byte by byte is exact.
    result.assign(encoded.begin(), encoded.end());
}

void CHttpProtocol::UrlDecodeW(std::wstring& result, const wchar_t* text)
{
    std::string decoded;
    UrlDecode(decoded, Unicode2Utf8Str(text ? text : L"").c_str());
    result = Utf82UnicodeStr(decoded);
}

const char* CHttpProtocol::GetContentType(const char* extension)
{
    const char* e = extension ? extension : "";
    // Compared without regard to case; any other extension, including an empty one, gives
    // application/octet-stream.
    if (_stricmp(e, "jpg") == 0) {
        return "image/jpeg";
    }
    if (_stricmp(e, "m3u8") == 0) {
        return "application/vnd.apple.mpegurl";
    }
    if (_stricmp(e, "ts") == 0) {
        return "video/MP2T";
    }
    return "application/octet-stream";
}

const char* CHttpProtocol::GetContentTypeByName(const char* fileName)
{
    // A name without '.' leaves the buffer empty; longer extensions are cut to 31 characters.
    char extension[32] = {};
    if (fileName) {
        GetExtensionA(fileName, extension, sizeof extension);
    }
    return GetContentType(extension);
}

std::string UrlEncodeGbk(const wchar_t* text)
{
    const std::string gbk = Unicode2GbkStr(text ? text : L"");
    // GBK bytes are URL-encoded only when they contain '+' or '%'; otherwise they are returned as
    // they are.
    if (gbk.find_first_of("+%") == std::string::npos) {
        return gbk;
    }
    std::string encoded;
    CHttpProtocol::UrlEncode(encoded, gbk.c_str());
    return encoded;
}

std::string UrlEncodeGbkA(const char* text)
{
    return UrlEncodeGbk(Acsii2UnicodeStr(text ? text : "").c_str());
}

std::string UrlDecodeToAcsii(const char* text)
{
    std::string decoded;
    CHttpProtocol::UrlDecode(decoded, text);
    // The decoded bytes are taken as UTF-8 and converted to ANSI.
    return Utf82AcsiiStr(decoded);
}
