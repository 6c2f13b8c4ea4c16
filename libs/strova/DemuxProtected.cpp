#include "libs/strova/DemuxProtected.h"

#include <algorithm>
#include <cctype>

#include "libs/strova/CryptoIo.h"
#include "libs/strova/strova_search.h"

namespace strova
{
namespace
{
bool IsProtectedName(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "mdvx";
}
} // namespace

int OpenProtectedInput(const std::string& path, const char* passwords, int passwordCount,
                       ProtectedInput& input)
{
    input = {};
    if (!IsProtectedName(path) && !IsProtectedFile(path))
        return 0;
    AVIOContext* io = nullptr;
    switch (CryptoIoOpen(path.c_str(), passwords, passwords ? passwordCount : 0, &io)) {
    case CRYPTO_IO_OK:
        break;
    case CRYPTO_IO_PASSWORD:
        return STROVA_ERR_PASSWORD;
    default:
        return STROVA_ERR_FAILED;
    }
    // The reader closes its container first; the context goes with the last owner.
    input.io = io;
    input.keep = std::shared_ptr<void>(io, [](void* p) {
        auto* ctx = static_cast<AVIOContext*>(p);
        CryptoIoClose(&ctx);
    });
    return 0;
}
} // namespace strova
