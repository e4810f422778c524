// SPDX-License-Identifier: GPL-3.0-or-later
// Takes a picture of every sheet and window with the sample data, for the README and for looking
// at the program as a user does. Usage: taliven_screenshots <sample dir> <output dir>
//
// The sheets are filled through their own handlers. The few transfers they make are answered by
// CannedNetwork from hand-written answers (chart, standards, AFOEV measures); the supernova and
// novae answers are placed in the working directory beforehand and reused when asked.
// Every picture is taken at the designed size and at a larger one; the main sheets in both
// languages. Controls whose text does not fit in them are listed on the standard output.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/download.h"
#include "archives/measures.h"
#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "sheet/standards.h"
#include "ui/about_box.h"
#include "ui/afoev_measures_window.h"
#include "ui/catalogue_progress_window.h"
#include "ui/chart_picture_window.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/main_window.h"
#include "ui/observation_requests_window.h"
#include "ui/program.h"
#include "ui/prompts.h"
#include "ui/standards_window.h"
#include "ui/tonight_window.h"
#include "ui/transfer_window.h"
#include "ui/zoom_window.h"

namespace fs = std::filesystem;

namespace {

// Answers Yes to every question (so the answers placed beforehand are reused) and prints the
// messages instead of showing them.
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

// A field chart as the chart service draws one: white sky, black stars sized by brightness, some
// labelled with their magnitude in tenths, the variable between two ticks.
QImage chartPicture(int size) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(20260);
    QFont f = p.font();
    f.setPixelSize(size / 50);
    p.setFont(f);
    for (int i = 0; i < 160; ++i) {
        const double x = rng.bounded(size), y = rng.bounded(size);
        const double mag = 8.0 + rng.bounded(7.0);
        const double r = (15.5 - mag) * size / 900.0;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(x, y), r, r);
        if (i % 9 == 0) {
            p.setPen(Qt::black);
            p.drawText(QPointF(x + r + 2, y + r + 2), QString::number(static_cast<int>(mag * 10)));
        }
    }
    const double c = size / 2.0, r = size / 70.0;
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(c, c), r, r);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(c - 5 * r, c), QPointF(c - 2 * r, c));
    p.drawLine(QPointF(c, c - 5 * r), QPointF(c, c - 2 * r));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, size - 2, size - 2));
    f.setPixelSize(size / 30);
    p.setFont(f);
    p.drawText(QPointF(size / 40.0, size / 20.0), QStringLiteral("RR Lyr   fov 20'   X28224JBK"));
    p.drawText(QPointF(c - size / 80.0, size - size / 40.0), QStringLiteral("N"));
    p.end();
    return img;
}

// A reference picture of a host galaxy: a grey elliptical glow on a dark sky.
QImage galaxyPicture() {
    QImage img(420, 320, QImage::Format_RGB32);
    img.fill(QColor(8, 8, 16));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(210, 160);
    p.rotate(-28);
    for (int k = 40; k > 0; --k) {
        const int v = 255 - k * 5;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(v, v, v - 10, 40));
        p.drawEllipse(QPointF(0, 0), k * 4.0, k * 1.6);
    }
    p.resetTransform();
    QRandomGenerator rng(2770);
    p.setBrush(Qt::white);
    for (int i = 0; i < 40; ++i)
        p.drawEllipse(QPointF(rng.bounded(420), rng.bounded(320)), 1.2, 1.2);
    p.end();
    return img;
}

constexpr const char* kChartAnswer =
    R"({"chartid":"X28224JBK","image_uri":"https://app.aavso.org/vsp/chart/X28224JBK.png",)"
    R"("auid":"000-BCD-142","star":"RR Lyr","ra":"19:25:27.91","dec":"+42:47:03.7",)"
    R"("fov":20.0,"maglimit":15.0,"photometry":[)"
    R"({"auid":"000-BBC-123","ra":"19:25:42.10","dec":"+42:44:12.5","label":"74","bands":[)"
    R"({"band":"B","mag":8.105,"error":0.02},{"band":"V","mag":7.412,"error":0.01}]},)"
    R"({"auid":"000-BBC-131","ra":"19:26:01.77","dec":"+42:51:30.2","label":"81","bands":[)"
    R"({"band":"B","mag":8.912,"error":0.03},{"band":"V","mag":8.094,"error":0.02},)"
    R"({"band":"Ic","mag":7.301,"error":0.04}]},)"
    R"({"auid":"000-BBC-140","ra":"19:24:58.30","dec":"+42:40:05.9","label":"86","bands":[)"
    R"({"band":"U","mag":9.402,"error":0.05},{"band":"B","mag":9.101,"error":0.02},)"
    R"({"band":"V","mag":8.633,"error":0.01},{"band":"Rc","mag":8.357,"error":0.02}]},)"
    R"({"auid":"000-BBC-152","ra":"19:25:11.04","dec":"+42:55:48.0","label":"93","bands":[)"
    R"({"band":"V","mag":9.318,"error":0.03},{"band":"J","mag":8.201,"error":0.02},)"
    R"({"band":"H","mag":7.944,"error":0.02},{"band":"K","mag":7.880,"error":0.03}]}]})";

