// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "app/download.h"
#include "archives/measures.h"
#include "catalogue/astro.h"
#include "catalogue/textutil.h"
#include "rrlyrae/maxima.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

const std::vector<std::string> kObservers = {
    padCut("Jean Dupont", 30) + "DUP",
    padCut("Old Name", 30) + "XYZ",
    padCut("New Name", 30) + "XYZ",
};

struct Expected {
    double jd;
    double mag;
    bool fainter;
    bool uncertain;
    const char* band;
    const char* observer;
};

void expectMeasures(const MeasureSet& set, const std::vector<Expected>& want, const char* what) {
    ASSERT_EQ(set.measures.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Measure& m = set.measures[i];
        EXPECT_DOUBLE_EQ(m.jd, want[i].jd) << what << " #" << i;
        EXPECT_DOUBLE_EQ(m.magnitude, want[i].mag) << what << " #" << i;
        EXPECT_EQ(m.fainterThan, want[i].fainter) << what << " #" << i;
        EXPECT_EQ(m.uncertain, want[i].uncertain) << what << " #" << i;
        EXPECT_EQ(set.bandOf(m), want[i].band) << what << " #" << i;
        EXPECT_EQ(set.observerOf(m), want[i].observer) << what << " #" << i;
    }
}

}  // namespace

TEST(Measures, AfoevLines) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<Expected> measures;
        int unreadable;
    } cases[] = {
        {"visual, name from the list",
         "DUP2455000.50 8.53\r\n",
         {{2455000.5, 8.53, false, false, "Vis.", "Jean Dupont"}},
         0},
        {"CCD V, columns after 20 ignored",
         "DUP2455000.50N12.345 remark",
         {{2455000.5, 12.345, false, false, "V", "Jean Dupont"}},
         0},
        {"fainter-than and uncertain",
         "DUP2455000.50 <13.0\nDUP2455001.50 9.5:\n",
         {{2455000.5, 13.0, true, false, "Vis.", "Jean Dupont"},
          {2455001.5, 9.5, false, true, "Vis.", "Jean Dupont"}},
         0},
        {"date less 2400000",
         "DUP  55000.25M10.1",
         {{2455000.25, 10.1, false, false, "B", "Jean Dupont"}},
         0},
        {"later observer item wins, unknown code shown",
         "XYZ2455000.50 8.5\rQQQ2455000.60 8.6",
         {{2455000.5, 8.5, false, false, "Vis.", "New Name"},
          {2455000.6, 8.6, false, false, "Vis.", "QQQ"}},
         0},
        {"methods in words and undefined codes",
         "DUP2455000.50B9.0\nDUP2455000.50I9.1\n",
         {{2455000.5, 9.0, false, false, "Photographic", "Jean Dupont"},
          {2455000.5, 9.1, false, false, "?I", "Jean Dupont"}},
         0},
        {"short, dateless and magnitude-less lines counted; blank lines not",
         "DUP2455000.50N\n\n   \nDUPyesterday N8.5\nDUP2455000.50 faint\nDUP2455000.50 8.5\n",
         {{2455000.5, 8.5, false, false, "Vis.", "Jean Dupont"}},
         3},
        {"a date that is no Julian date", "DUP     -12.5 8.5\nDUP9999999.00 8.5\n", {}, 2},
    };
    for (const Case& c : cases) {
        const MeasureSet set = readAfoevMeasures(c.text, kObservers);
        expectMeasures(set, c.measures, c.what);
        EXPECT_EQ(set.unreadable, c.unreadable) << c.what;
    }
}

