/*
 * Checks that installing the toolkit's translation for a locale decides the texts of Qt's own
 * dialogs. Each round installs the translation first and only then has toolkit_texts build new
 * dialogs and read their labels, because the widgets take their texts when they are made.
 */
#include "toolkit_translation.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <string>

namespace {

struct ToolkitTexts {
    std::string look_in, file_name, cancel_button, folder_title;
};

// The texts of a file chooser, the folder chooser's title and a message box
// button, as the toolkit's own widgets show them when made now.
ToolkitTexts toolkit_texts()
{
    QFileDialog chooser;
    // A native dialog would show the platform's texts instead of those that Qt's catalogue
    // translates.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    QFileDialog folder_chooser;
    folder_chooser.setOption(QFileDialog::DontUseNativeDialog);
    folder_chooser.setFileMode(QFileDialog::Directory);
    QMessageBox box(QMessageBox::Warning, "t", "t", QMessageBox::Cancel);
    return {chooser.labelText(QFileDialog::LookIn).toStdString(),
            chooser.labelText(QFileDialog::FileName).toStdString(),
            box.button(QMessageBox::Cancel)->text().toStdString(), folder_chooser.windowTitle().toStdString()};
}

TEST(ToolkitTranslation, FollowsTheLocale)
{
    struct Case {
        const char* name;
        QLocale locale;
        bool loaded;
        ToolkitTexts texts;
    };
    // English and C expect the same four texts, so only the loaded flag tells them apart: English
    // comes with a translator, C gives a null one and leaves Qt's built-in texts in place.
    const Case cases[] = {
        {"Japanese", QLocale(QLocale::Japanese, QLocale::Japan), true,
         {"アドレス:", "ファイル名(&N):", "キャンセル", "ディレクトリの検索"}},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), true,
         {"Look in:", "File &name:", "Cancel", "Find Directory"}},
        {"C, which has no catalogue", QLocale::c(), false, {"Look in:", "File &name:", "Cancel", "Find Directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto translator = quillmere::install_toolkit_translation(c.locale);
        EXPECT_EQ(translator != nullptr, c.loaded);
        const ToolkitTexts texts = toolkit_texts();
        EXPECT_EQ(texts.look_in, c.texts.look_in);
        EXPECT_EQ(texts.file_name, c.texts.file_name);
        EXPECT_EQ(texts.cancel_button, c.texts.cancel_button);
        EXPECT_EQ(texts.folder_title, c.texts.folder_title);
    }
}

}  // namespace