// Observer code 1-3, Julian day 4-13, method 14 (blank: visual), magnitude 15-20.
constexpr const char* kMeasures =
    "ABC2460101.42 7.6\r\n"
    "DEF2460101.45N7.42\r\n"
    "ABC2460102.39 8.0\r\n"
    "GHI2460103.51 7.9\r\n"
    "DEF2460104.40N7.88\r\n"
    "LMN2460105.47 7.3\r\n"
    "ABC2460106.38 8.1\r\n";

// An RR Lyrae star's magnitude at a phase: a slow decline from maximum, a quick rise.
double rrLyraeMagnitude(double phase) {
    const double f = phase < 0.85 ? phase / 0.85 : 1.0 - (phase - 0.85) / 0.15;
    return 7.1 + 1.0 * f;
}

// Measures of RR Lyr between two Julian dates, from its catalogue elements with some scatter:
// visual estimates, V and B photometry, a few fainter-than estimates. Database answer with
// `delimiter` between the fields, or AFOEV archive lines.
std::string rrLyraeMeasures(double from, double to, bool database) {
    const double period = 0.5668060, epoch = 2445000.5170;
    QRandomGenerator rng(static_cast<quint32>(from));
    std::string out =
        database ? "JD@@@mag@@@uncert@@@band@@@fainterThan@@@obsCode@@@obsName@@@starName\n" : "";
    const char* names[] = {"Smith, John", "Nakamura, Keiko", "Okafor, Ada", "Lindqvist, Per"};
    const char* codes[] = {"ABC", "DEF", "GHI", "LMN"};
    for (double jd = from + 0.3; jd < to; jd += database ? 0.13 + rng.bounded(0.35) : 1.9) {
        const double cycles = (jd - epoch) / period;
        const double m = rrLyraeMagnitude(cycles - std::floor(cycles));
        const int kind = rng.bounded(10);
        const int who = rng.bounded(4);
        if (database) {
            const bool visual = kind < 4, blue = kind == 9;
            const bool fainter = visual && kind == 0 && m > 7.9;
            const double mag = fainter ? 7.8
                                       : m + (blue ? 0.28 : 0.0) +
                                             (visual ? 0.3 : 0.05) * (rng.generateDouble() - 0.5);
            out += taliven::fixed(jd, 0, 5) + "@@@" + taliven::trim(taliven::fixed(mag, 0, 3)) +
                   "@@@" + (visual ? "" : "0.012") + "@@@" +
                   (visual ? "Vis."
                    : blue ? "B"
                           : "V") +
                   "@@@" + (fainter ? "1" : "0") + "@@@" + codes[who] + "@@@" + names[who] +
                   "@@@RR Lyr\n";
        } else {
            const double mag = m + 0.3 * (rng.generateDouble() - 0.5);
            out += std::string(codes[who]) + taliven::fixed(jd, 10, 2) + " " +
                   taliven::fixed(mag, 0, 1) + (kind == 0 ? ":" : "") + "\r\n";
        }
    }
    return out;
}

double queryNumber(const std::string& url, const std::string& key) {
    const std::size_t at = url.find("&" + key + "=");
    if (at == std::string::npos) return 0;
    const std::size_t start = at + key.size() + 2;
    return taliven::readNumber(std::string_view(url).substr(start, url.find('&', start) - start));
}

