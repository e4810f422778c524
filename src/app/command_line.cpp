// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "app/language.h"
#include "app/settings.h"

namespace taliven {

namespace {

// The toolkit's own options, which it takes out of the arguments when the application object is
// made; they may be spelt with one dash or two. Those that take a value take the next argument,
// or the text after "=".
constexpr std::array<std::string_view, 12> kToolkitValued = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
// Options without a value: a match here consumes nothing after it. A text after "=" is tolerated,
// since the name is cut at "=" before the lookup: "-qmljsdebugger=x" is looked up as
// "qmljsdebugger" and let through.
constexpr std::array<std::string_view, 8> kToolkitFlags = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "qmljsdebugger", "dialogs", "fontengine"};

// Templated on the length because the two tables differ in size (12 and 8). The comparison is
// exact and case-sensitive, so "Style" or a shortened "plat" is not found.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

// A single pass from left to right, in which help, version or a mistake returns at once; what was
// read before it (directory, platformGiven) stays in the result. A repeated --dir overwrites the
// earlier one, so the last counts. Running off the end leaves the action at Run.
CommandLine readCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    // Fills the shared `line` by reference, then returns a copy of it. Anything else the caller
    // must see, such as missingValue, therefore has to be set before this is called.
    auto mistake = [&line](std::string_view argument, bool option) {
        line.action = CommandLine::Action::Mistake;
        line.wrong = std::string(argument);
        line.wrongIsOption = option;
        return line;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view a = arguments[i];
        if (a == "-h" || a == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (a == "-v" || a == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (a == "--dir") {
            // The next argument is taken whatever it looks like: "--dir -h" names a directory "-h"
            // and does not ask for help. Only the end of the list counts as a missing value here.
            if (i + 1 == arguments.size()) {
                line.missingValue = true;
                return mistake(a, true);
            }
            line.directory = std::string(arguments[++i]);
            continue;
        }
        if (a.starts_with("--dir=")) {
            line.directory = std::string(a.substr(6));
            if (line.directory.empty()) {
                line.missingValue = true;
                return mistake("--dir", true);
            }
            continue;
        }
        // An empty argument, a lone "-" and a word without a leading dash are reported as plain
        // arguments. From here on `a` has at least two characters and starts with a dash.
        if (a.size() < 2 || a[0] != '-') return mistake(a, false);
        // One or two dashes are dropped, then the name is cut at the first "=": "--platform=xcb"
        // gives "platform" with valueGiven true. Without "=", eq is npos and substr keeps the
        // whole name. A bare "--" leaves an empty name, which is in neither table and ends as an
        // unknown option.
        std::string_view name = a.substr(a.starts_with("--") ? 2 : 1);
        const std::size_t eq = name.find('=');
        const bool valueGiven = eq != std::string_view::npos;
        name = name.substr(0, eq);
        if (among(kToolkitValued, name)) {
            if (name == "platform" || name == "display") line.platformGiven = true;
            // The value is skipped so that it is not judged as an argument of its own: in "-style
            // fusion", "fusion" would otherwise be a mistake. When the option comes last, the
            // index merely passes the end and the loop stops, so the absent value is not reported
            // here.
            if (!valueGiven) ++i;
            continue;
        }
        if (among(kToolkitFlags, name)) continue;
        return mistake(a, true);
    }
    return line;
}

std::string versionText() {
    return std::string(kSoftware) + "\n";
}

// The two texts are written out by hand, separately from the parsing, so a change to the options
// in readCommandLine has to be carried into both languages.
std::string helpText(bool french) {
    if (french)
        return "Usage : taliven [--dir <DIR>] [options de Qt]\n"
               "\n"
               "Atelier des observateurs d'étoiles variables. Taliven travaille dans son\n"
               "répertoire de travail : ses réglages (taliven.ini), le catalogue et tous les\n"
               "fichiers qu'il écrit s'y trouvent.\n"
               "\n"
               "Options :\n"
               "  -h, --help     Affiche cette aide.\n"
               "  -v, --version  Affiche la version.\n"
               "  --dir <DIR>    Travaille dans le répertoire DIR (créé s'il manque) au lieu du\n"
               "                 répertoire courant.\n"
               "\n"
               "Les options de Qt (-platform, -style, -reverse...) sont aussi acceptées.\n";
    return "Usage: taliven [--dir <DIR>] [Qt options]\n"
           "\n"
           "Workbench for observers of variable stars. Taliven works in its working directory:\n"
           "its settings (taliven.ini), the catalogue and every file it writes are there.\n"
           "\n"
           "Options:\n"
           "  -h, --help     Displays this help.\n"
           "  -v, --version  Displays the version.\n"
           "  --dir <DIR>    Works in the directory DIR (created when missing) instead of the\n"
           "                 current directory.\n"
           "\n"
           "Qt's options (-platform, -style, -reverse...) are accepted too.\n";
}

// missingValue is tested first because a --dir without its value is also marked wrongIsOption; in
// the other order it would be announced as an unknown option.
std::string mistakeText(const CommandLine& line, bool french) {
    std::string first;
    if (line.missingValue)
        first = french ? "taliven : l'option --dir demande un répertoire"
                       : "taliven: the option --dir needs a directory";
    else if (line.wrongIsOption)
        first = french ? "taliven : option inconnue « " + line.wrong + " »"
                       : "taliven: unknown option '" + line.wrong + "'";
    else
        first = french ? "taliven : argument non compris « " + line.wrong + " »"
                       : "taliven: argument not understood: '" + line.wrong + "'";
    return first + "\n\n" + helpText(french);
}

// The filesystem calls take an error_code, so that their failures come back as a message and not
// as an exception. A relative `directory` is resolved against the current one, so a second call
// with the same relative name would go one level deeper.
std::string enterWorkingDirectory(const std::string& directory, bool french) {
    namespace fs = std::filesystem;
    const fs::path path(directory);
    std::error_code ec;
    // A plain file of that name gets its own message before any creation is tried. If exists()
    // itself fails it yields false, and the creation below reports the trouble.
    if (fs::exists(path, ec) && !fs::is_directory(path, ec))
        return french ? "« " + directory + " » n'est pas un répertoire."
                      : "\"" + directory + "\" is not a directory.";
    fs::create_directories(path, ec);
    // ec is tested and not the returned bool, because create_directories returns false without an
    // error when the directory is already there.
    if (ec)
        return french ? "Impossible de créer le répertoire « " + directory + " »."
                      : "Cannot create the directory \"" + directory + "\".";
    // This changes the directory of the whole process: relative names such as "taliven.ini"
    // resolve inside it from here on.
    fs::current_path(path, ec);
    if (ec)
        return french ? "Impossible de travailler dans le répertoire « " + directory + " »."
                      : "Cannot work in the directory \"" + directory + "\".";
    return {};
}

// Reads the file without changing the working directory, so the language can be known before
// enterWorkingDirectory is called. After that call a relative `directory` would be looked up
// inside itself; the empty string then names the right file. A failed read is not reported.
std::string languageOfDirectory(const std::string& directory) {
    namespace fs = std::filesystem;
    Settings settings;
    const fs::path file =
        directory.empty() ? fs::path("taliven.ini") : fs::path(directory) / "taliven.ini";
    readSettingsFile(file.string(), settings);
    return settings.Langage;
}

}  // namespace taliven
