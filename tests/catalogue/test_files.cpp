// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, replacing and appending files under hostile conditions: a full disk (a file-size limit
// on a child process stands for it), killed writers, a second writer, links, read-only files and
// names that are no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "catalogue/files.h"
#include "support/tempdir.h"

using namespace taliven;
namespace fs = std::filesystem;

namespace {

// Runs fn in a child process whose files cannot grow beyond `limit` bytes, as on a full disk.
// Returns fn's result (false when the child died).
bool inChildWithFileLimit(rlim_t limit, const std::function<bool()>& fn) {
    // The limit is set in a child because it would otherwise hold for the rest of the test
    // program. The child works on the same directory, so the parent can inspect afterwards what fn
    // left on disk.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // By default SIGXFSZ ends a process that writes past its limit. Ignored, it lets write()
        // return EFBIG instead, so the code under test meets an ordinary write error, as it would
        // on a full disk. A write that straddles the limit is first cut short.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        bool ok = false;
        try {
            // An exception must not leave this block: it would unwind into the test runner's copy
            // in the child, which would then go on running tests. It counts as a false result
            // instead.
            ok = fn();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit with status 0 counts as true, so a child ended by a signal gives false,
    // like an fn that returned false or threw.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

mode_t modeOf(const std::string& p) {
    // Zeroed first, so that a path that cannot be examined gives mode 0 rather than stray bytes.
    // stat() follows links, so for a link this is the mode of its target.
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Drops the file type bits and keeps the permissions with the set-user-ID, set-group-ID and
    // sticky bits, so that results compare directly with numbers such as 0600.
    return st.st_mode & 07777;
}

// Names in the directory other than the ones given.
std::vector<std::string> othersIn(const fs::path& dir, std::initializer_list<std::string> known) {
    std::vector<std::string> out;
    // Lists one level only: a subdirectory appears by its name, and what lies inside it does not.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
}

// Splits at CR LF. A terminator at the very end adds no empty line: "a\r\nb\r\n" gives "a" and
// "b". A last piece without terminator is kept as a line, so a cut line still shows up in the
// counts; empty text gives no lines.
std::vector<std::string> splitLinesForTest(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Gives the number of a process that has ended. The waitpid() matters: until it is reaped, an
// ended child remains as a zombie and its number still counts as existing.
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
             // Replacing the link itself by a regular file would also give the right text under
             // t.ini, hence the separate look at the link and at its target.
             EXPECT_TRUE(fs::is_symlink("t.ini"));
             EXPECT_EQ(d.read("real/t.ini"), next);
         }},
        {"a link left by the former fixed temporary name is not followed",
         [](test::TempWorkDir& d) {
             d.write("t.ini", "old");
             d.write("victim", "keep");
             // A writer that opened t.ini.part for writing would go through this link and
             // overwrite victim; one that then renamed it would turn t.ini into a link. The check
             // looks for both.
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
        // Taken after setUp, so the files a case prepares are part of the expected listing and
        // only names added by the save make a difference.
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
    // Of the 1000 bytes at most 100 can reach the disk. A save that truncated t.ini and wrote in
    // place would lose the old text here, so the new text has to be complete elsewhere before it
    // takes the name.
    EXPECT_FALSE(
        inChildWithFileLimit(100, [] { return writeFileAtomic("t.ini", std::string(1000, 'x')); }));
    EXPECT_EQ(dir.read("t.ini"), "old settings");
    EXPECT_TRUE(othersIn(dir.path(), {"t.ini"}).empty());
}

TEST(FileSave, TwoWritersNeverTearTheFile) {
    test::TempWorkDir dir;
    // Each text is one letter repeated, so a file that is short, empty or mixed equals neither of
    // them.
    const std::string a(64 * 1024, 'a'), b(64 * 1024, 'b');
    // The file starts as one of the two valid texts, so that reads made before either child has
    // saved anything also pass.
    dir.write("t.ini", a);
    auto writer = [](const std::string& text) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child leaves through _exit() after its saves, so it never runs the parent's
            // checks or the destructor of its copy of dir.
            for (int i = 0; i < 150; ++i) writeFileAtomic("t.ini", text);
            ::_exit(0);
        }
        return pid;
    };
    const pid_t pa = writer(a), pb = writer(b);
    int torn = 0;
    // The reads run while both children are saving, which is when a half-written or briefly
    // missing file could be seen. Both children are reaped before the last read, so that one sees
    // the final state.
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
        // The child's result is ignored on purpose: appendFile reports failure by throwing, which
        // the helper catches, and the case is judged by the file alone.
        inChildWithFileLimit(c.limit, [] {
            appendFile("report.txt", "12345 67890\r\n");
            return true;
        });
        // Stops here when the file's presence is wrong, so that the next line does not read a file
        // that is not there.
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
    // This append runs in the parent, which has no limit. Had the failed one left its first 5
    // bytes, the result would hold "12345second" on one line.
    appendFile("report.txt", "second\r\n");
    EXPECT_EQ(dir.read("report.txt"), "line one\r\nsecond\r\n");
}

// Trials of the kill tests: a few in the suite, more by hand (TALIVEN_TRIALS=2000).
int trials(int inSuite) {
    const char* v = std::getenv("TALIVEN_TRIALS");
    // atoi() gives 0 for text that is no number, so an unset, unreadable, zero or negative value
    // falls back to the suite's own count.
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : inSuite;
}

// Whether `text` is `start` followed by whole copies of `line`; their number in `copies`.
bool wholeLinesAfter(const std::string& text, const std::string& start, const std::string& line,
                     std::size_t& copies) {
    // A text shorter than start also compares unequal, so the subtraction below cannot wrap round.
    if (text.compare(0, start.size(), start) != 0) return false;
    const std::size_t rest = text.size() - start.size();
    // A remainder means that the last line was cut. On this return and the one above, copies keeps
    // the value the caller gave it.
    if (rest % line.size() != 0) return false;
    // Set before the lines are compared, so it is a count of whole lines only when the function
    // returns true. A text equal to start gives true with 0 copies.
    copies = rest / line.size();
    for (std::size_t i = 0; i < copies; ++i)
        if (text.compare(start.size() + i * line.size(), line.size(), line) != 0) return false;
    return true;
}

TEST(FileAppend, AKilledWriterLeavesTheFileAsItWasOrWithWholeLines) {
    struct Case {
        const char* name;
        std::size_t before;  // bytes of the file before (0: no file)
        std::size_t line;    // bytes of each line added
    };
    // Lines that straddle the file's pages: one write of them is cut at a page boundary when
    // the writer is killed, which a rename of the whole new file never shows.
    const Case cases[] = {
        {"a file of several pages, lines across page boundaries", 3 * 1024 * 1024 + 1000, 6000},
        {"a file made by the first line", 0, 5000},
    };
    // A fixed seed, so that the waits before the kills follow the same sequence in each run of the
    // test; where a kill lands in the writer still varies with the machine.
    std::mt19937 random(12345);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempWorkDir dir;
        std::string start;
        // Each old line is 19 bytes, so start ends at the first multiple of 19 not below c.before:
        // 3,146,742 bytes for the 3,146,728 asked. With c.before at 0 it stays empty and no file
        // is made.
        for (std::size_t i = 0; start.size() < c.before; ++i)
            start += fmt::format("old line {:>8}\r\n", i);
        if (c.before) dir.write("export.txt", start);
        // The two bytes taken off make room for CR LF, so the line is c.line bytes in all.
        const std::string line = std::string(c.line - 2, 'm') + "\r\n";
        const int n = trials(12);
        int cut = 0, grown = 0;
        // Carried from one kill to the next: the file is not reset, so each writer goes on from
        // what the killed one left, and the number of lines may grow or stay but not fall.
        std::size_t copies = 0;
        for (int run = 0; run < n; ++run) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The loop has no end of its own; the child stops only by the parent's SIGKILL,
                // which it can neither catch nor clean up after.
                for (;;) appendFile("export.txt", line);
            }
            // Waits of 0 to 30 ms spread the kills over the steps of an append, and some may come
            // before the first one is done.
            std::uniform_int_distribution<int> wait(0, 30000);
            std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            std::size_t now = 0;
            // A missing file is right only in the case that began without one. There now stays 0,
            // so a file that had lines earlier and has vanished is still counted by the comparison
            // with copies below.
            const bool whole = dir.exists("export.txt")
                                   ? wholeLinesAfter(dir.read("export.txt"), start, line, now)
                                   : c.before == 0;
            if (!whole || now < copies) ++cut;
            if (now > copies) ++grown;
            copies = now;
        }
        EXPECT_EQ(cut, 0) << "files cut or shrunk in " << n << " kills";
        // Without this the test would pass even if each writer were killed before it added
        // anything.
        EXPECT_GT(grown, 0) << "the writer never got a line in";
        // What the killed writers left half-made goes at the next start-up.
        removeLeftoverTemporaries(".");
        EXPECT_TRUE(othersIn(dir.path(), {"export.txt"}).empty());
    }
}