// The transfers the filled sheets make, answered from the texts above.
class CannedNetwork : public taliven::Downloader {
  protected:
    taliven::TransferOutcome doFetchHttp(const std::string& url, const std::string& file,
                                         const taliven::HttpOptions&) override {
        const fs::path target(file);
        if (url.ends_with(".png"))
            return outcome(chartPicture(900).save(QFile::decodeName(file.c_str())));
        if (target.extension() == ".json") return outcome(write(file, kChartAnswer));
        if (url.find("view=api.delim") != std::string::npos) {
            const double from = std::max(queryNumber(url, "fromjd"), 2460663.5);
            return outcome(
                write(file, rrLyraeMeasures(from, queryNumber(url, "tojd"), true).c_str()));
        }
        return taliven::TransferOutcome::refused(404, "Not Found");
    }
    taliven::TransferOutcome doFetchFtp(const std::string&, const std::string& remotePath,
                                        const std::string& localFile, const std::string&,
                                        const std::string&) override {
        if (remotePath.find("/lyr/") == std::string::npos)
            return taliven::TransferOutcome::refused(550, "No such file");
        // The light curve asks for the whole archive file into its cache.
        if (localFile.find(taliven::kCurveCacheDir) != std::string::npos)
            return outcome(write(localFile, rrLyraeMeasures(2460663.5, 2461393.5, false).c_str()));
        return outcome(write(localFile, kMeasures));
    }

  private:
    static taliven::TransferOutcome outcome(bool stored) {
        return stored ? taliven::TransferOutcome::madeWith(200)
                      : taliven::TransferOutcome::notStored("");
    }
    static bool write(const std::string& file, const char* text) {
        QFile f(QFile::decodeName(file.c_str()));
        return f.open(QIODevice::WriteOnly) && f.write(text) >= 0;
    }
};

constexpr const char* kTnsAnswer =
    "\"ID\",\"Name\",\"RA\",\"DEC\",\"Obj. Type\",\"Redshift\",\"Host Name\",\"Host "
    "Redshift\",\"Reporting Group/s\",\"Discovery Data Source/s\",\"Classifying "
    "Group/s\",\"Associated Group/s\",\"Disc. Internal Name\",\"Disc. Instrument/s\",\"Class. "
    "Instrument/s\",\"TNS AT\",\"Public\",\"End Prop. Period\",\"Discovery Mag/Flux\",\"Discovery "
    "Filter\",\"Discovery Date (UT)\",\"Sender\",\"Remarks\",\"Unreal\",\"Discovery "
    "Bibcode\",\"Classification Bibcodes\",\"Ext. catalog/s\",\"Auto classification\"\n"
    "\"11253\",\"SN 2026bh\",\"09:09:35.059\",\"+33:07:22.12\",\"SN "
    "IIn\",\"\",\"NGC2770\",\"\",\"Pan-STARRS1\",\"\",\"\",\"\",\"\",\"PS1 - "
    "GPC1\",\"\",\"\",\"1\",\"\",\"16.456\",\"r-PS1\",\"2026-11-27 "
    "04:12:00.000\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"11301\",\"SN 2026ck\",\"12:22:54.90\",\"+15:49:20.6\",\"SN "
    "Ia\",\"\",\"M100\",\"\",\"ZTF\",\"\",\"\",\"\",\"\",\"P48 - "
    "ZTF-Cam\",\"\",\"\",\"1\",\"\",\"14.90\",\"g-ZTF\",\"2026-12-01 "
    "10:30:00.000\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"11320\",\"SN 2026dq\",\"03:22:41.72\",\"-37:12:29.5\",\"SN "
    "II\",\"\",\"NGC1316\",\"\",\"ATLAS\",\"\",\"\",\"\",\"\",\"ATLAS - "
    "ACAM1\",\"\",\"\",\"1\",\"\",\"15.7\",\"orange-ATLAS\",\"2026-12-04 "
    "02:05:00.000\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"11342\",\"SN 2026ew\",\"13:29:52.70\",\"+47:11:42.9\",\"SN "
    "Ic\",\"\",\"M51\",\"\",\"ASAS-SN\",\"\",\"\",\"\",\"\",\"ASASSN-1 - "
    "Brutus\",\"\",\"\",\"1\",\"\",\"13.8\",\"V-ASASSN\",\"2026-12-08 "
    "23:40:00.000\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n";

