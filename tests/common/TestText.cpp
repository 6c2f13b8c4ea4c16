/*
 * Converts test strings between UTF-8 and wide text by handing them to the program's charset
 * conversion functions.
 */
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
} // namespace vantor::test
