#include "libs/strova/DemuxProtected.h"

#include <algorithm>
#include <cctype>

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
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "mdvx";
}
} // namespace

int OpenProtectedInput(const std::string& path, const char* passwords, int passwordCount, ProtectedInput& input)
{
    input = {};
    if (!IsProtectedName(path))
        return 0;
    (void)passwords;
    (void)passwordCount;
    return STROVA_ERR_FAILED;
}
} // namespace strova
