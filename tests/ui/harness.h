// SPDX-License-Identifier: GPL-3.0-or-later
// Window-test harness: a fresh temporary working directory, scripted message boxes and file
// dialogs, a real downloader, and the real program (all windows) created in it.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/download.h"
#include "app/settings.h"
#include "support/tempdir.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/prompts.h"

namespace taliven::test {

// Records every message and question; answers from queues (Cancel / "" when a queue is empty).
class ScriptedPrompts : public Prompts {
  public:
    void inform(const QString& text) override { messages.push_back(text); }
    Answer ask(const QString& text) override;
    QString openFile(const QString& title) override;
    QString saveFile(const QString& title) override;
    QString directory(const QString& title, const QString& start) override;

    std::vector<QString> messages;      // texts of inform()
    std::vector<QString> questions;     // texts of ask()
    std::vector<QString> dialogTitles;  // titles of the file and directory dialogs
    std::deque<Answer> answers;         // answers of ask(), in order
    std::deque<QString> files;          // answers of the file and directory dialogs, in order
};

// Settings for a test run: agreed, and every service address on the loopback so that no test
// ever reaches the outside (an unused port where a test serves nothing).
Settings loopbackSettings();

class UiEnv {
  public:
    UiEnv();
    ~UiEnv();

    TempWorkDir& dir() { return dir_; }
    ScriptedPrompts& prompts() { return prompts_; }
    CurlDownloader& download() { return download_; }

    // Files of the working directory, before start().
    void writeSampleCatalogue();  // the bundled sample catalogue as "iii.csv"
    void writeCatalogue(const std::string& bytes, const std::string& name = "iii.csv");
    void writeSettings(const Settings& s, bool agreed = true, int sheet = 0);
    void writeObservers(const std::string& bytes = "XYZ     Observer Example\r\n");
    // Start without a settings file (the first run).
    void withoutSettings() { startedWithSettings = true; }

    // Creates the program (start-up sequence). Writes what is missing: the sample catalogue, the
    // loopback settings (agreed) and an observer list, unless the test wrote its own.
    Program& start();
    // Destroys the program (shutdown sequence).
    void stop();
    Program& program() { return *program_; }
    MainWindow& main() { return *program_->mainWindow; }
    AppState& state() { return program_->state; }

    // A control by objectName: the main window's first (secondary windows reuse some names),
    // then any other window's; nullptr when none has it.
    template <class T>
    T* find(const char* name) {
        const QString n = QString::fromLatin1(name);
        if (program_ && program_->mainWindow)
            if (T* w = program_->mainWindow->findChild<T*>(n)) return w;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (T* w = top->findChild<T*>(n)) return w;
        return nullptr;
    }

    bool startedWithCatalogue = false;
    bool startedWithSettings = false;
    bool startedWithObservers = false;

  private:
    TempWorkDir dir_;
    ScriptedPrompts prompts_;
    CurlDownloader download_;
    std::unique_ptr<Program> program_;
};

// The rows shown by a list view (QListView/QTreeView over its model), column 0.
std::vector<std::string> rowsOf(QWidget* view);

}  // namespace taliven::test
