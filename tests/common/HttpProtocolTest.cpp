/*
 * Tests CHttpProtocol's message builders, request and head parsers, range and path parsing, URL
 * encoding and content-type lookup. BuildCases is shared by two tests: one compares each message
 * with its expected text after the Date line is checked and removed, and the other calls each
 * builder with a buffer one byte too small and then exactly large enough, to show it never writes
 * past its size. Parser cases are copied into exact-size buffers without a terminator, so the
 * parsers must stay within the length they are given. The HttpProtocolBuild fixture points the log
 * at a temp folder so that logged builder failures can be read back.
 */
#include "common/HttpProtocol.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/LogFile.h"
#include "tests/support/TestPaths.h"

namespace
{
// Fixed end of every built response head: the version and CORS lines, followed by the blank line
// that closes the head.
const std::string kServerTail = "Version: Telvo Web 7.11.0.1 20170518\r\n"
                                "Access-Control-Allow-Origin: *\r\n"
                                "Access-Control-Allow-Methods: *\r\n\r\n";

// The message with its date line taken out; the line itself must be well formed.
std::string WithoutDate(const std::string& message)
{
    // The Date line must have a weekday, a month, a two-digit day, a four-digit year, a time and
    // GMT, in that order.
    static const std::regex date("Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), "
                                 "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-3][0-9] "
                                 "[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9] GMT\r\n");
    std::smatch match;
    EXPECT_TRUE(std::regex_search(message, match, date)) << message;
    // Only the first match is cut out; without a match the whole message is returned, so the
    // following comparison shows the difference.
    return match.empty() ? message : std::string(match.prefix()) + std::string(match.suffix());
}

// Builders may log; the log goes to a private folder that the test can read.
class HttpProtocolBuild : public ::testing::Test
{
protected:
    void SetUp() override { CLogFile::GetInstance()->SetLogFolder(m_dir.Path().wstring().c_str()); }
    void TearDown() override
    {
        CLogFile::GetInstance()->CloseAndRename();
        CLogFile::GetInstance()->SetLogFolder(nullptr);
    }
    std::string LogText()
    {
        // Closing the current log first puts its text on disk; every file in the folder is then
        // appended in turn.
        CLogFile::GetInstance()->CloseAndRename();
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
            text += vantor::test::ReadFile(entry.path());
        }
        return text;
    }
    vantor::test::TempDir m_dir;
};

struct BuildCase
{
    const char* what;
    std::function<int(char*, int)> build; // returns the length written
    std::string expected;                 // without the date line
};

