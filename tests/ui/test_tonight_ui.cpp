// SPDX-License-Identifier: GPL-3.0-or-later
// Tonight through the real windows: the site fields of the configuration dialog, the Tonight
// window from the GCVS and RR Lyrae sheets, the Filters sheet's "observable tonight" and the
// RR Lyrae rows' altitudes, at a fixed clock in Paris.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <set>

#include "app/site.h"
#include "catalogue/calendar.h"
#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "selection/filter.h"
#include "sky/tonight.h"
#include "ui/altitude_curve_view.h"
#include "ui/configuration_dialog.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/tonight_window.h"
#include "ui_tonight_window.h"

using namespace taliven;
using taliven::test::rowsOf;
using taliven::test::UiEnv;

namespace {

constexpr int kFiltersSheet = 0, kRRLyraeSheet = 3, kSupernovaeSheet = 4, kReportSheet = 6;

class Tonight : public ::testing::Test {
  protected:
    UiEnv env;

    void SetUp() override {
        // 18:00 UT on 2024-11-01 (19:00 in Paris); dark (-12) from 17:40 to 05:35 UT.
        setenv("TZ", "Europe/Paris", 1);
        tzset();
        setFixedClock({2024, 11, 1, 18, 0, 0, 0});
    }
    void TearDown() override { clearFixedClock(); }

    void start(bool withSite, const char* langage = "FR", int sheet = 1, const char* zone = "") {
        Settings s = test::loopbackSettings();
        s.SiteFuseauHoraire = zone;
        s.Langage = langage;
        s.RRLyraeDelaiMax = 24;
        if (withSite) {
            s.SiteSection = true;
            s.SiteLatitude = "48.8566";
            s.SiteLongitude = "2.3522";
            s.SiteAltitude = "35";
        }
        env.writeSettings(s, true, sheet);
        env.start();
    }
    template <class T>
    T* control(const char* name) {
        return env.main().findChild<T*>(QString::fromLatin1(name));
    }
    void listEverything() {
        for (variable& v : env.state().catalogue.records()) v.InList = true;
    }
    sky::Night night() {
        return sky::Night({48.8566, 2.3522, 35}, utcJulianDate(2024, 11, 1, 18, 0), -12);
    }
};

TEST_F(Tonight, WindowFromTheGcvsSheetListsTheNightsEvents) {
    start(true);
    listEverything();
    control<QPushButton>("ButtonCetteNuit")->click();
    TonightWindow* w = env.main().tonightWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cette nuit"));
    // The night by its dates, begun at dusk; then its dark hours.
    EXPECT_TRUE(w->ui()->LabelNuit->text().startsWith(
        QStringLiteral("Cette nuit : nuit du 1er au 2 novembre 2024 (commencée à 17:4")))
        << w->ui()->LabelNuit->text().toStdString();
    EXPECT_TRUE(w->ui()->LabelNuit->text().contains(QStringLiteral(" TU)\nNuit noire de 17:4")));
    EXPECT_TRUE(w->ui()->LabelHeures->text().contains(QStringLiteral("Europe/Paris")));

    const std::vector<std::string> events = rowsOf(w->ui()->ListViewEvenements);
    const std::vector<std::string> stars = rowsOf(w->ui()->ListViewEtoiles);
    EXPECT_EQ(stars.size(), static_cast<std::size_t>(env.state().catalogue.CatalogueCount()));
    ASSERT_FALSE(events.empty());
    // By time through the night (UT after dusk, or after midnight), local time one hour later.
    auto minutesOfNight = [](const std::string& row, std::size_t at) {
        const int m =
            static_cast<int>(readInt(row.substr(at, 2)) * 60 + readInt(row.substr(at + 3, 2)));
        return m < 12 * 60 ? m + 24 * 60 : m;
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(events[i]);
        EXPECT_EQ(minutesOfNight(events[i], 7) - minutesOfNight(events[i], 0), 60);
        // A span overlapping the night: its instant within half a day of it.
        EXPECT_GE(minutesOfNight(events[i], 0), 12 * 60);
        if (i > 0) EXPECT_GE(minutesOfNight(events[i], 0), minutesOfNight(events[i - 1], 0));
        const std::string kind = events[i].substr(14, 7);
        EXPECT_TRUE(kind == "Maximum" || kind == "Minimum");
        // A span observable whole: at its instant the star is above the limit in the dark.
        if (events[i].find("  en entier") != std::string::npos) {
            EXPECT_GT(readNumber(trim(events[i].substr(58, 5))), 20.0);
            EXPECT_LT(readNumber(trim(events[i].substr(72, 6))), -12.0);
        }
    }
    const sky::Tonight t = sky::buildTonight(env.state().catalogue, night(), 20);
    EXPECT_EQ(events.size(), t.events.size());

    // Choosing a row draws its star's curve; a double-click shows it on the Variable sheet.
    auto* view = w->ui()->ListViewEvenements;
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_TRUE(w->ui()->CourbeHauteur->hasCurve());
    EXPECT_FALSE(w->ui()->CourbeHauteur->picture().isNull());
    emit view->doubleClicked(view->model()->index(0, 0));
    EXPECT_EQ(env.state().catalogue.CurrentStar, w->eventStars()[0]);
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentIndex(), 2);

