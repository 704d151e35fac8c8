#include "platform_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Runs act on the next modal dialog as soon as it is open.
void when_a_dialog_opens(std::function<void(QDialog*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

TEST(PlatformDialogs, ChoosersOfferOnlyXmlFilesOrFoldersAndReturnTheChoiceOrNothing)
{
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    const QString sitemap = site.filePath("sitemap.xml");
    QFile file(sitemap);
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
        when_a_dialog_opens([&](QDialog* opened) {
            auto* chooser = qobject_cast<QFileDialog*>(opened);
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->parentWidget(), &window);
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
            chooser->setDirectory(site.path());
            if (!c.folder)
                chooser->selectFile("sitemap.xml");
            opened->accept();
        });
        const QString chosen = c.folder ? dialogs.choose_folder(&window) : dialogs.open_sitemap(&window);
        EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(c.expected));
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
