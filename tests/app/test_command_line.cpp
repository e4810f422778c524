// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "support/tempdir.h"

using namespace taliven;
using Action = CommandLine::Action;

// The toolkit rows expect Run with no mistake, so a toolkit option takes its value with it: in
// "-display --help" the second word is a display name and must not become Action::Help.
// platformGiven is expected for "-platform" and "-display", but not for "-style", "-qmljsdebugger"
// or "-reverse".
TEST(CommandLine, ReadsTheProgramsOptionsAndLetsTheToolkitsThrough) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        Action action;
        const char* directory;
        const char* wrong;  // the argument named in the mistake
        bool platformGiven;
    };
    // A directory read before the mistake or the help option is still reported, as "x" is in the
    // "--bogus" row.
    const Case cases[] = {
        {"nothing", {}, Action::Run, "", "", false},
        {"--dir and its value", {"--dir", "obs/2026"}, Action::Run, "obs/2026", "", false},
        {"--dir= form", {"--dir=obs"}, Action::Run, "obs", "", false},
        {"a later --dir wins", {"--dir", "a", "--dir", "b"}, Action::Run, "b", "", false},
        {"help, long and short", {"--dir", "x", "-h"}, Action::Help, "x", "", false},
        {"version before a mistake wins",
         {"--version", "somefile"},
         Action::Version,
         "",
         "",
         false},
        {"a plain word is not understood", {"somefile"}, Action::Mistake, "", "somefile", false},
        {"an unknown option", {"--dir", "x", "--bogus"}, Action::Mistake, "x", "--bogus", false},
        {"a lone dash is a plain word", {"-"}, Action::Mistake, "", "-", false},
        {"--dir without a value", {"--dir"}, Action::Mistake, "", "--dir", false},
        {"--dir= without a value", {"--dir="}, Action::Mistake, "", "--dir", false},
        // The toolkit's options keep their values away from the program's.
        {"toolkit options with values",
         {"-platform", "offscreen", "--style", "somefile"},
         Action::Run,
         "",
         "",
         true},
        {"toolkit options with =",
         {"-style=fusion", "-qmljsdebugger=port:1", "-reverse"},
         Action::Run,
         "",
         "",
         false},
        {"a value of a toolkit option is not the program's",
         {"-display", "--help"},
         Action::Run,
         "",
         "",
         true},
    };
    for (const Case& c : cases) {
        const CommandLine line = readCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << c.name;
        EXPECT_EQ(line.directory, c.directory) << c.name;
        EXPECT_EQ(line.wrong, c.wrong) << c.name;
        EXPECT_EQ(line.platformGiven, c.platformGiven) << c.name;
    }
}

// Feeds the result of readCommandLine straight into mistakeText, so the wording depends on the
// wrong argument recorded there. A leading dash selects the "unknown option" sentence, and "--dir"
// without its value has a sentence of its own.
TEST(CommandLine, MistakesNameTheArgumentBeforeTheUsage) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        bool french;
        const char* first;
    };
    const Case cases[] = {
        {"plain word, French", {"somefile"}, true, "taliven : argument non compris « somefile »"},
        {"plain word, English",
         {"somefile"},
         false,
         "taliven: argument not understood: 'somefile'"},
        {"option, French", {"-x"}, true, "taliven : option inconnue « -x »"},
        {"option, English", {"-x"}, false, "taliven: unknown option '-x'"},
        {"missing directory", {"--dir"}, false, "taliven: the option --dir needs a directory"},
    };
    for (const Case& c : cases) {
        const std::string text = mistakeText(readCommandLine(c.arguments), c.french);
        // The whole text is compared: the sentence, one blank line, then the help in the same
        // language.
        EXPECT_EQ(text, std::string(c.first) + "\n\n" + helpText(c.french)) << c.name;
    }
    EXPECT_TRUE(helpText(true).starts_with("Usage : taliven [--dir <DIR>]"));
    EXPECT_TRUE(helpText(false).starts_with("Usage: taliven [--dir <DIR>]"));
}

// --dir names the working directory; a missing one is created with its parents, relative to the
// directory the program was started in.
TEST(CommandLine, DirectoryIsEnteredAndCreatedWhenMissing) {
    namespace fs = std::filesystem;
    test::TempWorkDir dir;
    dir.write("plain-file", "x");
    // Taken after TempWorkDir has made its directory the current one, so the relative names in the
    // table resolve inside it.
    const fs::path start = fs::current_path();
    struct Case {
        const char* name;
        const char* directory;
        bool french;
        const char* problem;
    };
    // The order matters: the first row creates "obs/2026", which is what makes "obs/" an existing
    // directory in the second.
    const Case cases[] = {
        {"new nested directory", "obs/2026", true, ""},
        {"existing directory, trailing slash", "obs/", true, ""},
        {"a file is no directory, French", "plain-file", true,
         "« plain-file » n'est pas un répertoire."},
        {"a file is no directory, English", "plain-file", false,
         "\"plain-file\" is not a directory."},
        {"under a file", "plain-file/sub", false,
         "Cannot create the directory \"plain-file/sub\"."},
    };
    for (const Case& c : cases) {
        // A successful row leaves the process in the directory it entered, so without this step
        // the next relative name would be looked up from there.
        fs::current_path(start);
        EXPECT_EQ(enterWorkingDirectory(c.directory, c.french), c.problem) << c.name;
        // canonical() needs an existing path, so it is evaluated after the call and just for rows
        // without a problem. It also drops the trailing slash: "obs/" is compared as start/obs. A
        // failed row must leave the process in start.
        const fs::path expected = *c.problem ? start : fs::canonical(start / c.directory);
        EXPECT_EQ(fs::current_path(), expected) << c.name;
    }
    fs::current_path(start);
}

// French is the answer when there are no settings to read, whether the file or the whole directory
// is missing.
TEST(CommandLine, LanguageComesFromTheSettingsOfTheDirectory) {
    test::TempWorkDir dir;
    EXPECT_EQ(languageOfDirectory(""), "FR");
    // The two files differ in form as well as language: this one has a section header and CRLF
    // line ends, the next a bare key and LF. Both must be understood.
    dir.write("taliven.ini", "[Config]\r\nLangage=EN\r\n");
    dir.write("fr/taliven.ini", "Langage=FR\n");
    EXPECT_EQ(languageOfDirectory(""), "EN");
    EXPECT_EQ(languageOfDirectory("fr"), "FR");
    EXPECT_EQ(languageOfDirectory("missing"), "FR");
}