    // Export as text: the night line, then the events under their header.
    env.prompts().files.push_back(QString::fromStdString((env.dir().path() / "nuit.txt").string()));
    w->ui()->ButtonExportNuit->click();
    const auto text = readFile((env.dir().path() / "nuit.txt").string());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, 36), "Cette nuit : nuit du 1er au 2 novemb");
    EXPECT_NE(text->find("\r\nNuit noire de "), std::string::npos);
    EXPECT_NE(text->find("\r\nTU     Local  Evénement Etoile"), std::string::npos);
    EXPECT_NE(text->find("\r\n" + events[0] + "\r\n"), std::string::npos);

    // A file that cannot be written is said in French, through the prompts.
    const std::string lost = (env.dir().path() / "nodir" / "nuit.txt").string();
    env.prompts().files.push_back(QString::fromStdString(lost));
    env.prompts().messages.clear();
    w->ui()->ButtonExportNuit->click();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(),
              "Impossible d'écrire le fichier " + lost + " : dossier introuvable.");
}

// Enlarged, the window gives its height to the lists of many rows (the night's events, the
// stars) and the curve; the box of a few dated rows keeps to its rows.
TEST_F(Tonight, EnlargedTheLongListsGrow) {
    start(true);
    listEverything();
    control<QPushButton>("ButtonCetteNuit")->click();
    TonightWindow* w = env.main().tonightWindow();
    const auto& ui = *w->ui();
    QListView* dated = ui.ListViewLonguePeriode;
    const int rows = dated->model()->rowCount();
    ASSERT_GE(rows, 1);
    w->resize(1060, 640);
    QTest::qWait(0);
    const int events = ui.ListViewEvenements->height(), stars = ui.ListViewEtoiles->height();
    const int datedBefore = dated->height();
    w->resize(1060, 1000);
    QTest::qWait(0);
    EXPECT_GT(ui.ListViewEvenements->height(), events + 60);
    EXPECT_GT(ui.ListViewEtoiles->height(), stars + 90);
    EXPECT_LE(dated->height(), datedBefore + 10);
    // All its rows in view.
    EXPECT_GE(dated->viewport()->height(), rows * dated->sizeHintForRow(0));
}

