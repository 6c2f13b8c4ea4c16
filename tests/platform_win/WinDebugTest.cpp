/*
 * Checks that OutputDebugStringW and OutputDebugStringA write their text to standard error for
 * some values of VANTOR_DEBUG and stay silent for others. DebugVariable saves the variable on
 * construction and restores or unsets it on destruction. Each case sets the value, then captures
 * standard error around both calls.
 */
#include "platform/win/WinDebug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Restores the variable as the test found it.
class DebugVariable
{
public:
    DebugVariable()
    {
        if (const char* v = std::getenv("VANTOR_DEBUG"))
            m_saved = v;
    }
    ~DebugVariable()
    {
        if (m_saved)
            setenv("VANTOR_DEBUG", m_saved->c_str(), 1);
        else
            unsetenv("VANTOR_DEBUG");
    }
    void Set(const char* value)
    {
        if (value)
            setenv("VANTOR_DEBUG", value, 1);
        else
            unsetenv("VANTOR_DEBUG");
    }

private:
    std::optional<std::string> m_saved;
};

TEST(DebugOutput, ReachesTheStandardErrorOnlyWhenAskedFor)
{
    struct Case
    {
        const char* value;
        bool shown;
    };
    // Unset, empty and "0" must give no output; "1" and "yes" must give both texts unchanged,
    // newlines included.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    DebugVariable variable;
    for (const Case& c : cases) {
        variable.Set(c.value);
        testing::internal::CaptureStderr();
        OutputDebugStringW(L"CWndPicker::LoadItems()\n");
        OutputDebugStringA("2024-05-01\n");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.shown ? "CWndPicker::LoadItems()\n2024-05-01\n" : "")
            << (c.value ? c.value : "(unset)");
    }
}
} // namespace
