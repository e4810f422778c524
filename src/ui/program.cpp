#include "ui/program.h"

#include "ui/about_box.h"
#include "ui/afoev_measures_window.h"
#include "ui/chart_picture_window.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/main_window.h"
#include "ui/observation_requests_window.h"
#include "ui/standards_window.h"
#include "ui/zoom_window.h"

Program::Program(Prompts& prompts, taliven::Downloader& download) {
    mainWindow = std::make_unique<MainWindow>(state, prompts, download);
    chartPictureWindow = std::make_unique<ChartPictureWindow>(state);
    zoomWindow = std::make_unique<ZoomWindow>(state);
    requestsWindow =
        std::make_unique<ObservationRequestsWindow>(state, requestHooksOf(*mainWindow));
    aboutBox = std::make_unique<AboutBox>(state);
    standardsWindow = std::make_unique<StandardsWindow>(state);
    configurationDialog = std::make_unique<ConfigurationDialog>(
        state, prompts, download, [this] { mainWindow->saveSettings(); });
    measuresWindow = std::make_unique<AfoevMeasuresWindow>(state);
    lightCurveWindow = std::make_unique<LightCurveWindow>(state, prompts, download);
    SecondaryWindows w;
    w.measuresWindow = measuresWindow.get();
    w.chartPictureWindow = chartPictureWindow.get();
    w.zoomWindow = zoomWindow.get();
    w.requestsWindow = requestsWindow.get();
    w.aboutBox = aboutBox.get();
    w.standardsWindow = standardsWindow.get();
    w.configurationDialog = configurationDialog.get();
    w.lightCurveWindow = lightCurveWindow.get();
    mainWindow->attachWindows(w);
}

Program::~Program() {
    mainWindow.reset();
    lightCurveWindow.reset();
    measuresWindow.reset();
    configurationDialog.reset();
    standardsWindow.reset();
    aboutBox.reset();
    requestsWindow.reset();
    zoomWindow.reset();
    chartPictureWindow.reset();
}