TEST(FileAppend, KeepsModeLinksAndRefusesReadOnlyFilesAsSavesDo) {
    struct Case {
        const char* name;
        std::function<void(test::TempWorkDir&)> setUp;
        bool added;
        std::function<void(test::TempWorkDir&)> check;
    };
    const Case cases[] = {
        {"a private file stays private",
         [](test::TempWorkDir& d) {
             d.write("r.txt", "one\r\n");
             ::chmod("r.txt", 0600);
         },
         true, [](test::TempWorkDir&) { EXPECT_EQ(modeOf("r.txt"), 0600u); }},
        {"a read-only file is refused, also for the super-user",
         [](test::TempWorkDir& d) {
             // The super-user can open a 0444 file for writing, so the refusal there has to come
             // from the mode bits and not from a failed open.
             d.write("r.txt", "one\r\n");
             ::chmod("r.txt", 0444);
         },
         false, [](test::TempWorkDir&) { EXPECT_EQ(modeOf("r.txt"), 0444u); }},
        {"a link is written through to its target",
         [](test::TempWorkDir& d) {
             fs::create_directory("real");
             d.write("real/r.txt", "one\r\n");
             fs::create_symlink("real/r.txt", "r.txt");
         },
         true,
         [](test::TempWorkDir& d) {
             EXPECT_TRUE(fs::is_symlink("r.txt"));
             EXPECT_EQ(d.read("real/r.txt"), "one\r\ntwo\r\n");
         }},
        {"a directory of that name is refused",
         [](test::TempWorkDir&) { fs::create_directory("r.txt"); }, false,
         [](test::TempWorkDir&) { EXPECT_TRUE(fs::is_directory("r.txt")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempWorkDir dir;
        c.setUp(dir);
        const auto before = othersIn(dir.path(), {});
        // Noted before the append, so that the content is compared only where there was a file to
        // read. Links are followed, so the link case counts; the directory case does not.
        const bool wasFile = fs::is_regular_file("r.txt");
        // Reports the outcome in its return value, where appendFile throws, so refusals can be
        // compared with c.added directly.
        const WriteResult w = tryAppendFile("r.txt", "two\r\n");
        EXPECT_EQ(w.ok(), c.added);
        if (wasFile) EXPECT_EQ(dir.read("r.txt"), c.added ? "one\r\ntwo\r\n" : "one\r\n");
        // A save and an append give the same answer.
        if (!c.added) EXPECT_FALSE(writeFileAtomic("r.txt", "other\r\n"));
        // Runs after the refused cases have also tried a save, so it shows that neither attempt
        // changed the mode or replaced the directory.
        c.check(dir);
        EXPECT_EQ(othersIn(dir.path(), {}), before) << "no temporary left behind";
    }
}

TEST(FileAppend, TwoWritersAtOnceBothLand) {
    test::TempWorkDir dir;
    // The long first line makes each append work beside a file of some size, and being of a third
    // letter it falls into neither writer's count.
    dir.write("report.txt", std::string(256 * 1024, 'o') + "\r\n");
    constexpr int kLines = 60;
    auto writer = [](char mark, bool decideOnContent) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string line = std::string(3000, mark) + "\r\n";
            for (int i = 0; i < kLines; ++i) {
                // The two children use different entry points, so this also shows that appendFile
                // and appendFileWith exclude each other. The callback is given a view and returns
                // the text to add; here it ignores the view.
                if (decideOnContent)
                    appendFileWith("report.txt", [&](std::string_view) { return line; });
                else
                    appendFile("report.txt", line);
            }
            ::_exit(0);
        }
        return pid;
    };
    const pid_t pa = writer('a', false), pb = writer('b', true);
    ::waitpid(pa, nullptr, 0);
    ::waitpid(pb, nullptr, 0);
    int a = 0, b = 0, other = 0;
    for (const std::string& line : splitLinesForTest(dir.read("report.txt")))
        (line == std::string(3000, 'a') ? a : line == std::string(3000, 'b') ? b : other)++;
    // If a writer replaced the file from a copy read before the other's append, that line would
    // vanish and a count would fall below 60.
    EXPECT_EQ(a, kLines);
    EXPECT_EQ(b, kLines);
    // A torn line, or two run together, equals neither pattern and would raise this above 1.
    EXPECT_EQ(other, 1) << "the first line only";
}

TEST(FileRead, OnlyRegularFilesAreRead) {
    test::TempWorkDir dir;
    dir.write("real.dat", "bytes");
    fs::create_symlink("real.dat", "link.dat");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here; the
    // check guards against a case that would otherwise test a missing name.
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
            // If this blocks or reads without end, SIGALRM ends the child after 5 seconds. The
            // parent then sees no normal exit and reports the case instead of hanging.
            const auto text = readFile(c.path);
            ::_exit(text.has_value() == c.read && (!text || *text == "bytes") ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        // The quick test and the real read must agree on each name, including the link, which
        // counts as what it points to.
        EXPECT_EQ(isRegularFile(c.path), c.read) << c.name;
    }
}

TEST(LeftoverTemporaries, OnlyThoseOfRunsThatEndedAreRemoved) {
    test::TempWorkDir dir;
    const std::string dead = std::to_string(deadProcess());
    const std::string alive = std::to_string(::getpid());
    // The names are built as target, ".taliven-", process number and a six-character ending. The
    // ending "toolong" has seven characters, so that file must stay although its process is dead.
    dir.write("iii.csv.taliven-" + dead + "-ab12cd", "killed download");
    dir.write("taliven.ini.taliven-" + dead + "-zz0000", "killed save");
    dir.write("iii.csv.taliven-" + alive + "-ab12cd", "download going on");
    dir.write("notes.taliven-" + dead + "-toolong", "not ours");
    dir.write("iii.csv", "catalogue");
    // A writer in another PID namespace: its number means nothing here, its lock does.
    const std::string foreign = "RapportAAVSO.txt.taliven-" + dead + "-c0ntnr";
    dir.write(foreign, "append going on in a container");
    // The pipe tells the parent when the lock is held. Without it the clean-up could run before
    // the child has called flock(), and would take the file for an abandoned one.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // The descriptor stays open while the child sleeps in pause(): a flock() lock lasts until
        // its open file is closed, here at the child's death.
        const int fd = ::open(foreign.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char x;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);
    fs::create_directories("courbes/RR_Lyr/aavso");
    dir.write("courbes/RR_Lyr/aavso/2020.txt.taliven-" + dead + "-ab12cd", "killed piece");
    dir.write("courbes/RR_Lyr/aavso/2021.txt", "piece");
    // Offers a second path to the same directory; the one temporary inside must still be counted
    // once.
    fs::create_symlink(dir.path() / "courbes" / "RR_Lyr", "courbes/link");

    // The two are the killed download and the killed save. The live process's file, the
    // seven-character ending and the locked file stay, and the one below courbes is not reached by
    // this call.
    EXPECT_EQ(removeLeftoverTemporaries("."), 2);
    // RR_Lyr is one level below courbes and aavso two, so a depth of 1 stops short of the killed
    // piece and a depth of 2 reaches it.
    EXPECT_EQ(removeLeftoverTemporaries("courbes", 1), 0) << "too deep";
    EXPECT_EQ(removeLeftoverTemporaries("courbes", 2), 1);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Shows that the first sweep spared the locked file. The holder has been reaped by now, so its
    // lock is surely released before the next sweep.
    EXPECT_TRUE(dir.exists(foreign));
    EXPECT_EQ(removeLeftoverTemporaries("."), 1) << "the lock went with its process";

    EXPECT_FALSE(dir.exists("iii.csv.taliven-" + dead + "-ab12cd"));
    EXPECT_FALSE(dir.exists("taliven.ini.taliven-" + dead + "-zz0000"));
    EXPECT_FALSE(dir.exists(foreign));
    EXPECT_TRUE(dir.exists("iii.csv.taliven-" + alive + "-ab12cd"));
    EXPECT_TRUE(dir.exists("notes.taliven-" + dead + "-toolong"));
    EXPECT_TRUE(dir.exists("iii.csv"));
    EXPECT_TRUE(dir.exists("courbes/RR_Lyr/aavso/2021.txt"));
    ::close(ready[0]);
    ::close(ready[1]);
}

// A failed save or append says which file and why, in the user's language, and so does a read
// that finds nothing.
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
    // The last two cases fail for different system reasons, a missing directory and a file in its
    // place, yet share one wording. The file is named as the caller gave it, with its relative
    // path.
    const Case cases[] = {
        {"read-only file", "read-only.ini",
         "Impossible d'écrire le fichier read-only.ini : fichier en lecture seule.",
         "Unable to write the file read-only.ini: the file is read-only."},
        {"a directory of that name", "a-directory",
         "Impossible d'écrire le fichier a-directory : ce n'est pas un fichier ordinaire.",
         "Unable to write the file a-directory: not a regular file."},
        {"missing directory", "missing/t.ini",
         "Impossible d'écrire le fichier missing/t.ini : dossier introuvable.",
         "Unable to write the file missing/t.ini: no such directory."},
        {"a file where a directory should be", "plain/t.ini",
         "Impossible d'écrire le fichier plain/t.ini : dossier introuvable.",
         "Unable to write the file plain/t.ini: no such directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result means success, so a problem must be present before its text can be asked
        // for; hence the ASSERT on the next line.
        const auto problem = replaceFile(c.file, "new");
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(fileProblemText(*problem, true), c.french);
        EXPECT_EQ(fileProblemText(*problem, false), c.english);
        // An append fails for the same reason, and says it in either language.
        try {
            appendFile(c.file, "line\r\n");
            // Reached only if appendFile returned normally; without it an append that wrongly
            // succeeded would pass unnoticed.
            ADD_FAILURE() << "appended";
        } catch (const FileError& e) {
            EXPECT_EQ(e.problem, *problem);
            // Converted to std::string so that the texts are compared and not two pointers.
            EXPECT_EQ(e.what(), std::string(c.english));
        }
    }
    EXPECT_EQ(dir.read("read-only.ini"), "kept");
    // The counterpart of the cases above: a new name in a writable directory gives no problem, so
    // the refusals come from the cases themselves.
    EXPECT_FALSE(replaceFile("fresh.ini", "new").has_value());
    // Reads.
    struct Read {
        const char* file;
        const char* french;
    };
    for (const Read& r : {Read{"missing.txt",
                               "Impossible de lire le fichier missing.txt : fichier "
                               "introuvable."},
                          Read{"a-directory",
                               "Impossible de lire le fichier a-directory : ce "
                               "n'est pas un fichier ordinaire."}}) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(fileProblemText(whyUnreadable(r.file), true), r.french);
    }
    // For a read the file itself is what is missing, so the text says "no such file". A write may
    // create its file, so there only the directory can be missing.
    EXPECT_EQ(fileProblemText(whyUnreadable("missing.txt"), false),
              "Unable to read the file missing.txt: no such file.");
}

TEST(FileProblems, ADirectoryThatTakesNoNewFile) {
    test::TempWorkDir dir;
    dir.write("plain", "x");
    EXPECT_FALSE(directoryWriteProblem(".").has_value());
    // An empty name stands for the current directory, the same as ".", which suits a file name
    // that has no directory part.
    EXPECT_FALSE(directoryWriteProblem("").has_value());
    EXPECT_TRUE(othersIn(dir.path(), {"plain"}).empty());  // the test file is gone
    const auto missing = directoryWriteProblem("missing");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->file, "missing");
    EXPECT_EQ(missing->error, ENOENT);
    EXPECT_EQ(fileProblemReason(*missing, true), "dossier introuvable");
    // A regular file where the directory should be must be told apart from a missing one: ENOTDIR
    // here, ENOENT above.
    const auto notDir = directoryWriteProblem("plain");
    ASSERT_TRUE(notDir.has_value());
    EXPECT_EQ(notDir->error, ENOTDIR);
}