constexpr const char* kNovaePage =
    "<html><head><title>Extragalactic novae</title></head>\n"
    "<body>\n"
    "<a name=\"N2026-11a\"></a><font color=\"red\">Nova M31 2026-11a</font> in M31\n"
    "<br />Nova discovered 2026/11/06.512 by K. Itagaki\n"
    "<br />R.A. = 00h42m44.40s, Decl. = +41&deg;16'09.0\"\n"
    "<br />Mag 17.2 (unfiltered CCD)\n"
    "<hr />\n"
    "<a name=\"N2026-11b\"></a><font color=\"red\">Nova M33 2026-11b</font>\n"
    "<br />Nova discovered 2026/11/19 by the ASAS-SN survey\n"
    "<br />R.A. = 01h33m50.90s, Decl. = +30&deg;39'36.0\"\n"
    "<br />Mag 18.1 (V)\n"
    "<hr />\n"
    "<a name=\"N2026-12a\"></a><font color=\"red\">Nova M81 2026-12a</font>\n"
    "<br />Nova discovered 2026/12/02 by ZTF\n"
    "<br />R.A. = 09h55m33.20s, Decl. = +69&deg;03'55.1\"\n"
    "<br />Mag 18.4\n"
    "<hr />\n"
    "</body></html>\n";

void writeText(const fs::path& file, const std::string& text) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(text.data(), static_cast<qint64>(text.size()));
}

std::string readText(const fs::path& file) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

void replaceLine(std::string& ini, const std::string& key, const std::string& value) {
    const std::size_t at = ini.find(key + "=");
    if (at == std::string::npos) return;
    const std::size_t end = ini.find_first_of("\r\n", at);
    ini.replace(at, end - at, key + "=" + value);
}

// A fresh working directory: the sample, the terms agreed, the language and observer codes, and
// the supernova and novae answers to reuse.
void prepareWorkDir(const fs::path& sample, const fs::path& work, const std::string& langage) {
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& f : fs::directory_iterator(sample))
        fs::copy(f.path(), work / f.path().filename());
    std::string ini = readText(work / "taliven.ini");
    replaceLine(ini, "Langage", langage);
    replaceLine(ini, "Rapport.Obs.AFOEV", "ABC");
    replaceLine(ini, "Rapport.Obs.VSNET", "Dup");
    ini +=
        "[Site]\r\nSite.Latitude=48.8566\r\nSite.Longitude=2.3522\r\nSite.Altitude=35\r\n"
        "Site.HauteurMin=20\r\nSite.SoleilNuit=-12\r\n";
    ini += "[Acknowledgment]\r\nAcknowledgment.Agree=OK\r\n";
    writeText(work / "taliven.ini", ini);
    writeText(work / "tns_search.csv", kTnsAnswer);
    writeText(work / "novae.html", kNovaePage);
}

// Whether w is in the scrolled part of a scroll area of the window (it may lie outside the
// window: it is reached by scrolling).
bool insideScrollArea(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// Lists the labels and buttons whose text is wider than they are, and the children that stick
// out of their window: what a user would see cut off.
void reportCutOff(QWidget* window, const QString& name) {
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->objectName().startsWith("qt_")) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        auto* label = qobject_cast<QLabel*>(w);
        const bool textWidget =
            (label && !label->hasScaledContents()) || qobject_cast<QAbstractButton*>(w);
        const bool wordWrap = label && label->wordWrap();
        if (textWidget && !wordWrap && w->sizeHint().width() > w->width() + 1)
            std::printf("  %s: %s needs %d px, has %d\n", name.toUtf8().constData(),
                        w->objectName().toUtf8().constData(), w->sizeHint().width(), w->width());
        if (!inside.contains(r) && !qobject_cast<QAbstractItemView*>(w->parentWidget()) &&
            !insideScrollArea(w, window))
            std::printf("  %s: %s sticks out of the window\n", name.toUtf8().constData(),
                        w->objectName().toUtf8().constData());
    }
}

// Where the first character of a header label and of the list's rows (column `column`) fall in
// the window: a fixed-pitch header is over its columns only when both start at the same pixel
// in the same font.
int labelTextX(QLabel* l, QWidget* window) {
    const int indent = l->indent() >= 0 ? l->indent() : 0;
    return l->mapTo(window, l->contentsRect().topLeft()).x() + l->margin() + indent;
}
int rowTextX(QAbstractItemView* v, QWidget* window, int column) {
    const QModelIndex first = v->model()->index(0, column);
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    return v->viewport()->mapTo(window, v->visualRect(first).topLeft()).x() + margin;
}