TEST(Measures, AidAnswers) {
    const std::string header =
        "obsType@@@JD@@@mag@@@uncert@@@band@@@fainterThan@@@obsCode@@@obsName@@@starName\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<Expected> measures;
        int unreadable;
    } cases[] = {
        {"comma inside an observer's name",
         header + "Visual@@@2460000.1234@@@8.6@@@@@@Vis.@@@0@@@ABC@@@Smith, John@@@SS Cyg\n",
         {{2460000.1234, 8.6, false, false, "Vis.", "Smith, John"}},
         0},
        {"fainter-than column, uncertainty, code when no name",
         header + "CCD@@@2460001.5@@@14.2@@@0.05@@@V@@@1@@@XYZ@@@@@@SS Cyg\r\n" +
             "CCD@@@2460002.5@@@11.9:@@@@@@TG@@@0@@@XYZ@@@ @@@SS Cyg\r\n",
         {{2460001.5, 14.2, true, false, "V", "XYZ"}, {2460002.5, 11.9, false, true, "TG", "XYZ"}},
         0},
        {"short line and unreadable numbers counted",
         header + "Visual@@@2460000.5\n" + "Visual@@@soon@@@8.6@@@@@@Vis.@@@0@@@A@@@B@@@C\n" +
             "Visual@@@2460000.5@@@bright@@@@@@Vis.@@@0@@@A@@@B@@@C\n" +
             "Visual@@@2460003.5@@@<15.0@@@@@@Vis.@@@0@@@A@@@Ann@@@C\n",
         {{2460003.5, 15.0, true, false, "Vis.", "Ann"}},
         3},
        {"columns found by name in any order, names without case, line cut after mag",
         "MAG@@@jd\n9.1@@@2460004.5\n",
         {{2460004.5, 9.1, false, false, "?", ""}},
         0},
    };
    for (const Case& c : cases) {
        const AidAnswer a = readAidMeasures(c.text);
        EXPECT_FALSE(a.empty) << c.what;
        EXPECT_FALSE(a.notATable) << c.what;
        expectMeasures(a.set, c.measures, c.what);
        EXPECT_EQ(a.set.unreadable, c.unreadable) << c.what;
    }
    EXPECT_DOUBLE_EQ(readAidMeasures(cases[1].text).set.measures[0].uncertainty, 0.05);

    struct Kind {
        const char* what;
        const char* text;
        bool empty, notATable;
    } kinds[] = {
        {"empty answer: unknown star", "", true, false},
        {"blank answer", "\r\n \n", true, false},
        {"header only: no measures", "JD@@@mag@@@band\r\n", false, false},
        {"error page", "<html><body>Service unavailable</body></html>\n", false, true},
        {"comma-separated header", "JD,mag,band\n2460000.5,8.0,V\n", false, true},
    };
    for (const Kind& k : kinds) {
        const AidAnswer a = readAidMeasures(k.text);
        EXPECT_EQ(a.empty, k.empty) << k.what;
        EXPECT_EQ(a.notATable, k.notATable) << k.what;
        EXPECT_TRUE(a.set.measures.empty()) << k.what;
    }
}

TEST(Measures, FoldOnPeriodAndEpoch) {
    const double P = 0.5668, E = 2442923.4193;
    std::vector<Measure> ms;
    struct Case {
        const char* what;
        double jd;
        double phase;
    } cases[] = {
        {"at the epoch", E, 0.0},
        {"half a period later", E + P / 2, 0.5},
        {"a thousand cycles later, a quarter on", E + 1000 * P + P / 4, 0.25},
        {"a quarter period before the epoch", E - P / 4, 0.75},
        {"many cycles before the epoch, at a maximum", E - 20000 * P, 0.0},
        {"just before the epoch", E - 1e-9, 1.0 - 1e-9 / P},
    };
    for (const Case& c : cases) {
        Measure m;
        m.jd = c.jd;
        ms.push_back(m);
    }
    const std::vector<double> phases = foldPhases(ms, P, E);
    ASSERT_EQ(phases.size(), ms.size());
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const double d = std::abs(phases[i] - cases[i].phase);
        EXPECT_LT(std::min(d, 1.0 - d), 1e-6) << cases[i].what;
        EXPECT_GE(phases[i], 0.0) << cases[i].what;
        EXPECT_LT(phases[i], 1.0) << cases[i].what;
    }
    EXPECT_TRUE(foldPhases(ms, 0, E).empty());
    EXPECT_TRUE(foldPhases(ms, -1, E).empty());
}

