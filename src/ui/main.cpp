// SPDX-License-Identifier: GPL-3.0-or-later
// Taliven: the application object, the windows in their start-up order, the event loop.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <exception>
#include <memory>
#include <utility>

#include "app/download.h"
#include "app/language.h"
#include "app/update.h"
#include "ui/command_line.h"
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

}  // namespace

int main(int argc, char** argv) {
    TalivenApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Taliven"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/taliven.png")));
    // Lets the desktop match the windows with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("taliven"));
    QApplication::setApplicationDisplayName(QStringLiteral("Taliven"));
    // "Taliven 1.6.1": the version after the name.
    QApplication::setApplicationVersion(
        QString::fromLatin1(taliven::kSoftware).section(QLatin1Char(' '), 1));
    const CommandLine commandLine = readCommandLine(QApplication::arguments());
    if (!commandLine.directory.isEmpty()) {
        const QString problem = enterWorkingDirectory(commandLine.directory);
        if (!problem.isEmpty()) {
            QMessageBox::critical(nullptr, QString(), problem);
            return 1;
        }
    }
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
