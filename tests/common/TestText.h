#pragma once

#include <string>

// Test-side helpers: paths in these tests are ASCII or UTF-8.
namespace vantor::test
{
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};
} // namespace vantor::test