std::vector<BuildCase> BuildCases()
{
    // Responses with an empty body drop the Content-Length and Content-Type lines, as does a
    // zero-length jpeg head; status 404 is sent as 400 Bad Request. A request with a body is a
    // POST carrying length and type lines, one without a body is a GET, and both target
    // /first/second?query.
    return {
        {"packet 200", [](char* o, int s) { return CHttpProtocol::MakePacket(o, s, 200, "hi"); },
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/html;charset=utf-8\r\n" + kServerTail +
             "hi"},
        {"packet 404 reads as bad request",
         [](char* o, int s) { return CHttpProtocol::MakePacket(o, s, 404, "x"); },
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 1\r\nContent-Type: text/html;charset=utf-8\r\n" +
             kServerTail + "x"},
        {"packet without body", [](char* o, int s) { return CHttpProtocol::MakePacket(o, s, 405, ""); },
         "HTTP/1.1 405 Method Not Allowed\r\n" + kServerTail},
        {"text head", [](char* o, int s) { return CHttpProtocol::MakeTextHead(200, 42, o, s); },
         "HTTP/1.1 200 OK\r\nContent-Length: 42\r\nContent-Type: text/html;charset=utf-8\r\n" + kServerTail},
        {"jpeg head", [](char* o, int s) { return CHttpProtocol::MakeJpegHead(7, o, s); },
         "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Type: image/jpeg;charset=utf-8\r\n" + kServerTail},
        {"jpeg head empty", [](char* o, int s) { return CHttpProtocol::MakeJpegHead(0, o, s); },
         "HTTP/1.1 200 OK\r\n" + kServerTail},
        {"download",
         [](char* o, int s) {
             // A length beyond 32 bits is written in full, and the download name is URL-encoded
             // into Content-Disposition.
             return CHttpProtocol::MakeFileHead(o, s, 5000000000LL, FALSE, 0, 0, 0, "a b/c.mdv");
         },
         "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nContent-Disposition: attachment;filename=a+b%2Fc.mdv\r\n"
         "Content-Length: 5000000000\r\nContent-Type: application/octet-stream;charset=utf-8\r\n" +
             kServerTail},
        {"download range",
         [](char* o, int s) {
             // A range head replaces Accept-Ranges and the disposition with a from-to/total line,
             // so the name goes unused.
             return CHttpProtocol::MakeFileHead(o, s, 11, TRUE, 10, 20, 100, "ignored.mdv");
         },
         "HTTP/1.1 206 Partial Content\r\nContent-Ranges: bytes 10-20/100\r\nContent-Length: 11\r\n"
         "Content-Type: application/octet-stream;charset=utf-8\r\n" +
             kServerTail},
        {"typed download",
         [](char* o, int s) {
             return CHttpProtocol::MakeTypedFileHead(o, s, 3, FALSE, 0, 0, 0, "p.JPG", "p.JPG");
         },
         "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nContent-Disposition: attachment;filename=p.JPG\r\n"
         "Content-Length: 3\r\nContent-Type: image/jpeg\r\n" +
             kServerTail},
        {"typed plain",
         [](char* o, int s) {
             // An empty download name leaves out the disposition; the type comes from the last
             // name's extension and carries no charset.
             return CHttpProtocol::MakeTypedFileHead(o, s, 3, FALSE, 0, 0, 0, "", "list.m3u8");
         },
         "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nContent-Length: 3\r\n"
         "Content-Type: application/vnd.apple.mpegurl\r\n" +
             kServerTail},
        {"typed range",
         [](char* o, int s) {
             // The from and to values of a single-byte range are equal, 5-5 of 9.
             return CHttpProtocol::MakeTypedFileHead(o, s, 1, TRUE, 5, 5, 9, "x", "seg.ts");
         },
         "HTTP/1.1 206 Partial Content\r\nContent-Ranges: bytes 5-5/9\r\nContent-Length: 1\r\n"
         "Content-Type: video/MP2T\r\n" +
             kServerTail},
        {"post request", [](char* o, int s) { return CHttpProtocol::MakeRequest(o, s, 5, 7, "a=1", "body"); },
         "POST /5/7?a=1 HTTP/1.1 \r\nContent-Length: 4\r\nContent-Type: text/html;charset=utf-8\r\n"
         "Connection:Keep-Alive\r\nVersion: Telvonet6.14.0.1 20130731\r\n\r\nbody"},
        {"get request", [](char* o, int s) { return CHttpProtocol::MakeRequest(o, s, 1, 2, "q", ""); },
         "GET /1/2?q HTTP/1.1 \r\nConnection:Keep-Alive\r\nVersion: Telvonet6.14.0.1 20130731\r\n\r\n"},
    };
}

TEST_F(HttpProtocolBuild, MessagesTable)
{
    for (const auto& c : BuildCases()) {
        char out[1024];
        const int length = c.build(out, sizeof out);
        // The returned length equals strlen, so it leaves out the terminator.
        EXPECT_EQ(length, static_cast<int>(std::strlen(out))) << c.what;
        EXPECT_EQ(WithoutDate(out), c.expected) << c.what;
    }
}

TEST_F(HttpProtocolBuild, NeverWritesPastTheBuffer)
{
    for (const auto& c : BuildCases()) {
        char probe[1024];
        // needed is the text length plus the terminator.
        const int needed = c.build(probe, sizeof probe) + 1;
        // One byte short of the terminator: nothing but an empty text, guard bytes intact.
        std::vector<char> buffer(needed + 16, '#');
        // One byte short, the builder returns 0 and writes only an empty string at the start; with
        // exactly needed it writes the whole text, and a null buffer of size 0 returns 0.
        EXPECT_EQ(c.build(buffer.data(), needed - 1), 0) << c.what;
        EXPECT_EQ(buffer[0], '\0') << c.what;
        for (int i = needed - 1; i < needed + 16; ++i) {
            ASSERT_EQ(buffer[i], '#') << c.what << " wrote at " << i;
        }
        EXPECT_EQ(c.build(buffer.data(), needed), needed - 1) << c.what;
        EXPECT_EQ(c.build(nullptr, 0), 0);
    }
}

