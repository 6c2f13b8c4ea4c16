// What the map library reads of MapType.ini: the shipped file names its kinds in every
// language under the key the options dialog reads too.

#include <gtest/gtest.h>

#include <string>

#include <QString>

#include "libs/geomo/MapConfig.h"

namespace
{
TEST(MapConfig, TheShippedKindsAreNamedInEachLanguageOfTheList)
{
    struct Case
    {
        const wchar_t* language;
        int kind;
        const wchar_t* caption;
    } cases[] = {
        {L"english", 0, L"Street map"},
        {L"english", 1, L"Satellite"},
        {L"chinese", 0, L"\u8857\u9053\u5730\u56fe"},
        {L"chinese", 1, L"\u536b\u661f\u5730\u56fe"},
    };
    geomo::SetConfigFile(QString(VANTOR_SOURCE_DIR "/assets/MapType.ini").toStdWString());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.language).toStdString() + " " + std::to_string(c.kind));
        geomo::SetLanguage(c.language);
        EXPECT_EQ(geomo::ReadKind(c.kind).caption, c.caption);
    }
    geomo::SetLanguage(L"chinese");
    geomo::SetConfigFile(L"");
}
} // namespace