void reportHeaders(QWidget* window, const QString& name) {
    const char* pairs[][3] = {{"Label2", "Label1", "ListView1"},
                              {"Label15", "Label16", "ListView3"},
                              {"Label5", "Label6", "ListView2"},
                              {"Label21", "Label22", "ListView4"}};
    for (const auto& p : pairs) {
        auto* view = window->findChild<QAbstractItemView*>(p[2]);
        if (!view || !view->isVisible() || view->model()->rowCount() == 0) continue;
        for (int k = 0; k < 2; ++k) {
            auto* label = window->findChild<QLabel*>(p[k]);
            const int dx = labelTextX(label, window) - rowTextX(view, window, 0);
            if (dx != 0 || label->font() != view->font())
                std::printf("  %s: %s starts %d px right of the rows of %s%s\n",
                            name.toUtf8().constData(), p[k], dx, p[2],
                            label->font() != view->font() ? ", in another font" : "");
        }
        if (view->model()->columnCount() > 1) {
            const QFontMetricsF fm(view->font());
            const int dx = rowTextX(view, window, 1) - rowTextX(view, window, 0);
            const int chars = qRound(dx / fm.horizontalAdvance(' '));
            if (dx != qRound(fm.horizontalAdvance(QString(chars, ' '))))
                std::printf(
                    "  %s: the second column of %s is %d px in, not a whole number of "
                    "characters\n",
                    name.toUtf8().constData(), p[2], dx);
        }
    }
}

void save(QWidget* w, const QString& dir, const QString& name) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    reportCutOff(w, name);
    reportHeaders(w, name);
    QImage picture = w->grab().toImage();
    // Most windows have no more than 256 colours: stored with a palette, the picture is a third
    // of the size and exactly the same.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height() && colours.size() <= 256; ++y)
        for (int x = 0; x < picture.width() && colours.size() <= 256; ++x)
            colours.insert(picture.pixel(x, y));
    if (colours.size() <= 256)
        picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
    picture.save(dir + "/" + name + ".png");
    std::printf("%s/%s.png\n", dir.toUtf8().constData(), name.toUtf8().constData());
}

const char* const kSheetNames[] = {"filtres",    "gcvs",  "variable", "rrlyrae",
                                   "supernovae", "novae", "rapport",  "remerciements"};

// Fills every sheet through its handlers, as an observer preparing a night would.
void fillSheets(MainWindow& main) {
    // The list: every type down to magnitude 12 at minimum.
    main.showSheet(0);
    main.selectAllTypes();
    main.findChild<QAbstractButton*>("CheckMagMin")->setChecked(true);
    main.findChild<QLineEdit*>("LabeledEdit2")->setText("12");
    main.filterList();
    // A star with its chart, its standards and its AFOEV measures.
    main.showSheet(2);
    main.findChild<QLineEdit*>("LabeledEdit7")->setText("RR Lyr");
    main.searchCatalogue();
    main.fetchChart();
    main.fetchStandards();
    main.fetchStarMeasures();
    // The RR Lyrae maxima of the whole night.
    main.findChild<QSpinBox*>("SpinEditMaxiAvant")->setValue(12);
    // The night's transients.
    main.showSheet(4);
    main.fetchSupernovae();
    main.showSheet(5);
    main.fetchNovae();
    // A measure of the star, as both report lines.
    main.showSheet(2);
    main.reportStar();
    main.findChild<QLineEdit*>("MaskEditMagnitude")->setText("07.45");
    main.showAfoevLine();
    main.showVsnetLine();
}

void shootSheets(MainWindow& main, const QString& out, const QString& suffix) {
    auto* tabs = main.findChild<QTabWidget*>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i) {
        main.showSheet(i);
        save(&main, out, QString::number(i + 1) + "-" + kSheetNames[i] + suffix);
    }
}

// The window at its designed size, then larger (a window of fixed size is taken once).
void shootWindow(QWidget* w, const QString& out, const QString& name) {
    w->show();
    save(w, out, name);
    if (w->minimumSize() == w->maximumSize() || w->layout() == nullptr ||
        w->layout()->sizeConstraint() == QLayout::SetFixedSize)
        return;
    const QSize designed = w->size();
    w->resize(designed.width() * 3 / 2, designed.height() * 3 / 2);
    save(w, out, name + "-large");
    w->resize(designed);
}

