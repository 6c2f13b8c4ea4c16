#pragma once

#include <string>

#include "tests/support/ScopedEnv.h"

// Test-side helpers: paths in these tests are ASCII or UTF-8.
namespace vantor::test
{
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
} // namespace vantor::test
