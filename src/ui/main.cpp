// SPDX-License-Identifier: GPL-3.0-or-later
// Taliven: the application object, the windows in their start-up order, the event loop.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/download.h"
#include "app/language.h"
#include "app/update.h"
#include "ui/exit_when_shown.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/prompts.h"

namespace {

// Whatever escapes an event handler is reported in a message box and the program goes on.
class TalivenApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            QMessageBox::critical(nullptr, QString(), QString::fromUtf8(e.what()));
        } catch (...) {
            QMessageBox::critical(nullptr, QString(), QStringLiteral("Unknown error."));
        }
        return false;
    }
};

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether the toolkit may open a window: without a display it aborts the process, so a mistake
// found before is then said on the error stream only.
bool windowSystemLikely(const taliven::CommandLine& line) {
    return line.platformGiven || set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    using taliven::CommandLine;
    // The command line is answered before the application object exists, which needs a display.
    const CommandLine line =
        taliven::readCommandLine(std::vector<std::string_view>(argv + (argc > 0), argv + argc));
    // In the language of the settings of the directory named, or of the current one.
    auto french = [](const std::string& directory) {
        return taliven::isFrench(taliven::languageOfDirectory(directory));
    };
    switch (line.action) {
        case CommandLine::Action::Help:
            print(stdout, taliven::helpText(french(line.directory)));
            return 0;
        case CommandLine::Action::Version:
            print(stdout, taliven::versionText());
            return 0;
        case CommandLine::Action::Mistake:
            print(stderr, taliven::mistakeText(line, french(line.directory)));
            return 1;
        case CommandLine::Action::Run:
            break;
    }
    if (!line.directory.empty()) {
        const bool inFrench = french(std::string());
        const std::string problem = taliven::enterWorkingDirectory(line.directory, inFrench);
        if (!problem.empty()) {
            print(stderr, (inFrench ? "taliven : " : "taliven: ") + problem + "\n");
            if (windowSystemLikely(line)) {
                QApplication app(argc, argv);
                QMessageBox::critical(nullptr, QString(), QString::fromStdString(problem));
            }
            return 1;
        }
    }
    TalivenApplication app(argc, argv);
    ExitWhenShown::installIfAsked();
    QApplication::setApplicationName(QStringLiteral("Taliven"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/taliven.png")));
    // Lets the desktop match the windows with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.astrosurf.taliven"));
    QApplication::setApplicationDisplayName(QStringLiteral("Taliven"));
    // "Taliven 1.6.1": the version after the name.
    QApplication::setApplicationVersion(
        QString::fromLatin1(taliven::kSoftware).section(QLatin1Char(' '), 1));
    DialogPrompts prompts;
    taliven::CurlDownloader download(taliven::programUserAgent(
        QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString()));
    auto program = std::make_unique<Program>(prompts, download);
    prompts.setParent(program->mainWindow.get());
    program->mainWindow->show();
    const int code = app.exec();
    endWithProcess(std::move(program));
    return code;
}
