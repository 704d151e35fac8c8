// The language of quillmere-cli's own texts, chosen from the locale's
// variables as gettext chooses (POSIX systems). Under Wine, the language is
// the display language that Wine takes from the locale it starts in, so
// there CTest runs all of the command line's tests once more in English
// (cli_tests_in_english), as it does here.
#include "cli_run.h"
#include "platform/host.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace quillmere::testing;

namespace {

TEST(LanguageTest, LocaleVariablesChooseTheLanguageAsGettextDoes)
{
    if (quillmere::host_is_windows)
        GTEST_SKIP() << "Windows takes the user's display language, not these variables";
    struct Case {
        const char* name;
        Environment variables;
        std::string_view usage_line;
    };
    const Case cases[] = {
        {"LANG Japanese", {"LANG=ja_JP.UTF-8"}, japanese_usage_line},
        {"LANG English", {"LANG=C.UTF-8"}, english_usage_line},
        {"none set", {}, english_usage_line},
        {"LC_ALL before LANG", {"LC_ALL=C.UTF-8", "LANG=ja_JP.UTF-8"}, english_usage_line},
        {"LC_ALL before LC_MESSAGES", {"LC_ALL=ja_JP.UTF-8", "LC_MESSAGES=C.UTF-8"}, japanese_usage_line},
        {"LC_MESSAGES before LANG", {"LC_MESSAGES=ja_JP.UTF-8", "LANG=C.UTF-8"}, japanese_usage_line},
        {"LANGUAGE before the locale", {"LANGUAGE=en_US:ja", "LANG=ja_JP.UTF-8"}, english_usage_line},
        {"LANGUAGE's first language known", {"LANGUAGE=fr:ja_JP", "LANG=C.UTF-8"}, japanese_usage_line},
        {"LANGUAGE only where the locale is not C", {"LANGUAGE=ja", "LC_ALL=C"}, english_usage_line},
        {"nor where it is POSIX", {"LANGUAGE=ja", "LANG=POSIX"}, english_usage_line},
        {"English with a modifier in LANGUAGE", {"LANGUAGE=en@quot:ja", "LANG=ja_JP.UTF-8"}, english_usage_line},
        {"a language that is not Japanese", {"LANG=jv_ID.UTF-8"}, english_usage_line},
        {"a locale the machine lacks", {"LANG=ja_XX.UTF-8"}, english_usage_line},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each variable the case leaves out is set empty, which is unset to
        // gettext, so that none of the tests' own stands.
        Environment environment = c.variables;
        for (const char* name : {"LC_ALL=", "LC_MESSAGES=", "LANG=", "LANGUAGE="}) {
            if (std::none_of(environment.begin(), environment.end(),
                             [&](const std::string& variable) { return variable.starts_with(name); }))
                environment.push_back(name);
        }
        const Result result = run_cli({"--help"}, scratch.path(), User::as_is, environment);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(lines_of(result.out).at(0) + "\n", c.usage_line);
    }
}

// The Japanese help says all the English one says: the same options in the
// same order, each with a Japanese description, and every exit status on a
// line of its own.
TEST(LanguageTest, JapaneseHelpHasEveryOptionAndStatusOfTheEnglish)
{
    if (quillmere::host_is_windows)
        GTEST_SKIP() << "Windows takes the user's display language, not these variables";
    struct Outline {
        std::vector<std::string> options;   // the first word of each option line
        std::vector<std::string> statuses;  // the number of each exit status line
        std::vector<std::string> descriptions;
    };
    const auto outline_of = [](const std::string& help) {
        Outline outline;
        for (const std::string& line : lines_of(help)) {
            if (line.starts_with("  -")) {
                outline.options.push_back(line.substr(2, line.find(' ', 2) - 2));
                outline.descriptions.push_back(line.size() > 17 ? line.substr(17) : "");
            } else if (line.size() > 4 && line.starts_with("  ") && std::isdigit(static_cast<unsigned char>(line[2])) &&
                       line.substr(3, 2) == "  ") {
                outline.statuses.push_back(line.substr(2, 1));
            }
        }
        return outline;
    };
    ScratchFolder scratch;
    const Environment english = {"LC_ALL=C.UTF-8", "LANGUAGE="};
    const Environment japanese = {"LC_ALL=ja_JP.UTF-8", "LANGUAGE="};
    const Outline in_english = outline_of(run_cli({"--help"}, scratch.path(), User::as_is, english).out);
    const Outline in_japanese = outline_of(run_cli({"--help"}, scratch.path(), User::as_is, japanese).out);

    EXPECT_EQ(in_japanese.options, in_english.options);
    EXPECT_EQ(in_japanese.statuses, in_english.statuses);
    EXPECT_EQ(in_english.statuses, (std::vector<std::string>{"0", "1", "2", "3"}));
    for (const std::string& description : in_japanese.descriptions) {
        SCOPED_TRACE(description);
        EXPECT_TRUE(std::any_of(description.begin(), description.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    }
}

}  // namespace
