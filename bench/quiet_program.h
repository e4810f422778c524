// SPDX-License-Identifier: GPL-3.0-or-later
// What the window benchmarks run the real program with: no message box and no network.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "app/download.h"
#include "app/settings.h"
#include "reference_catalogue.h"
#include "ui/prompts.h"

class SilentPrompts : public Prompts {
  public:
    void inform(const QString&) override {}
    Answer ask(const QString&) override { return Answer::Cancel; }
    QString openFile(const QString&) override { return {}; }
    QString saveFile(const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
};

class NoDownloads : public taliven::Downloader {
  protected:
    taliven::TransferOutcome doFetchHttp(const std::string&, const std::string&,
                                         const taliven::HttpOptions&) override {
        return taliven::TransferOutcome::noAnswer(taliven::TransferOutcome::Why::HostNotFound);
    }
    taliven::TransferOutcome doFetchFtp(const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::string&) override {
        return taliven::TransferOutcome::noAnswer(taliven::TransferOutcome::Why::HostNotFound);
    }
};

// Makes a fresh working directory under the system's temporary one the current directory, with
// settings that load the real catalogue (terms accepted) and a one-line observer list.
inline std::filesystem::path enterBenchDirectory(const char* name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / name;
    fs::create_directories(dir);
    fs::current_path(dir);
    taliven::Settings s;
    s.FicGCVS = kReferenceCatalogue;
    taliven::writeSettingsFile("taliven.ini", s, 0, true);
    std::ofstream("observer.txt") << "XYZ     Observer\r\n";
    return dir;
}
