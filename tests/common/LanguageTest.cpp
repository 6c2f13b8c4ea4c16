/*
 * Checks CLanguage, which serves texts by numeric id from the STRING section of an INI-style file,
 * and CMultiLanguage, which keeps several such tables under names with one of them current. The
 * fixture writes an English file and loads it. The tests cover lookups of negative, zero, empty
 * and over-long entries, which results are cached, and switching files. They also cover writing a
 * text back, the process-wide instance, concurrent lookups of uncached texts, and choosing among
 * named tables.
 */
#include "common/Language.h"
#include "common/MultiLanguage.h"

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestText.h"
#include "tests/support/TestPaths.h"

using vantor::test::TempDir;
using vantor::test::Wide;
using vantor::test::WriteFile;

namespace
{
// The 20000 case expects this text back cut to CLanguage::MaxTextChars characters.
const std::string kLongText(300, 'x');

std::string EnglishFile()
{
    // Lines end in CR LF. Id 10002 has a key with an empty value and 10003 has no key at all, so
    // the two kinds of miss can be compared.
    return "[STRING]\r\n"
           "10001=Open\r\n"
           "10002=\r\n"
           "-5=Minus five\r\n"
           "0=Zero\r\n"
           "10005=Player\r\n"
           "20000=" +
           kLongText + "\r\n";
}

class LanguageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_english = m_dir.Child("English.ini");
        WriteFile(m_english, EnglishFile());
        // 1 means the file became the language file; every fixture test relies on it being loaded.
        ASSERT_EQ(m_table.SetLanguageFile(Wide(m_english).c_str()), 1);
    }
    TempDir m_dir;
    std::string m_english;
    CLanguage m_table;
};
} // namespace

TEST_F(LanguageTest, TextsByIdMissingOnesEmpty)
{
    struct Case
    {
        int id;
        std::wstring text;
    };
    // An empty value and a missing key look the same: GetText gives an empty string, and FindText
    // returns FALSE and leaves its output alone.
    const Case cases[] = {
        {10001, L"Open"},
        {10005, L"Player"},
        {-5, L"Minus five"},
        {0, L"Zero"},
        {10002, L""}, // key with an empty value
        {10003, L""}, // no key at all
        {20000, std::wstring(CLanguage::MaxTextChars, L'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_table.GetText(c.id), c.text) << c.id;
        // Seeded so that a FindText which wrote on a miss would show.
        std::wstring out = L"unchanged";
        EXPECT_EQ(m_table.FindText(c.id, out), c.text.empty() ? FALSE : TRUE) << c.id;
        EXPECT_EQ(out, c.text.empty() ? L"unchanged" : c.text) << c.id;
    }
}

TEST_F(LanguageTest, FoundTextsAreCachedMissingOnesReadAgain)
{
    EXPECT_EQ(m_table.GetText(10001), L"Open");
    EXPECT_EQ(m_table.GetText(10003), L"");
    // After the rewrite, the earlier hit for 10001 still gives its old text. The earlier miss for
    // 10003 is looked up again and now finds the added key.
    WriteFile(m_english, "[STRING]\r\n10001=Changed\r\n10003=Added later\r\n");
    EXPECT_EQ(m_table.GetText(10001), L"Open");
    EXPECT_EQ(m_table.GetText(10003), L"Added later");
}

TEST_F(LanguageTest, SwitchingFiles)
{
    const std::string german = m_dir.Child("German.ini");
    WriteFile(german, "[STRING]\r\n10001=Öffnen\r\n");
    EXPECT_EQ(m_table.GetText(10005), L"Player");

    // The current file again and a missing file change nothing.
    EXPECT_EQ(m_table.SetLanguageFile(Wide(m_english).c_str()), 0);
    // A missing file returns 0 and keeps the English table, just as reloading the current file
    // does.
    EXPECT_EQ(m_table.SetLanguageFile(Wide(m_dir.Child("missing.ini")).c_str()), 0);
    EXPECT_EQ(m_table.SetLanguageFile(Wide(m_dir.Str()).c_str()), 0) << "a folder is no language file";
    EXPECT_EQ(m_table.GetText(10001), L"Open");

    // A real switch returns 1 and empties the cache, so 10005, read as Player above but absent
    // from the German file, now gives an empty string.
    EXPECT_EQ(m_table.SetLanguageFile(Wide(german).c_str()), 1);
    EXPECT_EQ(m_table.GetText(10001), L"Öffnen");
    EXPECT_EQ(m_table.GetText(10005), L"") << "the cache went with the old file";

    // A name differing only in case is another file.
    const std::string upper = m_dir.Child("ENGLISH.ini");
    WriteFile(upper, "[STRING]\r\n10001=OPEN\r\n");
    // Names are compared case-sensitively, so ENGLISH.ini counts as a new file: the call returns 1
    // and its own text is read.
    EXPECT_EQ(m_table.SetLanguageFile(Wide(upper).c_str()), 1);
    EXPECT_EQ(m_table.GetText(10001), L"OPEN");
}

TEST(Language, NoFileGivesEmptyTexts)
{
    CLanguage table;
    // With no file ever set, every id gives an empty string, 0 included.
    EXPECT_EQ(table.GetText(10001), L"");
    EXPECT_EQ(table.GetText(0), L"");
}

TEST_F(LanguageTest, WriteTextDropsTheCachedCopy)
{
    // WriteText returns 1 only when it drops a cached copy. 10010 was never read, so it returns 0;
    // 10001 is read just before, so it returns 1 and the next GetText sees the new value.
    EXPECT_EQ(m_table.WriteText(L"10010", L"Fresh"), 0) << "nothing cached for that id";
    EXPECT_EQ(m_table.GetText(10010), L"Fresh");
    EXPECT_EQ(m_table.GetText(10001), L"Open");
    EXPECT_EQ(m_table.WriteText(L"10001", L"Reopen"), 1);
    EXPECT_EQ(m_table.GetText(10001), L"Reopen");
    EXPECT_EQ(m_table.GetText(10005), L"Player") << "the rest of the file is kept";
}

TEST(Language, ProcessWideInstance)
{
    // The same pointer comes back until ReleaseInstance. A second release has nothing to free, and
    // the next GetInstance gives a fresh table with no file set.
    CLanguage* first = CLanguage::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CLanguage::GetInstance(), first);
    CLanguage::ReleaseInstance();
    CLanguage::ReleaseInstance(); // nothing left to release
    CLanguage* fresh = CLanguage::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetText(10001), L"");
    CLanguage::ReleaseInstance();
}