TEST(Measures, PredictedMarksHoldTheListsMaxima) {
    variable v;
    v.Period = 0.5668;
    v.Epoch = 42923.4193;
    struct Case {
        const char* what;
        double T;
    } cases[] = {
        {"after the epoch", 2460000.3},
        {"on a maximum", 42923.4193 + 2400000 + 30000 * 0.5668},
        {"before the epoch", 2440000.0},
        {"at the epoch", 2442923.4193},
    };
    for (const Case& c : cases) {
        const PredictedMaximum listed = predictMaximum(v, c.T);
        const PredictedMarks marks =
            predictedMarks(v.Period, v.Epoch, false, c.T - 3 * v.Period, c.T + 3 * v.Period);
        ASSERT_FALSE(marks.times.empty()) << c.what;
        EXPECT_NE(std::find(marks.times.begin(), marks.times.end(), listed.tmax), marks.times.end())
            << c.what;
        for (std::size_t i = 1; i < marks.times.size(); ++i)
            EXPECT_NEAR(marks.times[i] - marks.times[i - 1], v.Period, 1e-6) << c.what;
        if (c.T >= v.Epoch + 2400000) {
            auto firstAfter = std::upper_bound(marks.times.begin(), marks.times.end(), c.T);
            ASSERT_NE(firstAfter, marks.times.end()) << c.what;
            EXPECT_EQ(*firstAfter, listed.tmax) << c.what;
        }
    }
    EXPECT_TRUE(predictedMarks(0, v.Epoch, false, 2460000, 2460100).times.empty());
    EXPECT_TRUE(predictedMarks(v.Period, 0, false, 2460000, 2460100).times.empty());
    const PredictedMarks dense = predictedMarks(0.01, 1.0, true, 2400000, 2460000, 5000);
    EXPECT_TRUE(dense.tooMany);
    EXPECT_TRUE(dense.times.empty());
    EXPECT_TRUE(dense.minima);
    EXPECT_TRUE(isEclipsingType("EA/SD"));
    EXPECT_TRUE(isEclipsingType(" EW"));
    EXPECT_FALSE(isEclipsingType("RRAB"));
    EXPECT_FALSE(isEclipsingType(""));
}

TEST(Measures, CivilDatesOfJulianDates) {
    struct Case {
        const char* what;
        double jd;
        const char* text;
    } cases[] = {
        {"J2000", 2451545.0, "2000-01-01 12:00"},
        {"midnight starting a year", JulianDay(1, 1, 2025), "2025-01-01 00:00"},
        {"a minute rounds into the next day", JulianDay(1, 3, 2024) - 0.1 / 1440,
         "2024-03-01 00:00"},
        {"leap day", JulianDay(29, 2, 2024) + 0.75, "2024-02-29 18:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(civilText(c.jd), c.text) << c.what;
}

TEST(Measures, RequestAddressesInYearlyPieces) {
    const std::vector<YearPiece> pieces =
        yearPieces(JulianDay(21, 12, 2024) + 0.25, JulianDay(21, 12, 2026));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].year, 2024);
    EXPECT_EQ(pieces[2].year, 2026);
    EXPECT_DOUBLE_EQ(pieces[0].toJd, pieces[1].fromJd);
    EXPECT_DOUBLE_EQ(pieces[1].fromJd, 2460676.5);
    EXPECT_EQ(
        aidRequestUrl("https://vsx.aavso.org/index.php/", aidStarName("SS", "Cyg"), pieces[1]),
        "https://vsx.aavso.org/index.php?view=api.delim&ident=SS%20Cyg&fromjd=2460676.5"
        "&tojd=2461041.5&delimiter=@@@");
    EXPECT_TRUE(yearPieces(2460000, 2459000).empty());

    struct Name {
        const char* name;
        const char* abbrev;
        const char* shown;
    } names[] = {{"RR", "Lyr", "RR Lyr"},
                 {"V0398", "Aql", "V398 Aql"},
                 {"V1500", "Cyg", "V1500 Cyg"},
                 {"V", "Sgr", "V Sgr"},
                 {"V0", "Aql", "V0 Aql"}};
    for (const Name& n : names) EXPECT_EQ(aidStarName(n.name, n.abbrev), n.shown) << n.shown;
    EXPECT_EQ(aidRequestUrl("http://h", "R&D=1 Cyg", pieces[0]).substr(0, 40),
              "http://h?view=api.delim&ident=R%26D%3D1%");
}

