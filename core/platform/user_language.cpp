#include "platform/user_language.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/environment.h"

#include <locale.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#endif

namespace quillmere {

#ifdef _WIN32

Language user_language()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::japanese : Language::english;
}

#else

namespace {

std::string first_set(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const std::optional<std::string> value = environment_variable(name);
        if (value && !value->empty())
            return *value;
    }
    return {};
}

// "ja", "ja_JP", "ja_JP.UTF-8", "ja@variant", and the same for "en".
bool names_language(std::string_view name, std::string_view language)
{
    return name.starts_with(language) &&
           (name.size() == language.size() || std::string_view("_.@").find(name[language.size()]) != std::string_view::npos);
}

// A locale the machine does not have leaves a program in "C", as
// setlocale(LC_MESSAGES, "") fails for it; the global locale itself is not
// touched, so nothing else the program prints changes with the language.
bool messages_locale_exists()
{
    const locale_t locale = newlocale(LC_MESSAGES_MASK, "", locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return false;
    freelocale(locale);
    return true;
}

}  // namespace

// gettext's order: LC_ALL, LC_MESSAGES, LANG name the locale; under any
// locale but "C" the list in LANGUAGE, where set, comes first. English
// counts as a language there like Japanese, so "en:ja" reads English.
Language user_language()
{
    const std::string locale = first_set({"LC_ALL", "LC_MESSAGES", "LANG"});
    if (locale.empty() || locale == "C" || locale == "POSIX" || !messages_locale_exists())
        return Language::english;
    const std::string preferred = first_set({"LANGUAGE"});
    std::string_view languages = preferred.empty() ? std::string_view(locale) : std::string_view(preferred);
    while (!languages.empty()) {
        const std::string_view language = languages.substr(0, languages.find(':'));
        if (names_language(language, "ja"))
            return Language::japanese;
        if (names_language(language, "en"))
            return Language::english;
        languages.remove_prefix(std::min(languages.size(), language.size() + 1));
    }
    return Language::english;
}

#endif

}  // namespace quillmere
