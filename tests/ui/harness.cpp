// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <filesystem>

#include "catalogue/textutil.h"
#include "support/servers.h"

namespace taliven::test {

// Stands in for the user and the outside services while the real windows run in a test.
// ScriptedPrompts records what the program asks and replies from the front of a queue, so replies
// are used up in the order they were pushed. UiEnv fills its temporary directory first, then
// start() builds the Program on these prompts and the downloader; a file the test wrote itself
// sets a flag that keeps start() from writing its default over it. rowsOf() reads back what a list
// view shows.
Answer ScriptedPrompts::ask(const QString& text) {
    questions.push_back(text);
    if (answers.empty()) return Answer::Cancel;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

namespace {
// The three dialogs share one queue, so names must be pushed in the order the dialogs open.
QString popFile(std::deque<QString>& files) {
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
}
}  // namespace

QString ScriptedPrompts::openFile(const QString& title) {
    dialogTitles.push_back(title);
    return popFile(files);
}
QString ScriptedPrompts::saveFile(const QString& title) {
    dialogTitles.push_back(title);
    return popFile(files);
}
QString ScriptedPrompts::directory(const QString& title, const QString&) {
    dialogTitles.push_back(title);
    return popFile(files);
}

Settings loopbackSettings() {
    Settings s;
    // The web addresses share one port that was unused when picked; a test with its own server
    // replaces the address it needs.
    const std::string dead = "http://127.0.0.1:" + std::to_string(unusedPort());
    s.URLSN = dead + "/search?&isTNS_AT=yes&format=csv";
    s.URLGCVS = dead + "/iii.dat";
    s.URLNovae = dead + "/novae.html";
    s.URLVSP = dead + "/vsp/api/chart/";
    s.URLAAVSO = dead;
    s.URLGEOS = dead + "/dbrr/rrdb-V2.0_08.3.php";
    s.URLRochester = dead + "/snimages/snimages.html";
    s.FTPCDS = "127.0.0.1:" + std::to_string(unusedPort());
    s.URLMPC = dead;
    s.URLVersion = dead + "/derniere_version.txt";
    s.URLAID = dead + "/index.php";
    return s;
}

UiEnv::UiEnv() : download_("taliven") {
    download_.setConnectTimeoutSeconds(5);
    download_.setStallTimeoutSeconds(10);
}

UiEnv::~UiEnv() {
    stop();
}

void UiEnv::writeSampleCatalogue() {
    auto bytes = readFile(sourcePath("sample/iii.csv"));
    writeCatalogue(bytes.value_or(""));
}

void UiEnv::writeCatalogue(const std::string& bytes, const std::string& name) {
    dir_.write(name, bytes);
    startedWithCatalogue = true;
}

void UiEnv::writeSettings(const Settings& s, bool agreed, int sheet) {
    dir_.write(kSettingsFile, formatSettings(s, sheet, agreed));
    startedWithSettings = true;
}

void UiEnv::writeObservers(const std::string& bytes) {
    dir_.write("observer.txt", bytes);
    startedWithObservers = true;
}

Program& UiEnv::start() {
    if (!startedWithCatalogue) writeSampleCatalogue();
    if (!startedWithSettings) writeSettings(loopbackSettings());
    if (!startedWithObservers) writeObservers();
    program_ = std::make_unique<Program>(prompts_, download_);
    return *program_;
}

void UiEnv::stop() {
    program_.reset();
}

std::vector<std::string> rowsOf(QWidget* view) {
    std::vector<std::string> rows;
    auto* v = qobject_cast<QAbstractItemView*>(view);
    // A null widget, another kind of widget or a view without a model gives an empty result.
    if (!v || !v->model()) return rows;
    QAbstractItemModel* m = v->model();
    for (int r = 0; r < m->rowCount(); ++r)
        rows.push_back(m->index(r, 0).data().toString().toStdString());
    return rows;
}

}  // namespace taliven::test