TEST(Measures, CacheDirectoriesStayInside) {
    EXPECT_EQ(curveCacheDir("RR", "Lyr", MeasureSource::AFOEV), "courbes/RR_Lyr/afoev");
    EXPECT_EQ(curveCacheDir("V0398", "Aql", MeasureSource::AAVSO), "courbes/V0398_Aql/aavso");
    EXPECT_EQ(curveCacheDir("../..", "/etc", MeasureSource::AAVSO), "courbes/_______etc/aavso");
}

TEST(Measures, CsvExport) {
    MeasureSet set = readAidMeasures(
                         "JD@@@mag@@@band@@@obsName@@@uncert@@@fainterThan\n"
                         "2460000.5@@@8.25@@@Vis.@@@Smith, John@@@@@@0\n"
                         "2460001.25@@@<14.0@@@V@@@A \"Bee\"@@@0.012@@@1\n")
                         .set;
    EXPECT_EQ(measuresCsv(set),
              "JD,Date,Magnitude,FainterThan,Uncertain,Uncertainty,Band,Observer,Source\r\n"
              "2460000.50000,2023-02-25 00:00,8.250,0,0,,Vis.,\"Smith, John\",AAVSO\r\n"
              "2460001.25000,2023-02-25 18:00,14.000,1,0,0.012,V,\"A \"\"Bee\"\"\",AAVSO\r\n");
}

