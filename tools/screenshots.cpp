// Takes a picture of every sheet and window with the sample data, for the README and for looking
// at the program as a user does. Usage: taliven_screenshots <sample dir> <output dir>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <filesystem>

#include "app/download.h"
#include "ui/TForm1.h"
#include "ui/program.h"
#include "ui/prompts.h"

namespace {

// Answers Yes to every question and shows no message box.
class QuietPrompts : public Prompts {
  public:
    void inform(const QString& text) override {
        std::printf("message: %s\n", text.toUtf8().constData());
    }
    Answer ask(const QString&) override { return Answer::Yes; }
    QString openFile(const QString&) override { return {}; }
    QString saveFile(const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
};

class NoNetwork : public taliven::Downloader {
  public:
    bool DownloadFileHttp(const std::string&, const std::string&) override { return false; }
    bool ftpGet(const std::string&, const std::string&, const std::string&, const std::string&,
                const std::string&) override {
        return false;
    }
};

void save(QWidget* w, const QString& dir, const QString& name) {
    QApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
    std::printf("%s/%s.png\n", dir.toUtf8().constData(), name.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <sample dir> <output dir>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / "taliven-screenshots";
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& f : fs::directory_iterator(argv[1]))
        fs::copy(f.path(), work / f.path().filename());
    // Agreed, so that every sheet can be shown.
    {
        QFile ini(QString::fromStdString((work / "taliven.ini").string()));
        ini.open(QIODevice::Append);
        ini.write("[Acknowledgment]\r\nAcknowledgment.Agree=OK\r\n");
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(out);
    fs::current_path(work);

    QuietPrompts prompts;
    NoNetwork network;
    Program program(prompts, network);
    TForm1& main = *program.form1;
    main.resize(1180, 760);
    main.show();
    auto* tabs = main.findChild<QTabWidget*>("PageControl1");

    // An observing list: the RR Lyrae preset, then the list and one star.
    main.ButtonRRLyraeClick();
    main.ButtonFiltrerClick();
    const char* names[] = {"filtres",    "gcvs",  "variable", "rrlyrae",
                           "supernovae", "novae", "rapport",  "remerciements"};
    for (int i = 0; i < tabs->count(); ++i) {
        main.showSheet(i);
        if (i == 2) {
            if (auto* e = main.findChild<QLineEdit*>("LabeledEdit7")) e->setText("RR Lyr");
            main.ButtonRechercheGCVSClick();
        }
        save(&main, out, QString::number(i + 1) + "-" + names[i]);
    }
    return 0;
}
