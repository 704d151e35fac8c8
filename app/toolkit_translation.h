// The toolkit's own texts (file and folder choosers, message box buttons) in
// the user's language, from the toolkit's standard translation catalogues.
// The program's own texts are Japanese as written and are never translated.
#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>

namespace quillmere {

// Loads the toolkit's catalogue for the locale from the toolkit's translation
// folder and installs it in the running application, for as long as the
// returned translator lives. Returns null when there is no catalogue for the
// locale's languages (English needs none): the toolkit then speaks English.
std::unique_ptr<QTranslator> install_toolkit_translation(const QLocale& locale);

}  // namespace quillmere