TEST_F(Tonight, EnglishAndFromTheRRLyraeSheet) {
    start(true, "EN", kRRLyraeSheet);
    listEverything();
    control<QPushButton>("ButtonCetteNuitRR")->click();
    TonightWindow* w = env.main().tonightWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tonight"));
    EXPECT_TRUE(w->ui()->LabelEnteteEvenements->text().startsWith(QStringLiteral("UT     Local")));
    EXPECT_TRUE(w->ui()->LabelNuit->text().startsWith(
        QStringLiteral("Tonight: night of 1\u20132 November 2024 (begun at 17:4")));
    EXPECT_TRUE(w->ui()->LabelNuit->text().contains(QStringLiteral("\nDark from ")));
    EXPECT_EQ(control<QPushButton>("ButtonCetteNuitRR")->text(), QStringLiteral("Tonight..."));
    env.main().showSheet(kFiltersSheet);
    EXPECT_EQ(control<QCheckBox>("CheckBoxObservable")->text(),
              QStringLiteral("Observable tonight"));
}

TEST_F(Tonight, WithoutASiteTheCommandsSaySo) {
    start(false);
    listEverything();
    control<QPushButton>("ButtonCetteNuit")->click();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0],
              QStringLiteral("Entrez d'abord la latitude et la longitude de votre site dans la "
                             "configuration."));
    EXPECT_FALSE(env.main().tonightWindow()->isVisible());

    // The filter criterion does not run without a site: the list stays.
    env.main().showSheet(kFiltersSheet);
    control<QCheckBox>("CheckBoxObservable")->setChecked(true);
    control<QPushButton>("ButtonFiltrer")->click();
    EXPECT_EQ(env.prompts().messages.size(), 2u);
    EXPECT_EQ(listedCount(env.state().catalogue), env.state().catalogue.CatalogueCount());
}

TEST_F(Tonight, FilterObservableTonight) {
    start(true);
    env.main().showSheet(kFiltersSheet);
    control<QPushButton>("ButtonTousType")->click();
    control<QCheckBox>("CheckBoxObservable")->setChecked(true);
    const sky::Night n = night();
    const TypeMatcher allTypes(std::vector<std::string>(kTypeKeys.begin(), kTypeKeys.end()));
    for (const char* minutes : {"60", "300"}) {
        SCOPED_TRACE(minutes);
        control<QLineEdit>("EditObservableMinutes")->setText(QString::fromLatin1(minutes));
        control<QPushButton>("ButtonFiltrer")->click();
        std::set<int> expected, listed;
        for (int i = 1; i <= env.state().catalogue.CatalogueCount(); ++i) {
            const variable& v = env.state().catalogue[i];
            if (v.InList) listed.insert(i);
            const double m = sky::observableMinutes(n, v, 20);
            if (m > 0 && m >= readNumber(minutes) && allTypes.matches(v.VarType))
                expected.insert(i);
        }
        EXPECT_EQ(listed, expected);
        EXPECT_FALSE(listed.empty());
        EXPECT_LT(listed.size(), static_cast<std::size_t>(env.state().catalogue.CatalogueCount()));
    }
}

TEST_F(Tonight, RRLyraeRowsWithAltitudesAndObservableOnly) {
    start(true, "FR", kRRLyraeSheet);
    for (variable& v : env.state().catalogue.records()) v.InList = v.VarType.starts_with("RR");
    control<QPushButton>("Button4")->click();
    auto* view = control<QListView>("ListView3");
    const std::vector<std::string> all = rowsOf(view);
    ASSERT_GT(all.size(), 2u);
    std::size_t withAltitudes = 0;
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].find("   Haut.") != std::string::npos) ++withAltitudes;
    EXPECT_GT(withAltitudes, 0u);

    control<QCheckBox>("CheckBoxObservablesSeulement")->click();
    const std::vector<std::string> observable = rowsOf(view);
    EXPECT_LT(observable.size(), all.size());
    for (std::size_t i = 0; i + 1 < observable.size(); ++i) {
        SCOPED_TRACE(observable[i]);
        const std::size_t h = observable[i].find("   Haut.");
        ASSERT_NE(h, std::string::npos);
        EXPECT_GT(readNumber(trim(observable[i].substr(h + 8, 6))), 20.0);
        EXPECT_LT(readNumber(trim(observable[i].substr(h + 22, 6))), -12.0);
    }
}