// The database's real answer: 27 columns in its own order, the observer's code in "by", the
// comment codes, the validation flag and the fainter-than column.
TEST(Measures, AidAnswersInTheRealLayout) {
    const std::vector<std::string> columns = {
        "JD",        "mag",         "uncert",   "band",        "by",      "comCode",   "compStar1",
        "compStar2", "charts",      "comment",  "transformed", "airmass", "val",       "cmag",
        "kmag",      "starName",    "obsAffil", "mtype",       "adsRef",  "digitizer", "credit",
        "obsID",     "fainterThan", "obsType",  "software",    "obsName", "obsCountry"};
    ASSERT_EQ(columns.size(), 27u);
    // A line of the answer with the fields named set, the others empty.
    const auto line = [&](std::map<std::string, std::string> f) {
        std::string l;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) l += "@@@";
            l += f[columns[i]];
        }
        return l + "\n";
    };
    std::string header;
    for (std::size_t i = 0; i < columns.size(); ++i) header += (i ? "@@@" : "") + columns[i];
    header += "\n";
    struct Row {
        const char* what;
        std::map<std::string, std::string> fields;
        Expected measure;
        bool discrepant;
    } rows[] = {
        {"the name when given",
         {{"JD", "2460000.1"},
          {"mag", "8.6"},
          {"band", "Vis."},
          {"by", "SMJ"},
          {"obsName", "Smith, John"},
          {"val", "Z"},
          {"fainterThan", "0"}},
         {2460000.1, 8.6, false, false, "Vis.", "Smith, John"},
         false},
        {"the code in \"by\" when the name is empty",
         {{"JD", "2460000.2"}, {"mag", "8.7"}, {"band", "Vis."}, {"by", "XYZ"}, {"obsName", ""}},
         {2460000.2, 8.7, false, false, "Vis.", "XYZ"},
         false},
        {"fainterThan 1",
         {{"JD", "2460000.3"},
          {"mag", "14.0"},
          {"band", "Vis."},
          {"by", "XYZ"},
          {"fainterThan", "1"}},
         {2460000.3, 14.0, true, false, "Vis.", "XYZ"},
         false},
        {"\"<\" before the magnitude with fainterThan 0",
         {{"JD", "2460000.4"},
          {"mag", "<14.1"},
          {"band", "Vis."},
          {"by", "XYZ"},
          {"fainterThan", "0"}},
         {2460000.4, 14.1, true, false, "Vis.", "XYZ"},
         false},
        {"comment code Z: uncertain",
         {{"JD", "2460000.5"}, {"mag", "9.0"}, {"band", "Vis."}, {"by", "XYZ"}, {"comCode", "Z"}},
         {2460000.5, 9.0, false, true, "Vis.", "XYZ"},
         false},
        {"comment codes together, Z among them",
         {{"JD", "2460000.6"}, {"mag", "9.1"}, {"band", "Vis."}, {"by", "XYZ"}, {"comCode", "BZY"}},
         {2460000.6, 9.1, false, true, "Vis.", "XYZ"},
         false},
        {"other comment codes: certain",
         {{"JD", "2460000.7"}, {"mag", "9.2"}, {"band", "Vis."}, {"by", "XYZ"}, {"comCode", "BY"}},
         {2460000.7, 9.2, false, false, "Vis.", "XYZ"},
         false},
        {"validation T: discrepant",
         {{"JD", "2460000.8"},
          {"mag", "6.0"},
          {"band", "V"},
          {"by", "QQQ"},
          {"val", "T"},
          {"comment", "moon, haze"}},
         {2460000.8, 6.0, false, false, "V", "QQQ"},
         true},
        {"other validation flags are not",
         {{"JD", "2460000.9"}, {"mag", "8.9"}, {"band", "V"}, {"by", "QQQ"}, {"val", "V"}},
         {2460000.9, 8.9, false, false, "V", "QQQ"},
         false},
    };
    for (const Row& r : rows) {
        const AidAnswer a = readAidMeasures(header + line(r.fields));
        ASSERT_FALSE(a.notATable) << r.what;
        expectMeasures(a.set, {r.measure}, r.what);
        ASSERT_EQ(a.set.measures.size(), 1u) << r.what;
        EXPECT_EQ(a.set.measures[0].discrepant, r.discrepant) << r.what;
    }
    // The discrepant ones are left out of what is shown and analysed unless asked for.
    std::string all = header;
    for (const Row& r : rows) all += line(r.fields);
    const AidAnswer a = readAidMeasures(all);
    const MeasureSet kept = withoutDiscrepant(a.set);
    EXPECT_EQ(a.set.measures.size(), std::size(rows));
    EXPECT_EQ(kept.measures.size(), std::size(rows) - 1);
    EXPECT_EQ(kept.observers, a.set.observers);
}

TEST(Measures, SourceReportTexts) {
    SourceReport r;
    r.source = MeasureSource::AAVSO;
    r.measures = 120;
    r.unreadable = 3;
    EXPECT_EQ(sourceReportText(r, false), "AAVSO : 120 mesures, 3 lignes illisibles");
    EXPECT_EQ(sourceReportText(r, true), "AAVSO: 120 measures, 3 unreadable lines");
    r.discrepant = 2;
    EXPECT_EQ(sourceReportText(r, false),
              "AAVSO : 120 mesures (2 discordantes), 3 lignes illisibles");
    EXPECT_EQ(sourceReportText(r, true), "AAVSO: 120 measures (2 discrepant), 3 unreadable lines");
    r.discrepant = 1;
    EXPECT_EQ(sourceReportText(r, false),
              "AAVSO : 120 mesures (1 discordante), 3 lignes illisibles");
    r.discrepant = 0;
    r.status = SourceStatus::UnknownStar;
    r.unreadable = 0;
    EXPECT_EQ(sourceReportText(r, true), "AAVSO: star unknown to the database");
    r.status = SourceStatus::Failed;
    r.source = MeasureSource::AFOEV;
    r.address = "/pub/afoev/lyr/rr";
    r.why = "no answer";
    EXPECT_EQ(sourceReportText(r, false),
              "AFOEV : échec de la récupération de /pub/afoev/lyr/rr (no answer)");
}

