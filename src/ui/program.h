// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows, created in the start-up order around one shared state.
#pragma once

#include <functional>
#include <memory>
#include <string>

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

// A secondary window, made the first time it is asked for and kept until the program ends.
template <class W>
class WindowOnDemand {
  public:
    explicit WindowOnDemand(std::function<std::unique_ptr<W>()> make) : make_(std::move(make)) {}
    W* get() {
        if (!window_) window_ = make_();
        return window_.get();
    }
    W* operator->() { return get(); }
    W& operator*() { return *get(); }
    bool made() const { return window_ != nullptr; }
    void reset() { window_.reset(); }

  private:
    std::function<std::unique_ptr<W>()> make_;
    std::unique_ptr<W> window_;
};

class Program {
  public:
    // Creates MainWindow (its creation runs the start-up sequence), then ChartPictureWindow,
    // ZoomWindow, ObservationRequestsWindow and AfoevMeasuresWindow, in that order. AboutBox,
    // StandardsWindow, ConfigurationDialog and LightCurveWindow, the costly ones, are made on
    // first use, in the language of the start, so that they show what they would have shown had
    // they been made with the others.
    Program(Prompts& prompts, taliven::Downloader& download);
    // Destroys the main window first (its shutdown writes the saved elements).
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    taliven::AppState state;
    std::unique_ptr<MainWindow> mainWindow;
    WindowOnDemand<ChartPictureWindow> chartPictureWindow;
    WindowOnDemand<ZoomWindow> zoomWindow;
    WindowOnDemand<ObservationRequestsWindow> requestsWindow;
    WindowOnDemand<AboutBox> aboutBox;
    WindowOnDemand<StandardsWindow> standardsWindow;
    WindowOnDemand<ConfigurationDialog> configurationDialog;
    WindowOnDemand<AfoevMeasuresWindow> measuresWindow;
    WindowOnDemand<LightCurveWindow> lightCurveWindow;

  private:
    // Makes a window with the settings' language set back to the start's meanwhile: the
    // windows read it when made, and a language chosen since takes effect at the next start.
    template <class W>
    std::unique_ptr<W> inStartLanguage(const std::function<std::unique_ptr<W>()>& make);

    std::string startLanguage_;
};

// Ends the program in a process about to exit: runs the shutdown sequence (what is kept is
// written, as when the program is destroyed) and leaves the windows and the catalogue to the
// process's end, which gives their memory back at once rather than piece by piece. Builds with
// AddressSanitizer destroy everything, so that its leak check keeps its meaning.
void endWithProcess(std::unique_ptr<Program> program);