// Local times are the site's zone, each at that zone's offset at its instant.
TEST_F(Tonight, LocalTimesInTheSitesZone) {
    start(true, "FR", 1, "Asia/Tokyo");
    listEverything();
    control<QPushButton>("ButtonCetteNuit")->click();
    TonightWindow* w = env.main().tonightWindow();
    EXPECT_TRUE(w->ui()->LabelHeures->text().contains(QStringLiteral("(Asia/Tokyo)")));
    const std::vector<std::string> events = rowsOf(w->ui()->ListViewEvenements);
    ASSERT_FALSE(events.empty());
    const int ut = static_cast<int>(readInt(events[0].substr(0, 2))),
              local = static_cast<int>(readInt(events[0].substr(7, 2)));
    EXPECT_EQ((ut + 9) % 24, local) << events[0];
}

TEST_F(Tonight, AnEmptyListSaysSo) {
    start(true);
    for (variable& v : env.state().catalogue.records()) v.InList = false;
    control<QPushButton>("ButtonCetteNuit")->click();
    TonightWindow* w = env.main().tonightWindow();
    const std::vector<std::string> stars = rowsOf(w->ui()->ListViewEtoiles);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0].substr(0, 37), "Aucune étoile dans la liste actuelle");
    // A row of a sentence names no star: choosing it draws nothing.
    auto* view = w->ui()->ListViewEtoiles;
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_FALSE(w->ui()->CourbeHauteur->hasCurve());
    // Nothing to export; once the list holds a star and the night is refreshed, there is.
    EXPECT_FALSE(w->ui()->ButtonExportNuit->isEnabled());
    listEverything();
    w->ui()->ButtonActualiserNuit->click();
    EXPECT_TRUE(w->ui()->ButtonExportNuit->isEnabled());
}

// The curve is drawn at the screen's pixels: twice as many on a screen of ratio 2.
TEST_F(Tonight, CurveSharpAtDevicePixelRatioTwo) {
    const sky::Night n = night();
    variable v;
    v.RA = 3.1361;
    v.Dec = 40.9556;
    v.VarType = "EA/SD";
    const sky::AltitudeCurve c = sky::altitudeCurve(n, v, 20);
    const QImage one = renderAltitudeCurve(c, CurveCaptions{}, QSize(400, 200), 1.0);
    const QImage two = renderAltitudeCurve(c, CurveCaptions{}, QSize(400, 200), 2.0);
    EXPECT_EQ(one.size(), QSize(400, 200));
    EXPECT_EQ(two.size(), QSize(800, 400));
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(400, 200));
}

TEST_F(Tonight, ConfigurationSiteFieldsAreChecked) {
    start(false);
    ConfigurationDialog& d = *env.program().configurationDialog;
    d.show();
    auto* latitude = d.findChild<QLineEdit*>(QStringLiteral("LabeledEditSiteLatitude"));
    auto* longitude = d.findChild<QLineEdit*>(QStringLiteral("LabeledEditSiteLongitude"));
    ASSERT_NE(latitude, nullptr);
    ASSERT_NE(longitude, nullptr);

    latitude->setText(QStringLiteral("95"));
    emit latitude->editingFinished();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(
        env.prompts().messages[0],
        QStringLiteral("La latitude doit être un nombre entre -90 et 90 (point décimal « . »)."));
    EXPECT_EQ(latitude->text(), QString());
    EXPECT_FALSE(env.state().settings.SiteSection);

    latitude->setText(QStringLiteral("48.8566"));
    emit latitude->editingFinished();
    longitude->setText(QStringLiteral("-181"));
    emit longitude->editingFinished();
    EXPECT_EQ(env.prompts().messages.size(), 2u);
    longitude->setText(QStringLiteral("2.3522"));
    emit longitude->editingFinished();
    EXPECT_EQ(env.prompts().messages.size(), 2u);
    EXPECT_EQ(env.state().settings.SiteLatitude, "48.8566");
    EXPECT_EQ(env.state().settings.SiteLongitude, "2.3522");

    d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    const auto ini = readFile((env.dir().path() / kSettingsFile).string());
    ASSERT_TRUE(ini);
    EXPECT_NE(ini->find("[Site]\r\nSite.Latitude=48.8566\r\nSite.Longitude=2.3522\r\n"),
              std::string::npos);
}