// Both sources through real servers on the loopback address: the archive by FTP and the database
// by HTTP, answers kept in the cache and reused until a refresh.
class LightCurveLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        archive_ = work_.path() / "ftproot";
        std::filesystem::create_directories(archive_ / "pub/afoev/lyr");
        writeArchive("DUP2460300.50 8.5\nDUP2460700.50N9.0:\nDUPshort\nDUP2400000.50 7.0\n");
        http_.server().Get(
            "/index.php", [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard lock(mutex_);
                asked_.push_back(req.get_param_value("ident") + " " +
                                 req.get_param_value("fromjd") + " " + req.get_param_value("tojd") +
                                 " " + req.get_param_value("delimiter"));
                if (req.get_param_value("ident") == "RZ Lyr") {  // a page that is no table
                    res.set_content("<html><body>Maintenance</body></html>", "text/html");
                    return;
                }
                if (req.get_param_value("ident") != "RR Lyr") return;  // unknown: empty answer
                if (req.get_param_value("fromjd") == "2460310.5") {    // 2024
                    res.set_content(
                        "JD@@@mag@@@band@@@obsName\n2460500.5@@@8.1@@@V@@@Smith, J.\n"
                        "2460676.5@@@8.2@@@V@@@on the boundary\nbroken\n",
                        "text/plain");
                    return;
                }
                res.set_content("JD@@@mag@@@band@@@obsName\n2460676.5@@@8.2@@@V@@@Smith, J.\n",
                                "text/plain");
            });
        http_.start();
        ftp_ = std::make_unique<test::LocalFtpServer>(archive_.string());
        ASSERT_TRUE(ftp_->running());
    }

    void writeArchive(const std::string& text) { work_.write("ftproot/pub/afoev/lyr/rr", text); }

    LightCurveData load(const std::string& name, bool refresh, int cancelAt = 0) {
        CurveRequest r;
        r.name = name;
        r.abbrev = "Lyr";
        r.fromJd = JulianDay(1, 6, 2024);
        r.toJd = JulianDay(1, 6, 2025);
        r.refresh = refresh;
        r.aidBase = http_.url("/index.php");
        const CurveFetch ftp = [this](const std::string& path, const std::string& file) {
            ++ftpCount_;
            return FetchResult{download_.ftpGet(ftp_->hostPort(), path, file, "anonymous", "a@b"),
                               false, "not found"};
        };
        // cancelAt: the user cancels the transfer of that piece (1 for the first).
        int piece = 0;
        const CurveFetch http = [&, this](const std::string& url, const std::string& file) {
            if (++piece == cancelAt) return FetchResult{false, true, ""};
            return FetchResult{download_.DownloadFileHttp(url, file), false, "no answer"};
        };
        return loadLightCurve(r, {padCut("Jean Dupont", 30) + "DUP"}, ftp, http);
    }

    test::TempWorkDir work_;
    std::filesystem::path archive_;
    test::LocalHttpServer http_;
    std::unique_ptr<test::LocalFtpServer> ftp_;
    CurlDownloader download_{"taliven-test"};
    std::mutex mutex_;
    std::vector<std::string> asked_;
    int ftpCount_ = 0;
};