// A chart request half received; its address is longer than the window, as the real ones are.
void shootTransfer(taliven::Downloader& network, const taliven::Settings& settings, QWidget* owner,
                   const QString& out, const QString& name) {
    TransferWindow transfer(network, settings, owner);
    transfer.setShowDelayMs(0);
    transfer.started(
        "https://app.aavso.org/vsp/api/chart/?star=RR+Lyr&fov=20&maglimit=15&north=up"
        "&east=left&orientation=visual&format=json",
        "variable.json");
    transfer.progress(48213, 120000);
    shootWindow(&transfer, out, name);
    transfer.finished();
    transfer.hide();
}

// RR Lyr's light curve from both sources over the last two years, then its phase diagram.
void shootLightCurve(Program& program, const QString& out, const QString& suffix) {
    LightCurveWindow& w = *program.lightCurveWindow;
    w.showStar(program.state.catalogue.lookup("Lyr", "RR"));
    shootWindow(&w, out, "light-curve" + suffix);
    w.findChild<QAbstractButton*>("CheckPhase")->setChecked(true);
    shootWindow(&w, out, "light-curve-phase" + suffix);
    w.findChild<QAbstractButton*>("CheckPhase")->setChecked(false);
    w.hide();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <sample dir> <output dir>\n", argv[0]);
        return 2;
    }
    const fs::path sample = fs::absolute(argv[1]);
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(out);
    const QSize large(1600, 1000);
    const fs::path base = fs::temp_directory_path() / "taliven-screenshots";
    // One evening, so that the pictures are the same at every run.
    taliven::setFixedClock({2026, 12, 18, 19, 30, 0, 0});

    {
        const fs::path work = base / "fr";
        prepareWorkDir(sample, work, "FR");
        fs::current_path(work);
        galaxyPicture().save(QString::fromStdString((work / "NGC2770.png").string()));
        QuietPrompts prompts;
        CannedNetwork network;
        Program program(prompts, network);
        MainWindow& main = *program.mainWindow;
        main.show();
        const QSize designed = main.size();
        std::printf("main window: %dx%d, at least %dx%d\n", designed.width(), designed.height(),
                    main.minimumSizeHint().width(), main.minimumSizeHint().height());
        fillSheets(main);
        shootSheets(main, out, "");

        // Secondary windows.
        CatalogueProgressWindow reading(&main);
        reading.setProgressText(QString::fromUtf8(program.state.messages.readingCatalogue));
        reading.setProgress(42);
        shootWindow(&reading, out, "catalogue-loading");
        reading.hide();

        shootTransfer(network, program.state.settings, &main, out, "transfert");

        shootWindow(program.measuresWindow.get(), out, "afoev-measures");
        program.measuresWindow->hide();
        program.chartPictureWindow->showPicture("NGC2770.png", "NGC2770");
        shootWindow(program.chartPictureWindow.get(), out, "chart-picture");
        program.chartPictureWindow->hide();
        main.zoomChart();
        shootWindow(program.zoomWindow.get(), out, "zoom");
        program.zoomWindow->hide();
        shootWindow(program.requestsWindow.get(), out, "observation-requests");
        program.requestsWindow->hide();
        main.showAbout();
        shootWindow(program.aboutBox.get(), out, "about");
        program.aboutBox->hide();
        shootWindow(program.standardsWindow.get(), out, "standards");
        program.standardsWindow->hide();
        main.openConfiguration();
        shootWindow(program.configurationDialog.get(), out, "configuration");
        program.configurationDialog->hide();
        shootLightCurve(program, out, "");
        main.showTonight();
        shootWindow(main.tonightWindow(), out, "tonight");
        main.tonightWindow()->hide();

        main.resize(large);
        shootSheets(main, out, "-large");
        main.resize(designed);

        // The report sheet with the observer list open.
        main.showSheet(6);
        main.showObserverList();
        save(&main, out, "7-rapport-observateurs");
        fs::current_path(base);
    }
    {
        const fs::path work = base / "en";
        prepareWorkDir(sample, work, "EN");
        fs::current_path(work);
        QuietPrompts prompts;
        CannedNetwork network;
        Program program(prompts, network);
        MainWindow& main = *program.mainWindow;
        main.show();
        fillSheets(main);
        shootSheets(main, out, "-en");
        shootLightCurve(program, out, "-en");
        shootTransfer(network, program.state.settings, &main, out, "transfert-en");
        main.resize(large);
        shootSheets(main, out, "-en-large");
        main.showTonight();
        shootWindow(main.tonightWindow(), out, "tonight-en");
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        fs::current_path(base);
    }
    return 0;
}