// The site's time zone in the dialog: an IANA name is kept, an unknown one refused and put back,
// empty means the computer's; the Tonight window then shows that zone's local times.
TEST_F(Tonight, TimeZoneOfTheSite) {
    start(true);
    ConfigurationDialog& d = *env.program().configurationDialog;
    d.show();
    auto* zone = d.findChild<QLineEdit*>(QStringLiteral("LabeledEditSiteFuseauHoraire"));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(d.findChild<QGroupBox*>(QStringLiteral("GroupBoxSite")),
              zone->parentWidget());  // in the "Site d'observation" group
    EXPECT_EQ(zone->placeholderText(), QStringLiteral("Europe/Paris"));
    zone->setText(QStringLiteral("Mars/Olympus"));
    emit zone->editingFinished();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0],
              QStringLiteral("Le fuseau horaire « Mars/Olympus » est inconnu : donnez un nom comme "
                             "Europe/Paris, ou rien pour celui de l'ordinateur."));
    EXPECT_EQ(zone->text(), QString());
    EXPECT_EQ(env.state().settings.SiteFuseauHoraire, "");
    zone->setText(QStringLiteral("America/Santiago"));
    emit zone->editingFinished();
    EXPECT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.state().settings.SiteFuseauHoraire, "America/Santiago");
    d.hide();

    listEverything();
    control<QPushButton>("ButtonCetteNuit")->click();
    TonightWindow* w = env.main().tonightWindow();
    EXPECT_TRUE(w->ui()->LabelHeures->text().contains(QStringLiteral("(America/Santiago)")));
    // 2024-11-01 in Santiago: summer time, UT - 3 h.
    const std::vector<std::string> events = rowsOf(w->ui()->ListViewEvenements);
    ASSERT_FALSE(events.empty());
    const int ut = static_cast<int>(readInt(events[0].substr(0, 2))),
              local = static_cast<int>(readInt(events[0].substr(7, 2)));
    EXPECT_EQ((ut + 21) % 24, local) << events[0];
}

// At start-up the RR Lyrae fields and the report sheet's, labelled "T.U.", take UT, date
// included, wherever the site is (Tokyo: 2024-11-02 03:00 local when it is 18:00 UT); the
// supernovae's limit date is the site's local one. Those sheets, built when first shown, show the
// start's times however late they are first shown.
TEST_F(Tonight, StartUpFillsTheRRLyraeAndReportFieldsInUT) {
    start(true, "FR", 1, "Asia/Tokyo");
    setFixedClock({2024, 11, 3, 20, 30, 0, 0});
    env.main().showSheet(kRRLyraeSheet);
    EXPECT_EQ(control<QDateEdit>("DateTimePicker2")->date(), QDate(2024, 11, 1));
    EXPECT_EQ(control<QSpinBox>("SpinEdit1")->value(), 18);
    EXPECT_EQ(control<QSpinBox>("SpinEdit2")->value(), 0);
    env.main().showSheet(kReportSheet);
    EXPECT_EQ(control<QSpinBox>("SpinEdit5")->value(), 1);
    EXPECT_EQ(control<QLineEdit>("MaskEditHeure")->text(), QStringLiteral("18:00:00"));
    env.main().showSheet(kSupernovaeSheet);
    EXPECT_EQ(control<QDateEdit>("DateTimePicker1")->date(), QDate(2024, 10, 23));
}

}  // namespace
