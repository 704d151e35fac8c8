// The language the user reads a program's own texts in: on POSIX systems the
// locale's messages category, decided as gettext decides it; on Windows the
// user's display language.
#pragma once

namespace quillmere {

enum class Language { english, japanese };

Language user_language();

}  // namespace quillmere
