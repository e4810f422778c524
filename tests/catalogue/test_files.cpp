// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, replacing and appending files under hostile conditions: a full disk (a file-size limit
// on a child process stands for it), killed writers, a second writer, links, read-only files and
// names that are no regular file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "catalogue/files.h"
#include "support/tempdir.h"

using namespace taliven;
namespace fs = std::filesystem;

namespace {

// Runs fn in a child process whose files cannot grow beyond `limit` bytes, as on a full disk.
// Returns fn's result (false when the child died).
bool inChildWithFileLimit(rlim_t limit, const std::function<bool()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        bool ok = false;
        try {
            ok = fn();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

mode_t modeOf(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// Names in the directory other than the ones given.
std::vector<std::string> othersIn(const fs::path& dir, std::initializer_list<std::string> known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
}

pid_t deadProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace

TEST(FileSave, KeepsModeAndLinksAndRefusesWhatCannotBeWritten) {
    struct Case {
        const char* name;
        std::function<void(test::TempWorkDir&)> setUp;
        bool saved;
        std::function<void(test::TempWorkDir&)> check;
    };
    const std::string next = "new settings\r\n";
    const Case cases[] = {
        {"a private file stays private",
         [](test::TempWorkDir& d) {
             d.write("t.ini", "old");
             ::chmod("t.ini", 0600);
         },
         true, [](test::TempWorkDir&) { EXPECT_EQ(modeOf("t.ini"), 0600u); }},
        {"a read-only file is refused and left as it was",
         [](test::TempWorkDir& d) {
             d.write("t.ini", "old");
             ::chmod("t.ini", 0444);
         },
         false,
         [](test::TempWorkDir& d) {
             EXPECT_EQ(d.read("t.ini"), "old");
             EXPECT_EQ(modeOf("t.ini"), 0444u);
         }},
        {"a link is written through to its target",
         [](test::TempWorkDir& d) {
             fs::create_directory("real");
             d.write("real/t.ini", "old");
             fs::create_symlink("real/t.ini", "t.ini");
         },
         true,
         [&](test::TempWorkDir& d) {
             EXPECT_TRUE(fs::is_symlink("t.ini"));
             EXPECT_EQ(d.read("real/t.ini"), next);
         }},
        {"a link left by the former fixed temporary name is not followed",
         [](test::TempWorkDir& d) {
             d.write("t.ini", "old");
             d.write("victim", "keep");
             fs::create_symlink("victim", "t.ini.part");
         },
         true,
         [&](test::TempWorkDir& d) {
             EXPECT_EQ(d.read("victim"), "keep");
             EXPECT_FALSE(fs::is_symlink("t.ini"));
             EXPECT_EQ(d.read("t.ini"), next);
         }},
        {"a directory of that name is refused",
         [](test::TempWorkDir&) { fs::create_directory("t.ini"); }, false,
         [](test::TempWorkDir&) { EXPECT_TRUE(fs::is_directory("t.ini")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempWorkDir dir;
        c.setUp(dir);
        const auto before = othersIn(dir.path(), {});
        EXPECT_EQ(writeFileAtomic("t.ini", next), c.saved);
        if (c.saved) EXPECT_EQ(dir.read("t.ini"), next);
        c.check(dir);
        EXPECT_EQ(othersIn(dir.path(), {}), before) << "no temporary left behind";
    }
}

TEST(FileSave, AFullDiskLeavesTheOldFileAndNoTemporary) {
    test::TempWorkDir dir;
    dir.write("t.ini", "old settings");
    EXPECT_FALSE(
        inChildWithFileLimit(100, [] { return writeFileAtomic("t.ini", std::string(1000, 'x')); }));
    EXPECT_EQ(dir.read("t.ini"), "old settings");
    EXPECT_TRUE(othersIn(dir.path(), {"t.ini"}).empty());
}

TEST(FileSave, TwoWritersNeverTearTheFile) {
    test::TempWorkDir dir;
    const std::string a(64 * 1024, 'a'), b(64 * 1024, 'b');
    dir.write("t.ini", a);
    auto writer = [](const std::string& text) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < 150; ++i) writeFileAtomic("t.ini", text);
            ::_exit(0);
        }
        return pid;
    };
    const pid_t pa = writer(a), pb = writer(b);
    int torn = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string now = dir.read("t.ini");
        if (now != a && now != b) ++torn;
    }
    ::waitpid(pa, nullptr, 0);
    ::waitpid(pb, nullptr, 0);
    const std::string last = dir.read("t.ini");
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(last == a || last == b);
    EXPECT_TRUE(othersIn(dir.path(), {"t.ini"}).empty());
}

TEST(FileAppend, AddsWholeLinesOrLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file
        rlim_t limit;
        const char* after;  // nullptr: still no file
    };
    const Case cases[] = {
        {"full disk in the middle of the line", "line one\r\n", 15, "line one\r\n"},
        {"full disk before the first byte", "line one\r\n", 10, "line one\r\n"},
        {"a new file that cannot be written is not left", nullptr, 4, nullptr},
        {"room enough", "line one\r\n", 1000, "line one\r\n12345 67890\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempWorkDir dir;
        if (c.before) dir.write("report.txt", c.before);
        inChildWithFileLimit(c.limit, [] {
            appendFile("report.txt", "12345 67890\r\n");
            return true;
        });
        ASSERT_EQ(dir.exists("report.txt"), c.after != nullptr);
        if (c.after) EXPECT_EQ(dir.read("report.txt"), c.after);
    }
    // A retry once there is room again starts on a line of its own.
    test::TempWorkDir dir;
    dir.write("report.txt", "line one\r\n");
    inChildWithFileLimit(15, [] {
        appendFile("report.txt", "12345 67890\r\n");
        return true;
    });
    appendFile("report.txt", "second\r\n");
    EXPECT_EQ(dir.read("report.txt"), "line one\r\nsecond\r\n");
}

TEST(FileAppend, AKilledWriterLeavesOnlyWholeLines) {
    test::TempWorkDir dir;
    // 256 bytes, so that no line straddles a page of the file: the system then writes each one
    // whole or not at all when the writer is killed.
    const std::string line = std::string(254, 'm') + "\r\n";
    for (int run = 0; run < 40; ++run) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (;;) appendFile("export.txt", line);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + 137 * run));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    const std::string text = dir.read("export.txt");
    std::string whole;
    while (whole.size() < text.size()) whole += line;
    EXPECT_TRUE(text == whole) << "a line was cut: " << text.size() << " bytes";
}

TEST(FileRead, OnlyRegularFilesAreRead) {
    test::TempWorkDir dir;
    dir.write("real.dat", "bytes");
    fs::create_symlink("real.dat", "link.dat");
    ASSERT_EQ(::mkfifo("fifo.dat", 0600), 0);
    fs::create_directory("dir.dat");
    struct Case {
        const char* name;
        const char* path;
        bool read;
    };
    const Case cases[] = {
        {"regular file", "real.dat", true},
        {"link to a regular file", "link.dat", true},
        {"FIFO without a writer", "fifo.dat", false},
        {"endless device", "/dev/zero", false},
        {"directory", "dir.dat", false},
        {"missing", "none.dat", false},
    };
    for (const Case& c : cases) {
        // A reader that blocks or never ends would hang the test: it runs in a child with an
        // alarm.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(5);
            const auto text = readFile(c.path);
            ::_exit(text.has_value() == c.read && (!text || *text == "bytes") ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        EXPECT_EQ(isRegularFile(c.path), c.read) << c.name;
    }
}

TEST(LeftoverTemporaries, OnlyThoseOfRunsThatEndedAreRemoved) {
    test::TempWorkDir dir;
    const std::string dead = std::to_string(deadProcess());
    const std::string alive = std::to_string(::getpid());
    dir.write("iii.csv.taliven-" + dead + "-ab12cd", "killed download");
    dir.write("taliven.ini.taliven-" + dead + "-zz0000", "killed save");
    dir.write("iii.csv.taliven-" + alive + "-ab12cd", "download going on");
    dir.write("notes.taliven-" + dead + "-toolong", "not ours");
    dir.write("iii.csv", "catalogue");
    fs::create_directory("sub");
    dir.write("sub/x.taliven-" + dead + "-ab12cd", "below the directory");
    EXPECT_EQ(removeLeftoverTemporaries("."), 2);
    EXPECT_FALSE(dir.exists("iii.csv.taliven-" + dead + "-ab12cd"));
    EXPECT_FALSE(dir.exists("taliven.ini.taliven-" + dead + "-zz0000"));
    EXPECT_TRUE(dir.exists("iii.csv.taliven-" + alive + "-ab12cd"));
    EXPECT_TRUE(dir.exists("notes.taliven-" + dead + "-toolong"));
    EXPECT_TRUE(dir.exists("iii.csv"));
    EXPECT_TRUE(dir.exists("sub/x.taliven-" + dead + "-ab12cd"));
}

// A failed save says which file and why, in the user's language.
TEST(FileProblems, NameTheFileAndTheSystemsReason) {
    test::TempWorkDir dir;
    dir.write("read-only.ini", "kept");
    fs::permissions(dir.path() / "read-only.ini", fs::perms::owner_read);
    fs::create_directory(dir.path() / "a-directory");
    dir.write("plain", "a file, not a directory");
    struct Case {
        const char* name;
        const char* file;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {"read-only file", "read-only.ini",
         "Impossible d'écrire le fichier \"read-only.ini\" : permission refusée.",
         "Cannot write the file \"read-only.ini\": permission denied."},
        {"a directory of that name", "a-directory",
         "Impossible d'écrire le fichier \"a-directory\" : ce n'est pas un fichier ordinaire.",
         "Cannot write the file \"a-directory\": not a regular file."},
        {"missing directory", "missing/t.ini",
         "Impossible d'écrire le fichier \"missing/t.ini\" : le fichier ou son répertoire "
         "n'existe pas.",
         "Cannot write the file \"missing/t.ini\": no such file or directory."},
        {"a file where a directory should be", "plain/t.ini",
         "Impossible d'écrire le fichier \"plain/t.ini\" : une partie du chemin n'est pas un "
         "répertoire.",
         "Cannot write the file \"plain/t.ini\": a part of the path is not a directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = replaceFile(c.file, "new");
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(fileProblemText(*problem, true), c.french);
        EXPECT_EQ(fileProblemText(*problem, false), c.english);
        // An append fails for the same reason, told the same way (the super-user may append to
        // a read-only file).
        if (std::string_view(c.name) == "read-only file") continue;
        try {
            appendFile(c.file, "line\r\n");
            ADD_FAILURE() << "appended";
        } catch (const FileError& e) {
            EXPECT_EQ(e.problem, *problem);
            EXPECT_EQ(e.what(), std::string(c.english));
        }
    }
    EXPECT_EQ(dir.read("read-only.ini"), "kept");
    EXPECT_FALSE(replaceFile("fresh.ini", "new").has_value());
    // A reason the table does not know is given in the system's words.
    EXPECT_EQ(fileProblemText({FileProblem::Action::Write, "f", EFBIG, false}, true),
              "Impossible d'écrire le fichier \"f\" : File too large.");
    EXPECT_EQ(fileProblemText({FileProblem::Action::Read, "f", ENOENT, false}, false),
              "Cannot read the file \"f\": no such file or directory.");
}

TEST(FileProblems, ADirectoryThatTakesNoNewFile) {
    test::TempWorkDir dir;
    dir.write("plain", "x");
    EXPECT_FALSE(directoryWriteProblem(".").has_value());
    EXPECT_FALSE(directoryWriteProblem("").has_value());
    EXPECT_TRUE(othersIn(dir.path(), {"plain"}).empty());  // the test file is gone
    const auto missing = directoryWriteProblem("missing");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->file, "missing");
    EXPECT_EQ(missing->error, ENOENT);
    const auto notDir = directoryWriteProblem("plain");
    ASSERT_TRUE(notDir.has_value());
    EXPECT_EQ(notDir->error, ENOTDIR);
}
