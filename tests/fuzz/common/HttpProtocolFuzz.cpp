// Feeds arbitrary bytes to every parser of the HTTP message helpers: as an
// exact-size buffer for those that take a received length (so a read past it
// is caught) and as a terminated text for the others.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>

#include "common/HttpProtocol.h"
#include "common/LogFile.h"

// Whatever gets logged goes to a private folder, never beside the fuzzer.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/http-fuzz-log-XXXXXX";
    if (mkdtemp(folder)) {
        CLogFile::GetInstance()->SetLogFolder(std::filesystem::path(folder).wstring().c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) {
        return 0;
    }
    const std::vector<char> exact(data, data + size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* t = text.c_str();
    const int received = static_cast<int>(size);

    int method = 0, first = 0, second = 0, dataLength = 0;
    std::string target, callback, query, body, cookie;
    const char* payload = nullptr;
    if (CHttpProtocol::ParseRequest(exact.data(), received, &method, &first, &second, target, callback, query,
                                    body, cookie, &payload, &dataLength) &&
        dataLength > 0) {
        // The data must lie inside what was received.
        if (payload < exact.data() || payload + dataLength > exact.data() + size) {
            __builtin_trap();
        }
        volatile char last = payload[dataLength - 1];
        (void)last;
    }
    int total = 0, head = 0, bodyLength = 0, close = 0, ok = 0, length = 0;
    CHttpProtocol::IsMessageComplete(exact.data(), received);
    CHttpProtocol::GetMessageLengths(exact.data(), received, &total, &head, &bodyLength);
    CHttpProtocol::IsChunkedEnd(exact.data(), received);
    int status = 0;
    std::string responseBody;
    CHttpProtocol::ParseResponse(exact.data(), received, &status, responseBody);
    int range = 0;
    LONGLONG from = 0, to = 0;
    CHttpProtocol::ParseRange(exact.data(), received, &range, &from, &to);

    CHttpProtocol::ParseResponseStatus(t, &head, &close, &ok);
    CHttpProtocol::GetBodyMode(t, &length);
    CHttpProtocol::GetContentLength(t);
    CHttpProtocol::CheckContentLength("GET", t, received);
    CHttpProtocol::ParseResponse(t, 0, &status, responseBody);
    CHttpProtocol::ParseRange(t, 0, &range, &from, &to);
    CHttpProtocol::ParsePathNumbers(text, &first, &second);

    std::string decoded, encoded;
    CHttpProtocol::UrlDecode(decoded, t);
    CHttpProtocol::UrlEncode(encoded, t);
    std::string again;
    CHttpProtocol::UrlDecode(again, encoded.c_str());
    if (again != std::string(t)) {
        __builtin_trap(); // encoding must round-trip
    }

    // Builders with any text and any buffer size stay inside the buffer.
    std::vector<char> out(size % 600 + 1);
    if (*t) {
        CHttpProtocol::MakePacket(out.data(), static_cast<int>(out.size()), 200, t);
    }
    CHttpProtocol::MakeFileHead(out.data(), static_cast<int>(out.size()), received, FALSE, 0, 0, 0, t);
    CHttpProtocol::MakeRequest(out.data(), static_cast<int>(out.size()), first, second, t, t);
    return 0;
}
