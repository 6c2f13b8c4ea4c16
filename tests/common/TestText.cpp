#include "TestText.h"

#include <cstdlib>

#include "common/CharsetConv.h"

namespace vantor::test
{
std::wstring Wide(const std::string& utf8)
{
    return Utf82UnicodeStr(utf8);
}

std::string Utf8(const std::wstring& wide)
{
    return Unicode2Utf8Str(wide);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name, m_old.c_str(), 1);
    else
        unsetenv(m_name);
}
} // namespace vantor::test