TEST_F(HttpProtocolBuild, EmptyPacketBodyIsLogged)
{
    char out[512];
    // An empty body is still sent but logs a failed conversion under the method's name; a
    // non-empty body logs nothing.
    EXPECT_GT(CHttpProtocol::MakePacket(out, sizeof out, 200, ""), 0);
    EXPECT_GT(CHttpProtocol::MakePacket(out, sizeof out, 200, "fine"), 0);
    const std::string text = LogText();
    EXPECT_NE(text.find("   CHttpProtocol::MakePacket(Acsii2Utf8()Failed)\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("fine"), std::string::npos) << text;
}

TEST_F(HttpProtocolBuild, PacketBodyIsCutAtItsBufferAtACharacterBoundary)
{
    std::string body;
    // 3000 bytes of two-byte characters exceed what one packet takes. The bounds allow a one-byte
    // spread in the cut, and the even length shows that no character was split.
    while (body.size() < 3000) {
        body += "\xc3\xa4"; // two bytes a character
    }
    std::vector<char> out(8192);
    ASSERT_GT(CHttpProtocol::MakePacket(out.data(), static_cast<int>(out.size()), 200, body.c_str()), 0);
    int status = 0;
    std::string received;
    ASSERT_EQ(CHttpProtocol::ParseResponse(out.data(), 0, &status, received), 1);
    EXPECT_EQ(status, 200);
    EXPECT_LE(received.size(), 2447u);
    EXPECT_GE(received.size(), 2446u);
    EXPECT_EQ(received.size() % 2, 0u) << "cut inside a character";
}

TEST(HttpProtocolParse, RequestRoundTrips)
{
    char out[1024];
    const int length = CHttpProtocol::MakeRequest(out, sizeof out, 12, 34, "id=9&x=y", "payload");
    int method = 0, first = 0, second = 0, dataLength = -1;
    std::string target, callback = "old", query, body, cookie;
    const char* data = nullptr;
    ASSERT_EQ(CHttpProtocol::ParseRequest(out, length, &method, &first, &second, target, callback, query,
                                          body, cookie, &data, &dataLength),
              1);
    // ParseRequest reports POST as 2 and GET as 1; callback, which held "old", is cleared when
    // absent.
    EXPECT_EQ(method, 2);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, 34);
    EXPECT_EQ(target, "/12/34?id=9&x=y");
    EXPECT_EQ(query, "id=9&x=y");
    EXPECT_EQ(callback, "");
    EXPECT_EQ(body, "payload");
    ASSERT_EQ(dataLength, 7);
    EXPECT_EQ(std::string(data, dataLength), "payload");
    // The message is complete only with every body byte; one byte short reports 0.
    EXPECT_EQ(CHttpProtocol::IsMessageComplete(out, length), 1);
    EXPECT_EQ(CHttpProtocol::IsMessageComplete(out, length - 1), 0);
    int total = 0, head = 0, bodyLength = 0;
    EXPECT_EQ(CHttpProtocol::GetMessageLengths(out, length, &total, &head, &bodyLength), 1);
    EXPECT_EQ(total, length);
    EXPECT_EQ(bodyLength, 7);
}

TEST(HttpProtocolParse, RequestDetails)
{
    // A GET with a body in its text gives an empty body text; cookie keeps its space.
    const std::string get = "GET /5/7?cb&callback=fn HTTP/1.1\r\nCookie: s=1\r\nContent-Length: 3\r\n\r\nabc";
    int method = 0, first = 0, second = 0, dataLength = 0;
    std::string target, callback, query, body, cookie;
    const char* data = nullptr;
    ASSERT_EQ(CHttpProtocol::ParseRequest(get.c_str(), static_cast<int>(get.size()), &method, &first, &second,
                                          target, callback, query, body, cookie, &data, &dataLength),
              1);
    EXPECT_EQ(method, 1);
    EXPECT_EQ(body, "");
    EXPECT_EQ(cookie, " s=1");
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(query, "cb&callback=fn");
    EXPECT_EQ(callback, ""); // looked for before the "?" only

    // A POST whose body carries its own head end: the data is the tail of what was received.
    const std::string post = "POST /1/2 HTTP/1.1\r\nContent-Length: 12\r\n\r\nab\r\n\r\n123456";
    // Content-Length 12 covers "ab\r\n\r\n123456" (2+4+6 bytes), yet the body text stops at the
    // first blank line and the data starts after the last head end.
    ASSERT_EQ(CHttpProtocol::ParseRequest(post.c_str(), static_cast<int>(post.size()), &method, &first,
                                          &second, target, callback, query, body, cookie, &data, &dataLength),
              1);
    EXPECT_EQ(body, "ab");
    ASSERT_EQ(dataLength, 6);
    EXPECT_EQ(std::string(data, dataLength), "123456");
}

struct RequestCase
{
    const char* what;
    std::string text;
    int result;
    int dataLength; // -1: untouched
};

TEST(HttpProtocolParse, MalformedRequestsStayInsideTheBuffer)
{
    // A missing or incomplete first line returns 0, while "G HTTP/" passes. Only POST bodies set
    // dataLength, never past the bytes received: an oversize or overflowing length gives the 2
    // received, and a negative one leaves it untouched. With a second head end, the length is set
    // against what follows it: 1 is too small and gives 0, and 900 is too big and gives the 2
    // bytes "xy".
    const RequestCase cases[] = {
        {"empty", "", 0, -1},
        {"no version", "GET /1/2\r\n\r\n", 0, -1},
        {"short", "G HTTP/", 1, -1},
        {"method only", "POST", 0, -1},
        {"length beyond received", "POST /1/2 HTTP/1.1\r\nContent-Length: 999999\r\n\r\nab", 1, 2},
        {"length overflows", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\nab", 1, 2},
        {"second head end, length too small", "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\nabcdef\r\n\r\nxy",
         1, 0},
        {"second head end, length too big", "POST / HTTP/1.1\r\nContent-Length: 900\r\n\r\nab\r\n\r\nxy", 1,
         2},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\nab", 1, -1},
        {"cookie without line end", "GET / HTTP/1.1\r\nCookie: abc", 1, -1},
    };
    for (const auto& c : cases) {
        // An exact-size copy without terminator: any read past it is a fault.
        std::vector<char> exact(c.text.begin(), c.text.end());
        int method = 0, first = 0, second = 0, dataLength = -1;
        std::string target, callback, query, body, cookie;
        const char* data = nullptr;
        EXPECT_EQ(CHttpProtocol::ParseRequest(exact.data(), static_cast<int>(exact.size()), &method, &first,
                                              &second, target, callback, query, body, cookie, &data,
                                              &dataLength),
                  c.result)
            << c.what;
        EXPECT_EQ(dataLength, c.dataLength) << c.what;
        // Pointer bounds are checked only with data, since otherwise data may still be the null it
        // started as.
        if (dataLength > 0) {
            EXPECT_GE(data, exact.data()) << c.what;
            EXPECT_LE(data + dataLength, exact.data() + exact.size()) << c.what;
        }
    }
}

struct HeadCase
{
    const char* text;
    int contentLength;
    int bodyMode;
    int modeLength; // length reported by GetBodyMode, -1 untouched
};

TEST(HttpProtocolParse, HeadFieldsTable)
{
    // Header names match in any case and values are trimmed. For "1a", GetContentLength gives 0
    // while GetBodyMode reads the leading digit. GetBodyMode returns 2 for chunked even with a
    // length, 1 for Connection close, 3 with a length and 0 otherwise, and writes the length only
    // in mode 3 with a value present. Lengths past int clamp to 2147483647.
    const HeadCase cases[] = {
        {"HTTP/1.1 200 OK\r\ncontent-length:  12 \r\n\r\n", 12, 3, 12},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1a\r\n\r\n", 0, 3, 1},
        {"HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n", 0, 3, -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5", 0, 3, 5},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nContent-Length: 5\r\n\r\n", 5, 2, -1},
        {"HTTP/1.1 200 OK\r\nConnection: Close\r\n\r\n", 0, 1, -1},
        {"HTTP/1.1 200 OK\r\n\r\n", 0, 0, -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", 2147483647, 3, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CHttpProtocol::GetContentLength(c.text), c.contentLength) << c.text;
        int length = -1;
        EXPECT_EQ(CHttpProtocol::GetBodyMode(c.text, &length), c.bodyMode) << c.text;
        EXPECT_EQ(length, c.modeLength) << c.text;
    }
    int head = 0, close = 0, ok = 0;
    EXPECT_EQ(CHttpProtocol::ParseResponseStatus("HTTP/1.1 200 ok\r\nconnection: close\r\n\r\n", &head,
                                                 &close, &ok),
              1);
    // head counts the bytes through the blank line: 17 + 19 + 2 = 38 here.
    EXPECT_EQ(head, 38);
    EXPECT_EQ(close, 1);
    EXPECT_EQ(ok, 1);
    // Without its blank line the head is not parsed and 0 is returned.
    EXPECT_EQ(CHttpProtocol::ParseResponseStatus("HTTP/1.1 200 OK\r\n", &head, &close, &ok), 0);
    // Huge lengths never overflow the completeness sums.
    const char* huge = "HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n";
    EXPECT_EQ(CHttpProtocol::IsMessageComplete(huge, static_cast<int>(std::strlen(huge))), 0);
}

TEST(HttpProtocolParse, SmallTests)
{
    // The full "0\r\n\r\n" ending must lie at the end of the given length.
    EXPECT_EQ(CHttpProtocol::IsChunkedEnd("0\r\n\r", 4), 0);
    EXPECT_EQ(CHttpProtocol::IsChunkedEnd("abc0\r\n\r\n", 8), 1);
    // IsNumber accepts the empty string; IsRequest knows POST but not PUT.
    EXPECT_EQ(CHttpProtocol::IsNumber(""), 1);
    EXPECT_EQ(CHttpProtocol::IsNumber("12x"), 0);
    EXPECT_EQ(CHttpProtocol::IsRequest("POST /"), 1);
    EXPECT_EQ(CHttpProtocol::IsRequest("PUT /"), 0);
    // In these cases POST gives 1 even when the third argument differs from the header; GET gives
    // 1 only when it equals the trimmed value or the exactly-cased header is missing.
    EXPECT_EQ(CHttpProtocol::CheckContentLength("POST", "Content-Length: 5\r\n", 1), 1);
    EXPECT_EQ(CHttpProtocol::CheckContentLength("GET", "Content-Length: 5\r\n", 1), 0);
    EXPECT_EQ(CHttpProtocol::CheckContentLength("GET", "Content-Length:  5 \r\n", 5), 1);
    EXPECT_EQ(CHttpProtocol::CheckContentLength("GET", "Content-Length: x\r\n", 0), 0);
    EXPECT_EQ(CHttpProtocol::CheckContentLength("GET", "content-length: x\r\n", 0), 1); // exact case only
}

TEST(HttpProtocolParse, PathNumbersTable)
{
    // Two leading numeric segments are needed, except that an empty path succeeds. Both outputs
    // are always written, -1 where no number was taken, and values past int clamp to 2147483647.
    const struct
    {
        const char* path;
        int result, first, second;
    } cases[] = {
        {"/12/34/x", 1, 12, 34}, {"/12/34", 1, 12, 34},
        {"", 1, -1, -1},         {"/12", 0, -1, -1},
        {"/1a/2", 0, -1, -1},    {"//2", 0, -1, -1},
        {"/1/", 0, -1, -1},      {"/99999999999/1", 1, 2147483647, 1},
    };
    for (const auto& c : cases) {
        int first = 0, second = 0;
        EXPECT_EQ(CHttpProtocol::ParsePathNumbers(c.path, &first, &second), c.result) << c.path;
        EXPECT_EQ(first, c.first) << c.path;
        EXPECT_EQ(second, c.second) << c.path;
    }
}

TEST(HttpProtocolParse, RangesTable)
{
    // The header name matches in any case, an open end gives 0, and 64-bit offsets are kept.
    // Without '=' or the line's end the call returns 0, sets range to 0 and leaves from and to
    // untouched.
    const struct
    {
        const char* text;
        int result;
        LONGLONG from, to;
    } cases[] = {
        {"GET / HTTP/1.1\r\nRange: bytes=100-\r\n\r\n", 1, 100, 0},
        {"GET / HTTP/1.1\r\nrange: bytes=5-9\r\n\r\n", 1, 5, 9},
        {"GET / HTTP/1.1\r\nRange: bytes=8000000000-9000000000\r\n", 1, 8000000000LL, 9000000000LL},
        {"GET / HTTP/1.1\r\nRange: bytes\r\n\r\n", 0, -7, -7},
        {"GET / HTTP/1.1\r\nRange: bytes=1-2", 0, -7, -7},
        {"GET / HTTP/1.1\r\n\r\n", 0, -7, -7},
    };
    for (const auto& c : cases) {
        int range = 0;
        LONGLONG from = -7, to = -7;
        EXPECT_EQ(CHttpProtocol::ParseRange(c.text, 0, &range, &from, &to), c.result) << c.text;
        EXPECT_EQ(range, c.result) << c.text;
        EXPECT_EQ(from, c.from) << c.text;
        EXPECT_EQ(to, c.to) << c.text;
    }
}

TEST(HttpProtocolUrl, EncodeDecodeTable)
{
    // Letters, digits and "*-._" stay as they are, space becomes '+', and every other byte becomes
    // %XX in upper-case hex; decoding reverses each step.
    const struct
    {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"a b/c", "a+b%2Fc"},           {"\n", "%0A"}, {"AZaz09*-._", "AZaz09*-._"},
        {"\xc3\xa4+%", "%C3%A4%2B%25"}, {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        CHttpProtocol::UrlEncode(out, c.plain);
        EXPECT_EQ(out, c.encoded);
        CHttpProtocol::UrlDecode(out, c.encoded);
        EXPECT_EQ(out, c.plain);
    }
    const struct
    {
        const char* encoded;
        const char* decoded;
    } odd[] = {
        {"%41%4", "A4"},  // percent without two digits is dropped
        {"abc%", "abc%"}, // a final percent sign stays
        {"%4a", "4a"},    // lower-case digits are not hexadecimal here
        {"%%41", "A"},    {"%G1", "G1"},
    };
    // A percent sign without two upper-case hex digits after it is dropped, unless it is the final
    // character.
    for (const auto& c : odd) {
        std::string out;
        CHttpProtocol::UrlDecode(out, c.encoded);
        EXPECT_EQ(out, c.decoded) << c.encoded;
    }
}

TEST(HttpProtocolUrl, EveryByteRoundTrips)
{
    std::string all;
    // Bytes 1 to 255; zero cannot be part of a C string.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    std::string encoded, decoded;
    CHttpProtocol::UrlEncode(encoded, all.c_str());
    CHttpProtocol::UrlDecode(decoded, encoded.c_str());
    EXPECT_EQ(decoded, all);

    std::wstring wide;
    // The wide forms encode through UTF-8, so each non-ASCII character becomes its UTF-8 bytes in
    // %XX form, and decoding gives back the wide text.
    CHttpProtocol::UrlEncodeW(wide, L"\u00e4 \u4e2d");
    EXPECT_EQ(wide, L"%C3%A4+%E4%B8%AD");
    std::wstring back;
    CHttpProtocol::UrlDecodeW(back, wide.c_str());
    EXPECT_EQ(back, L"\u00e4 \u4e2d");

    std::string narrow;
    CHttpProtocol::UrlEncodeA(narrow, "\xc3\xa4");
    EXPECT_EQ(narrow, "%C3%A4");
    CHttpProtocol::UrlDecodeA(narrow, "%C3%A4");
    EXPECT_EQ(narrow, "\xc3\xa4");
    // '+' turns into a space and the decoded bytes are kept as they are.
    EXPECT_EQ(UrlDecodeToAcsii("%E4%B8%AD+x"), "\xe4\xb8\xad x");
}

TEST(HttpProtocolUrl, GbkForms)
{
    // Text with no character needing an escape comes back converted but unencoded; with a '+' or
    // '%' present, the whole converted text is percent-encoded.
    EXPECT_EQ(UrlEncodeGbk(L"a b"), "a b"); // nothing to protect: unchanged, spaces included
    EXPECT_EQ(UrlEncodeGbk(L"\u4e2d"), "\xd6\xd0");
    EXPECT_EQ(UrlEncodeGbk(L"\u4e2d+"), "%D6%D0%2B");
    EXPECT_EQ(UrlEncodeGbkA("\xe4\xb8\xad%"), "%D6%D0%25");
}

TEST(HttpProtocolUrl, ContentTypes)
{
    // Lookup ignores case, GetContentTypeByName uses the text after the last dot, and unknown,
    // missing or null names fall back to application/octet-stream; "jpeg" is not a known extension
    // here.
    EXPECT_STREQ(CHttpProtocol::GetContentType("JPG"), "image/jpeg");
    EXPECT_STREQ(CHttpProtocol::GetContentTypeByName("a.b.Ts"), "video/MP2T");
    EXPECT_STREQ(CHttpProtocol::GetContentTypeByName("noext"), "application/octet-stream");
    EXPECT_STREQ(CHttpProtocol::GetContentTypeByName(nullptr), "application/octet-stream");
    EXPECT_STREQ(CHttpProtocol::GetContentTypeByName("x.jpeg"), "application/octet-stream");
}
} // namespace
