// The program's windows, created in the start-up order around one shared state.
#pragma once

#include <memory>

#include "app/download.h"
#include "app/state.h"
#include "ui/prompts.h"

class MainWindow;
class AfoevMeasuresWindow;
class ChartPictureWindow;
class ZoomWindow;
class ObservationRequestsWindow;
class AboutBox;
class StandardsWindow;
class ConfigurationDialog;
class LightCurveWindow;

class Program {
  public:
    // Creates MainWindow (its creation runs the start-up sequence), then ChartPictureWindow,
    // ZoomWindow, ObservationRequestsWindow, AboutBox, StandardsWindow, ConfigurationDialog,
    // AfoevMeasuresWindow and LightCurveWindow.
    Program(Prompts& prompts, taliven::Downloader& download);
    // Destroys the main window first (its shutdown writes the saved elements).
    ~Program();

    taliven::AppState state;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<ChartPictureWindow> chartPictureWindow;
    std::unique_ptr<ZoomWindow> zoomWindow;
    std::unique_ptr<ObservationRequestsWindow> requestsWindow;
    std::unique_ptr<AboutBox> aboutBox;
    std::unique_ptr<StandardsWindow> standardsWindow;
    std::unique_ptr<ConfigurationDialog> configurationDialog;
    std::unique_ptr<AfoevMeasuresWindow> measuresWindow;
    std::unique_ptr<LightCurveWindow> lightCurveWindow;
};
