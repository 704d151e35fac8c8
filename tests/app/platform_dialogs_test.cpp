/*
 * Runs the platform's choosers and notices for real and inspects them while they are open. The
 * first two tests give when_a_dialog_opens a callback and then make the call that opens the
 * dialog; the callback checks the dialog and closes it, which lets the call return. The last test
 * reads the properties of a notice box that it builds but does not open.
 */
#include "main_window.h"
#include "platform_dialogs.h"
#include "when_a_dialog_opens.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>

namespace {

TEST(PlatformDialogs, ChoosersOfferOnlyXmlFilesOrFoldersAndReturnTheChoiceOrNothing)
{
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    const QString sitemap = site.filePath("sitemap.xml");
    QFile file(sitemap);
    // Opening for writing creates the file, empty: ExistingFile mode accepts only a name that
    // exists on disk.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        const char* name;
        bool folder;
        bool accept;
        QString expected;
    };
    const Case cases[] = {
        {"sitemap chosen", false, true, sitemap},
        {"sitemap cancelled", false, false, ""},
        {"folder chosen", true, true, site.path()},
        {"folder cancelled", true, false, ""},
    };
    QWidget window;
    quillmere::PlatformDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the call below, which gives its result only once the dialog has been
        // closed, so the callback has to accept or reject it.
        when_a_dialog_opens([&](QDialog* opened) {
            auto* chooser = qobject_cast<QFileDialog*>(opened);
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->parentWidget(), &window);
            // The folder chooser lists folders alone, the file chooser files too.
            EXPECT_EQ(chooser->testOption(QFileDialog::ShowDirsOnly), c.folder);
            EXPECT_EQ(bool(chooser->filter() & QDir::Files), !c.folder);
            if (c.folder) {
                EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
            } else {
                EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFile);
                EXPECT_EQ(chooser->nameFilters(), QStringList({"XML files (*.xml)"}));
            }
            if (!c.accept) {
                chooser->reject();
                return;
            }
            // The folder comes first because the bare name "sitemap.xml" is looked up in it. The
            // folder chooser needs no selection: accepted as it is, it returns the directory it
            // shows.
            chooser->setDirectory(site.path());
            if (!c.folder)
                chooser->selectFile("sitemap.xml");
            opened->accept();
        });
        const QString chosen = c.folder ? dialogs.choose_folder(&window) : dialogs.open_sitemap(&window);
        // Cleaning both sides drops differences such as a trailing slash; a cancel stays an empty
        // text.
        EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(c.expected));
    }
}

// The main window's icon is its own: the choosers and notices over it are
// modal and show the platform's default icon, not the program's.
TEST(PlatformDialogs, DialogsOverTheMainWindowAreModalWithoutItsIcon)
{
    struct Case {
        const char* name;
        std::function<void(quillmere::Dialogs&, QWidget*)> open;
    };
    const Case cases[] = {
        {"sitemap chooser", [](quillmere::Dialogs& d, QWidget* w) { d.open_sitemap(w); }},
        {"folder chooser", [](quillmere::Dialogs& d, QWidget* w) { d.choose_folder(w); }},
        {"notice", [](quillmere::Dialogs& d, QWidget* w) {
             d.notice(w, quillmere::NoticeKind::information, "保存完了", "text");
         }},
    };
    QWidget window;
    quillmere::prepare_main_window(window);
    // Showing the window creates its native window, whose icon is read after each dialog.
    window.show();
    // Without an icon here, dialogs that have none would prove nothing.
    ASSERT_FALSE(window.windowIcon().isNull());
    quillmere::PlatformDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tells a call that opened no dialog, and so ran none of the checks, from one that passed
        // them.
        bool opened = false;
        when_a_dialog_opens([&](QDialog* dialog) {
            opened = true;
            EXPECT_EQ(dialog->parentWidget(), &window);
            EXPECT_TRUE(dialog->isModal());
            EXPECT_TRUE(dialog->windowIcon().isNull());
            // The widget's icon and the native window's are separate properties, so both are
            // checked; the handle is null until the native window exists.
            ASSERT_NE(dialog->windowHandle(), nullptr);
            EXPECT_TRUE(dialog->windowHandle()->icon().isNull()) << "icon handed to the platform";
            dialog->reject();
        });
        c.open(dialogs, &window);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(window.windowHandle()->icon().isNull()) << "the main window keeps its icon";
    }
}

TEST(PlatformDialogs, NoticesShowTheirTextAsPlainText)
{
    struct Case {
        quillmere::NoticeKind kind;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {quillmere::NoticeKind::warning, QMessageBox::Warning},
        {quillmere::NoticeKind::error, QMessageBox::Critical},
        {quillmere::NoticeKind::information, QMessageBox::Information},
    };
    // Read as rich text, <b>x</b>.xml would show as a bold x.xml, a wrong path, and the line
    // breaks would collapse into spaces.
    const QString text = "3 件の<lastmod>を更新し、保存しました。\n\n保存先:\n/tmp/<b>x</b>.xml";
    QWidget window;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.icon));
        const auto box = quillmere::notice_box(&window, c.kind, "保存完了", text);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->windowTitle(), "保存完了");
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->parentWidget(), &window);
    }
}

}  // namespace