TEST_F(LightCurveLoad, BothSourcesCachedUntilRefresh) {
    const LightCurveData first = load("RR", false);
    ASSERT_EQ(first.reports.size(), 2u);
    EXPECT_EQ(sourceReportText(first.reports[0], true), "AFOEV: 1 measure, 1 unreadable line");
    EXPECT_EQ(sourceReportText(first.reports[1], true), "AAVSO: 2 measures, 1 unreadable line");
    EXPECT_EQ(asked_, (std::vector<std::string>{"RR Lyr 2460310.5 2460676.5 @@@",
                                                "RR Lyr 2460676.5 2461041.5 @@@"}));
    ASSERT_EQ(first.set.measures.size(), 3u);  // by date, the boundary measure once
    EXPECT_DOUBLE_EQ(first.set.measures[0].jd, 2460500.5);
    EXPECT_EQ(first.set.observerOf(first.set.measures[0]), "Smith, J.");
    EXPECT_DOUBLE_EQ(first.set.measures[1].jd, 2460676.5);
    EXPECT_EQ(first.set.observerOf(first.set.measures[1]), "Smith, J.");
    EXPECT_EQ(first.set.measures[2].source, MeasureSource::AFOEV);
    EXPECT_TRUE(first.set.measures[2].uncertain);
    EXPECT_TRUE(work_.exists("courbes/RR_Lyr/aavso/2024.txt"));
    EXPECT_TRUE(work_.exists("courbes/RR_Lyr/afoev/archive.txt"));

    writeArchive("DUP2460300.50 8.5\n");
    const LightCurveData again = load("RR", false);
    EXPECT_EQ(asked_.size(), 2u);
    EXPECT_EQ(ftpCount_, 1);
    EXPECT_TRUE(again.reports[0].fromCache);
    EXPECT_TRUE(again.reports[1].fromCache);
    EXPECT_EQ(again.set.measures.size(), 3u);

    const LightCurveData fresh = load("RR", true);
    EXPECT_EQ(asked_.size(), 4u);
    EXPECT_EQ(fresh.reports[0].status, SourceStatus::NoMeasures);
    EXPECT_EQ(sourceReportText(fresh.reports[0], false), "AFOEV : aucune mesure");
}

TEST_F(LightCurveLoad, UnknownStarAndFailedSource) {
    const LightCurveData d = load("XX", false);
    ASSERT_EQ(d.reports.size(), 2u);
    EXPECT_EQ(d.reports[0].status, SourceStatus::Failed);
    EXPECT_EQ(sourceReportText(d.reports[0], true),
              "AFOEV: failed to fetch /pub/afoev/lyr/xx (not found)");
    EXPECT_EQ(d.reports[1].status, SourceStatus::UnknownStar);
    EXPECT_TRUE(d.set.measures.empty());
    EXPECT_FALSE(work_.exists("courbes/XX_Lyr/afoev/archive.txt"));
}

TEST_F(LightCurveLoad, CancelledPieceEndsTheSource) {
    const LightCurveData d = load("RR", false, 2);
    ASSERT_EQ(d.reports.size(), 2u);
    EXPECT_EQ(d.reports[1].status, SourceStatus::Cancelled);
    EXPECT_EQ(sourceReportText(d.reports[1], false), "AAVSO : annulé, 1 ligne illisible");
    EXPECT_EQ(asked_.size(), 1u);  // the first piece only
    EXPECT_EQ(d.reports[0].status, SourceStatus::Read);
    EXPECT_EQ(d.set.measures.size(), 1u);  // the archive's measure; none from the database
    // The first piece stays in the cache; the cancelled one is asked for again next time.
    EXPECT_TRUE(work_.exists("courbes/RR_Lyr/aavso/2024.txt"));
    EXPECT_FALSE(work_.exists("courbes/RR_Lyr/aavso/2025.txt"));
    load("RR", false);
    EXPECT_EQ(asked_.size(), 2u);
}

TEST_F(LightCurveLoad, AnswerThatIsNoTableIsNotKept) {
    const LightCurveData d = load("RZ", false);
    ASSERT_EQ(d.reports.size(), 2u);
    EXPECT_EQ(d.reports[1].status, SourceStatus::NotATable);
    EXPECT_EQ(sourceReportText(d.reports[1], true),
              "AAVSO: the answer of " + http_.url("/index.php") +
                  "?view=api.delim&ident=RZ%20Lyr&fromjd=2460310.5&tojd=2460676.5&delimiter=@@@"
                  " is not a table of measures");
    EXPECT_FALSE(work_.exists("courbes/RZ_Lyr/aavso/2024.txt"));
    EXPECT_EQ(asked_.size(), 1u);
}