TEST(Language, ThreadsAskingForTheSameUncachedTextAllGetIt)
{
    TempDir dir;
    // Two files with the same texts: switching between them empties the cache, so
    // every round starts uncached.
    constexpr int kIds = 60;
    std::string body = "[STRING]\r\n";
    for (int id = 1; id <= kIds; ++id)
        body += std::to_string(10000 + id) + "=text number " + std::to_string(id) + " " +
                kLongText.substr(0, 200) + "\r\n";
    const std::wstring files[2] = {Wide(dir.Child("a.ini")), Wide(dir.Child("b.ini"))};
    WriteFile(dir.Child("a.ini"), body);
    WriteFile(dir.Child("b.ini"), body);
    auto expected = [](int id) {
        return L"text number " + std::to_wstring(id) + L" " + std::wstring(200, L'x');
    };

    CLanguage table;
    constexpr int kThreads = 6;
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(table.SetLanguageFile(files[round % 2].c_str()), 1);
        std::latch go(kThreads);
        // One counter per thread, written only by that thread, so the counts need no lock.
        std::vector<int> wrong(kThreads, 0);
        std::vector<std::thread> threads;
        // Every thread asks for the same ids in the same order, so they meet on each.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // The latch holds every thread until all six have arrived, so their lookups of
                // each id overlap.
                go.arrive_and_wait();
                for (int id = 1; id <= kIds; ++id)
                    wrong[t] += table.GetText(10000 + id) != expected(id);
            });
        for (auto& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(wrong[t], 0) << "round " << round << " thread " << t;
    }
}

TEST(MultiLanguage, TablesUnderNames)
{
    TempDir dir;
    WriteFile(dir.Child("en.ini"), "[STRING]\r\n10001=Open\r\n");
    WriteFile(dir.Child("de.ini"), "[STRING]\r\n10001=Öffnen\r\n");
    CMultiLanguage multi;
    // Before any AddLanguage, a null name gives null, selecting returns 0 and texts come back
    // empty.
    EXPECT_EQ(multi.GetLanguage(nullptr), nullptr);
    EXPECT_EQ(multi.SelectLanguage(L"en"), 0) << "nothing registered, nothing current";
    EXPECT_EQ(multi.GetText(10001), L"");

    EXPECT_EQ(multi.AddLanguage(L"en", Wide(dir.Child("en.ini")).c_str()), 1);
    EXPECT_EQ(multi.SelectLanguage(L"en"), 1);
    CLanguage* english = multi.GetLanguage(L"en");
    EXPECT_EQ(multi.AddLanguage(L"de", Wide(dir.Child("de.ini")).c_str()), 1);
    EXPECT_NE(multi.GetLanguage(L"de"), english);
    EXPECT_EQ(multi.GetText(10001), L"Open") << "adding a language leaves the current one";
    // A name given to GetText picks that table for the one call only; English stays current.
    EXPECT_EQ(multi.GetText(10001, L"de"), L"Öffnen");
    EXPECT_EQ(multi.GetText(10001, L"DE"), L"Open") << "unknown (case-sensitive) name: the current language";
    EXPECT_EQ(multi.SelectLanguage(L"fr"), 1) << "unknown name keeps the current one";
    EXPECT_EQ(multi.GetText(10001), L"Open");

    // A language whose file is missing stays registered.
    EXPECT_EQ(multi.AddLanguage(L"fr", Wide(dir.Child("fr.ini")).c_str()), 0);
    // A language whose file failed still gets its own table, distinct from English.
    EXPECT_NE(multi.GetLanguage(L"fr"), english);
    EXPECT_EQ(multi.SelectLanguage(L"de"), 1);
    std::wstring out;
    // FindText follows the current language, now German after the select.
    EXPECT_TRUE(multi.FindText(10001, out));
    EXPECT_EQ(out, L"Öffnen");
}
