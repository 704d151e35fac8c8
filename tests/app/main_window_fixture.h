// A main window built as start-up builds it, with dialogs that the test
// answers and a clock that the test sets.
#pragma once

#include "dialogs.h"
#include "main_window.h"
#include "sitemap_updater.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTime>
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

class ScriptedDialogs : public quillmere::Dialogs {
public:
    // What the choosers return, in order; an empty text is a cancel.
    std::deque<QString> answers;
    // Which chooser was opened, in order, and over which window.
    std::vector<std::string> opened;
    std::vector<QWidget*> parents;

    QString open_sitemap(QWidget* parent) override { return answer("open_sitemap", parent); }
    QString choose_folder(QWidget* parent) override { return answer("choose_folder", parent); }
    void notice(QWidget*, quillmere::NoticeKind, const QString& title, const QString&) override
    {
        ADD_FAILURE() << "unexpected notice " << title.toStdString();
    }

private:
    QString answer(const char* chooser, QWidget* parent)
    {
        opened.emplace_back(chooser);
        parents.push_back(parent);
        if (answers.empty()) {
            ADD_FAILURE() << chooser << " opened with no answer scripted";
            return {};
        }
        QString path = answers.front();
        answers.pop_front();
        return path;
    }
};

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() { quillmere::prepare_main_window(window); }

    QString log_text() const { return updater.status_text->toPlainText(); }

    QList<QPushButton*> buttons() const
    {
        return window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    }

    QWidget window;
    ScriptedDialogs dialogs;
    QTime now{9, 5, 3};
    quillmere::SitemapUpdater updater{&window, dialogs, [this] { return now; }};
};
