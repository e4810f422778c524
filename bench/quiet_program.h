// What the window benchmarks run the real program with: no message box and no network.
#pragma once

#include <string>

#include "app/download.h"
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
  public:
    bool DownloadFileHttp(const std::string&, const std::string&) override { return false; }
    bool ftpGet(const std::string&, const std::string&, const std::string&, const std::string&,
                const std::string&) override {
        return false;
    }
};
