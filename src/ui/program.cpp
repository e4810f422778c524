// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program.h"

#include <utility>

#include "ui/about_box.h"
#include "ui/afoev_measures_window.h"
#include "ui/chart_picture_window.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/main_window.h"
#include "ui/observation_requests_window.h"
#include "ui/standards_window.h"
#include "ui/zoom_window.h"

// Builds the program's windows around the shared state and takes them down again. The constructor
// gives each secondary window a factory, makes the main window and the requests window, then hands
// the main window getters that run the other factories on first use. This helper wraps a factory
// so that the window reads the language of the start: started in FR with EN chosen since, it is
// built in FR, and the guard puts EN back on return or on an exception. At the end the main window
// goes first.
template <class W>
std::unique_ptr<W> Program::inStartLanguage(const std::function<std::unique_ptr<W>()>& make) {
    struct Restore {
        std::string& language;
        std::string chosen;
        ~Restore() { language = std::move(chosen); }
    } restore{state.settings.Langage, state.settings.Langage};
    state.settings.Langage = startLanguage_;
    return make();
}

// Most factories run long after this constructor, so prompts and download, captured by reference,
// must outlive the object.
Program::Program(Prompts& prompts, taliven::Downloader& download)
    : chartPictureWindow([this] {
          return inStartLanguage<ChartPictureWindow>(
              [this] { return std::make_unique<ChartPictureWindow>(state); });
      }),
      zoomWindow([this] {
          return inStartLanguage<ZoomWindow>(
              [this] { return std::make_unique<ZoomWindow>(state); });
      }),
      requestsWindow([this] {
          return std::make_unique<ObservationRequestsWindow>(state, requestHooksOf(*mainWindow));
      }),
      aboutBox([this] {
          return inStartLanguage<AboutBox>([this] { return std::make_unique<AboutBox>(state); });
      }),
      standardsWindow([this] {
          return inStartLanguage<StandardsWindow>(
              [this] { return std::make_unique<StandardsWindow>(state); });
      }),
      configurationDialog([this, &prompts, &download] {
          return inStartLanguage<ConfigurationDialog>([this, &prompts, &download] {
              return std::make_unique<ConfigurationDialog>(state, prompts, download,
                                                           [this] { mainWindow->saveSettings(); });
          });
      }),
      measuresWindow([this] {
          return inStartLanguage<AfoevMeasuresWindow>(
              [this] { return std::make_unique<AfoevMeasuresWindow>(state); });
      }),
      lightCurveWindow([this, &prompts, &download] {
          auto w = inStartLanguage<LightCurveWindow>([this, &prompts, &download] {
              return std::make_unique<LightCurveWindow>(state, prompts, download);
          });
          // Outside the guard, so this runs under the language now set. The window gets the
          // address of the main window's adopted elements and a callback to report changes.
          w->setAdoptedTable(&mainWindow->adoptedElements(),
                             [this] { mainWindow->adoptedElementsChanged(); });
          return w;
      }) {
    // The main window has to exist first: the requests window's factory dereferences it, and the
    // start language is copied only once the start-up sequence has run.
    mainWindow = std::make_unique<MainWindow>(state, prompts, download);
    startLanguage_ = state.settings.Langage;
    requestsWindow.get();
    SecondaryWindows w;
    w.measuresWindow = [this] { return measuresWindow.get(); };
    w.chartPictureWindow = [this] { return chartPictureWindow.get(); };
    w.zoomWindow = [this] { return zoomWindow.get(); };
    w.requestsWindow = [this] { return requestsWindow.get(); };
    w.aboutBox = [this] { return aboutBox.get(); };
    w.standardsWindow = [this] { return standardsWindow.get(); };
    w.configurationDialog = [this] { return configurationDialog.get(); };
    w.lightCurveWindow = [this] { return lightCurveWindow.get(); };
    mainWindow->attachWindows(w);
}

// Left to themselves, the members would go in reverse order of declaration, with the main window
// after the secondary ones. state is declared first and so still outlives the windows.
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

#if defined(__SANITIZE_ADDRESS__)
#define TALIVEN_FREES_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALIVEN_FREES_AT_EXIT 1
#endif
#endif

void endWithProcess(std::unique_ptr<Program> program) {
#ifdef TALIVEN_FREES_AT_EXIT
    program.reset();
#else
    // release() skips ~Program, so the shutdown has to be called by hand.
    program->mainWindow->shutDown();
    static_cast<void>(program.release());
#endif
}
