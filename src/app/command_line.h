// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, read before any window system is opened, so that --help,
// --version and mistakes are answered on a terminal without a display (ssh, help2man, packaging
// checks): what it asks for, the texts it prints, and the working directory it names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taliven {

struct CommandLine {
    enum class Action { Run, Help, Version, Mistake };
    Action action = Action::Run;
    std::string directory;  // --dir DIR; empty: the current directory
    // Mistake: the argument not understood, and whether it was an option (else a plain word).
    std::string wrong;
    bool wrongIsOption = false;
    bool missingValue = false;   // --dir without its directory
    bool platformGiven = false;  // Qt's -platform or -display was given
};

// Reads the arguments after the program's name. The toolkit's own options (-platform NAME,
// -style NAME, -reverse, ...) are let through for it, with their values; a first --help or
// --version wins over what follows.
CommandLine readCommandLine(const std::vector<std::string_view>& arguments);

// "Taliven 1.6.1" and a line end.
std::string versionText();
// The usage and the options, in French or English.
std::string helpText(bool french);
// What was not understood, one line, then the usage (for the error stream).
std::string mistakeText(const CommandLine& line, bool french);

// Makes `directory` the working directory, creating it (and its parents) when missing. Returns
// why it cannot, in French or English; empty on success.
std::string enterWorkingDirectory(const std::string& directory, bool french);

// The Langage of the settings file of `directory` ("" for the current one) when it can be read,
// else the built-in one.
std::string languageOfDirectory(const std::string& directory);

}  // namespace taliven
