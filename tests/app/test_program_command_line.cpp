// SPDX-License-Identifier: GPL-3.0-or-later
// The built program run as a shell runs it over ssh: no display, no platform chosen. Every
// answer of the command line must come without the window system (which would abort).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace {

// Starts the built program as a child process for each row of a table and checks its exit code and
// both output streams. runProgram gives the child an environment without display settings, sends
// its streams to files in the temporary directory and returns their text once the child has ended.
// Each row gets a fresh directory, so a settings file from one row cannot affect the next.
struct Finished {
    int status = -1;  // the exit code; -1 when the program did not exit by itself
    std::string out, err;
};

Finished runProgram(const taliven::test::TempWorkDir& dir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TALIVEN_PROGRAM);
    std::vector<char*> argv;
    // argv points into the strings of arguments, so that vector must not change from here until
    // execv; the null pointer added after them marks the end.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir.path() / "out.txt").string();
    const std::string err = (dir.path() / "err.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves without running the test program's exit handlers in the child. 127 is the
        // shell's code for a command that could not be run, and no row expects it, so a failed
        // start fails the row.
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Finished run;
    int status = 0;
    // A failed fork or a death by signal, such as an abort, leaves status at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = dir.read("out.txt");
    run.err = dir.read("err.txt");
    return run;
}

}  // namespace

TEST(ProgramCommandLine, AnswersWithoutADisplayInTheLanguageOfTheSettings) {
    struct Case {
        const char* name;
        const char* settings;  // taliven.ini of the working directory, "" for none
        std::vector<std::string> arguments;
        int status;
        const char* out;  // the start of what goes to the output stream
        const char* err;  // the start of what goes to the error stream
    };
    // Answers asked for go to the output stream with 0, refusals to the error stream with 1. In
    // the "--dir elsewhere" row the working directory says EN, yet the help is French: elsewhere
    // has no settings, so the default language holds.
    const Case cases[] = {
        {"version", "", {"--version"}, 0, "Taliven 1.6.1\n", ""},
        {"version after a toolkit option",
         "",
         {"-platform", "xcb", "-v"},
         0,
         "Taliven 1.6.1\n",
         ""},
        {"help in French by default", "", {"--help"}, 0, "Usage : taliven [--dir <DIR>]", ""},
        {"help in the language of the settings",
         "Langage=EN\r\n",
         {"-h"},
         0,
         "Usage: taliven [--dir <DIR>]",
         ""},
        {"help in the language of --dir's settings",
         "Langage=EN\r\n",
         {"--dir", "elsewhere", "--help"},
         0,
         "Usage : taliven",
         ""},
        {"an argument not understood",
         "",
         {"somefile"},
         1,
         "",
         "taliven : argument non compris « somefile »\n\nUsage : taliven"},
        {"an unknown option, English",
         "Langage=EN\n",
         {"--bogus"},
         1,
         "",
         "taliven: unknown option '--bogus'\n\nUsage: taliven"},
        {"--dir without its directory",
         "Langage=EN\n",
         {"--dir"},
         1,
         "",
         "taliven: the option --dir needs a directory\n"},
        {"--dir naming a file",
         "Langage=EN\n",
         {"--dir", "taliven.ini"},
         1,
         "",
         "taliven: \"taliven.ini\" is not a directory.\n"},
        {"--dir that cannot be made",
         "Langage=FR\n",
         {"--dir=taliven.ini/obs"},
         1,
         "",
         "taliven : Impossible de créer le répertoire « taliven.ini/obs »."},
    };
    for (const Case& c : cases) {
        taliven::test::TempWorkDir dir;
        if (*c.settings) dir.write("taliven.ini", c.settings);
        const Finished run = runProgram(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_TRUE(run.out.starts_with(c.out)) << c.name << ": " << run.out;
        EXPECT_TRUE(run.err.starts_with(c.err)) << c.name << ": " << run.err;
        // Every text starts with the empty string, so the check above proves nothing for an empty
        // expectation; here the stream must hold nothing at all.
        if (!*c.out) EXPECT_EQ(run.out, "") << c.name;
        if (!*c.err) EXPECT_EQ(run.err, "") << c.name;
    }
}
