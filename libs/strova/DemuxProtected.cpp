#include "libs/strova/DemuxProtected.h"

#include "libs/strova/CryptoIo.h"
#include "libs/strova/strova_search.h"

namespace strova
{
namespace
{
} // namespace

int OpenProtectedInput(const std::string& path, const char* passwords, int passwordCount,
                       ProtectedInput& input)
{
    input = {};
    // The header decides, as for the conversion: a plain recording named .mdvx is plain.
    if (!IsProtectedFile(path))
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
