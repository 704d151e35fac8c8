#include "toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quillmere {

std::unique_ptr<QTranslator> install_toolkit_translation(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>();
    // Tries qtbase_ja_JP, then qtbase_ja, and so on for each of the locale's
    // languages.
    if (!translator->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace quillmere
