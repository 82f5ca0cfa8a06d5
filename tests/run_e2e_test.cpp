// The real binary, run on boards in temporary directories, with the clock
// at 2 March 1993 and standard output a pipe (plain lines, no drawing).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run/exits.h"
#include "bulletin/bulletin.h"
#include "scan/caller_row.h"
#include "support/bulletin_bytes.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::RunDayrollIn;
using e2e::WriteBoard;
using e2e::WriteFile;

// Splits at each '\n' by moving from just past it. A last piece without a newline still counts as
// a line, since nl is then set to the end of the text; a closing newline adds no empty line. So
// "a\n\nb\n" gives "a", "" and "b", and empty output gives no lines.
std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < output.size()) {
    std::size_t nl = output.find('\n', from);
    if (nl == std::string::npos) nl = output.size();
    lines.push_back(output.substr(from, nl - from));
    from = nl + 1;
  }
  return lines;
}

// Erases from the front until n lines are left. Output of n lines or fewer comes back whole, which
// also keeps the iterator arithmetic inside the vector; a comparison then fails on the contents.
std::vector<std::string> Tail(const std::string& output, std::size_t n) {
  std::vector<std::string> lines = OutputLines(output);
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<long>(n));
  return lines;
}

// How a run ends when it cannot open an input, less the line that names the file:
// InputsThatCannotBeOpened inserts that as the second element of its own copy.
const std::vector<std::string> kNotFound = {"Cannot find File!...Read the DOCS!", kCreditLine, "Program Halted!",
                                            "Exit Code = 1"};

TEST(Run, EmptyDayWritesTheWholeBulletin) {
  e2e::TempDir board;
  WriteBoard(board.path, "09:00 OLD CALLER [3] - ELSEWHERE at 9600 bps 03/01/93\r\n");
  e2e::RunResult r = RunDayrollIn(board.path, {"BULLETIN.BBS"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(ReadFile(board.path / "BULLETIN.BBS"), HeaderBytes() + FooterBytes(0, "03/02/93", "EXAMPLE BBS"));
  EXPECT_TRUE(fs::exists(board.path / "calls.dat"));
  EXPECT_EQ(fs::file_size(board.path / "calls.dat"), 0u);
  std::vector<std::string> lines = OutputLines(r.output);
  ASSERT_EQ(lines.size(), 9u) << r.output;
  // The run's start, once, so a log appended to every night can be split.
  EXPECT_EQ(lines[0].substr(0, 27), "Run started 1993-03-02 10:0");
  EXPECT_EQ(lines[0].size(), 31u) << lines[0];
  EXPECT_EQ(lines[1], "Dayroll v1.1");
  EXPECT_EQ(lines[3], "Dayroll v1.1");
  EXPECT_EQ(lines[4].substr(0, 15), "It is now  10:0");
  EXPECT_EQ(lines[5], "Parsing Activity.log");
  EXPECT_EQ(lines[6], "Total Calls Today = 0");
  EXPECT_EQ(lines[7], "Writing  BULLETIN.BBS");
  // The last line says what was made: the record alone tells a good night.
  EXPECT_EQ(lines[8], "BULLETIN.BBS: written, calls today: 0");
  EXPECT_EQ(r.output.find("Halted"), std::string::npos);
}

TEST(Run, BusyLogOfSeveralDays) {
  e2e::TempDir board;
  const std::vector<std::string> log = {
      "23:02 PAUL ANDERS [31] - MILLBROOK, OH at 2400 bps 03/01/93",
      "23:19 Logoff: PAUL ANDERS, 17 minutes",
      "08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93",
      "08:30 Downloaded ZMODEM: GAMES42.ZIP",
      "09:55 TOM BRADY [7] - OAK PARK, IL at 9600 bps 03/02/93",
      "12:03 Carrier lost at 2400 bps 03/02/93",
      "13:47 RITA MORENO [12] - SAN ANTONIO, TX at 16800 bps 03/02/93",
      "14:00 LAST YEAR [9] - SOMEWHERE at 2400 bps 03/02/92",
  };
  std::string bytes;
  for (const std::string& l : log) bytes += l + "\r\n";
  WriteBoard(board.path, bytes + "\x1a", "ACTIVITY.LOG", "THE EXAMPLE BOARD");
  e2e::RunResult r = RunDayrollIn(board.path, {"BULLETIN.BBS"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // Spelled out: the rows and the footer as the board will show them.
  auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  auto rule = [](int n) { return std::string(static_cast<std::size_t>(n), '\xCD'); };
  const std::string expected_after_header =
      "@0C@08:12@0F@ SUSAN KLEIN" + sp(14) + "@0D@ RIVERTON, WY" + sp(26) + "@0B@14400\r\n" +
      "@0C@09:55@0F@ TOM BRADY" + sp(16) + "@0D@ OAK PARK, IL" + sp(26) + "@0B@9600 \r\n" +
      "@0C@13:47@0F@ RITA MORENO" + sp(14) + "@0D@ SAN ANTONIO, TX" + sp(23) + "@0B@16800\r\n" +
      "@1E@\xC9" + rule(27) + " @6B@  3 @6A@Calls For@6B@ 03/02/93@1E@ " + rule(25) + "\xBB@00@\r\n" +
      "@1E@\xCC" + rule(76) + "\xB9@00@\r\n" +
      "@1E@\xBA Made by Dayroll v1.1" + sp(37) + "For Wildcat! 3.xx \xBA@00@\r\n" +
      "@1E@\xC8" + rule(76) + "\xBC@00@\r\n" +
      sp(22) + "@0F@Compiled for THE EXAMPLE BOARD" + sp(23) + "\r\n" +
      "\r\n"
      "@PAUSE@\r\n";
  EXPECT_EQ(ReadFile(board.path / "BULLETIN.BBS"), HeaderBytes() + expected_after_header);
  std::vector<std::string> lines = OutputLines(r.output);
  ASSERT_GE(lines.size(), 9u) << r.output;
  std::vector<std::string> echoes(lines.begin() + 6, lines.end() - 3);
  EXPECT_EQ(echoes, (std::vector<std::string>{"08:12 SUSAN KLEIN [44] - RIVERTON, WY", "09:55 TOM BRADY [7] - OAK PARK, IL",
                                              "12:03 Carrier lost", "13:47 RITA MORENO [12] - SAN ANTONIO, TX"}));
  EXPECT_EQ(lines[lines.size() - 3], "Total Calls Today = 3");
  EXPECT_EQ(lines.back(), "BULLETIN.BBS: written, calls today: 3");
}

// The log's line ends: a DOS text line ends at CR (an LF after it belongs
// to it), so a log with LF line ends is one line, read as the board's
// program reads it; the record then says why its rows look wrong.
TEST(Run, LineEndsOfTheLog) {
  const std::string jane = "10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93";
  const std::string john = "10:16 JOHN ROE [3] - OAK PARK, IL at 2400 bps 03/02/93";
  const std::string old = "09:00 OLD CALLER [3] - ELSEWHERE at 9600 bps 03/01/93";
  const std::string kWarning = "ACTIVITY.LOG: not DOS text (LF line ends): read as one line";
  struct Case {
    const char* what;
    std::string log;
    std::vector<std::string> rows;  // the caller lines the rows are made of
    bool warned;
  };
  const Case cases[] = {
      {"CR LF", old + "\r\n" + jane + "\r\n" + john + "\r\n", {jane, john}, false},
      {"LF only, one line past 132 characters", old + "\n" + jane + "\n" + john + "\n",
       {(old + "\n" + jane + "\n" + john).substr(0, 132)}, true},
      {"LF only, the first line within 132 characters", jane + "\n", {jane + "\n"}, false},
      {"LF after a first CR LF line", old + "\r\n" + jane + "\n" + john + "\n", {(jane + "\n" + john).substr(0, 132)},
       false},
      {"no line end at the end", jane + "\r\n" + john, {jane, john}, false},
      {"a trailing blank", jane + " \r\n", {jane + " "}, false},
  };
  for (const Case& c : cases) {
    e2e::TempDir board;
    WriteBoard(board.path, c.log);
    e2e::RunResult r = RunDayrollIn(board.path, {"B.BBS"});
    EXPECT_EQ(r.exit_code, 0) << c.what << "\n" << r.output;
    std::string rows;
    for (const std::string& line : c.rows) rows += std::string(CallerRow(line).View());
    EXPECT_EQ(ReadFile(board.path / "B.BBS"),
              HeaderBytes() + rows + FooterBytes(static_cast<long long>(c.rows.size()), "03/02/93", "EXAMPLE BBS"))
        << c.what;
    std::vector<std::string> lines = OutputLines(r.output);
    bool warned = std::find(lines.begin(), lines.end(), kWarning) != lines.end();
    EXPECT_EQ(warned, c.warned) << c.what << "\n" << r.output;
  }
}

TEST(Run, NoArgumentIsAUsageError) {
  e2e::TempDir board;
  WriteBoard(board.path, "");
  e2e::RunResult r = RunDayrollIn(board.path, {});
  EXPECT_EQ(r.exit_code, 1);
  std::vector<std::string> lines = OutputLines(r.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Run started 1993-03-02 ", 0), 0u) << "a failed night is dated too";
  // The start line holds the time of day, so it is checked by its prefix and taken out. The rest
  // can then be compared exactly, which also shows that nothing else was printed.
  lines.erase(lines.begin());
  EXPECT_EQ(lines, (std::vector<std::string>{"USAGE: Dayroll [Path] [Filename]", kCreditLine,
                                                             "Program Halted!", "Exit Code = 1"}));
  EXPECT_FALSE(fs::exists(board.path / "calls.dat"));
}

TEST(Run, BulletinThatCannotBeCreatedIsAUsageError) {
  e2e::TempDir board;
  WriteBoard(board.path, "");
  // A directory in the bulletin's place makes its creation fail even for a user whom file
  // permissions would not stop.
  fs::create_directory(board.path / "BULLETIN.BBS");
  const std::pair<const char*, const char*> cases[] = {{"BULLETIN.BBS", "BULLETIN.BBS: Is a directory"},
                                                       {"no/such/dir/B.BBS", "no/such/dir/B.BBS: No such file or directory"}};
  for (auto [path, detail] : cases) {
    e2e::RunResult r = RunDayrollIn(board.path, {path});
    EXPECT_EQ(r.exit_code, 1) << path;
    // Under cron the log also says which file and why.
    EXPECT_EQ(Tail(r.output, 5), (std::vector<std::string>{"USAGE: Dayroll [Path] [Filename]", detail, kCreditLine,
                                                           "Program Halted!", "Exit Code = 1"}))
        << path;
    EXPECT_FALSE(fs::exists(board.path / "calls.dat")) << "the run ends before the inputs are opened";
  }
}

// Linux answers exactly --help and --version, in its own words; the DOS
// program's spellings (-?, any case) are bulletin paths here.
TEST(Run, OnlyTheExactOptionsAreAnsweredOnLinux) {
  struct Case {
    const char* argument;
    const char* answer_starts;  // null: a bulletin of that name is made
  } cases[] = {
      {"--help", "Usage: dayroll BULLETIN\n"},
      {"--version", "dayroll 1.1\n"},
      {"-?", nullptr},
      {"--HELP", nullptr},
      {"-h", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    e2e::TempDir board;
    WriteBoard(board.path, "");
    e2e::RunResult r = RunDayrollIn(board.path, {c.argument});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    if (c.answer_starts != nullptr) {
      // With position 0, rfind can match at the very start alone, so this is a prefix test. It
      // also shows that no "Run started" line comes before the answer.
      EXPECT_EQ(r.output.rfind(c.answer_starts, 0), 0u) << r.output;
      EXPECT_EQ(r.output.find("DAYROLL.CFG"), std::string::npos) << "a DOS text on Linux";
      EXPECT_FALSE(fs::exists(board.path / "calls.dat")) << "nothing is written";
    } else {
      EXPECT_TRUE(fs::exists(board.path / c.argument));
    }
  }
}

struct NotFoundCase {
  const char* what;
  std::string cfg;  // dayroll.cfg's bytes; empty: no file
  std::vector<std::string> directories;
  std::string detail;  // the line that names the file and the reason, under cron
};

TEST(Run, InputsThatCannotBeOpened) {
  const NotFoundCase cases[] = {
      {"no dayroll.cfg", "", {}, "dayroll.cfg: No such file or directory"},
      // The cut, not what the shorter path happens to be, is the cause.
      {"a log path cut to 14 characters names a directory", "C:\\BBS\\WILDCAT\\ACTIVITY.LOG\r\nEXAMPLE BBS\r\n",
       {"C:\\BBS\\WILDCAT"}, "the log path is cut to 14 characters: C:\\BBS\\WILDCAT"},
      {"a log path cut to 14 characters names nothing", "/home/sysop/bbs/ACTIVITY.LOG\r\nEXAMPLE BBS\r\n", {},
       "the log path is cut to 14 characters: /home/sysop/bb"},
      // The LF would be shown as its CP437 glyph; the line ends are the cause.
      {"LF-only line ends make one line: the log path holds the LF", "ACT.LOG\nEXAMPLE BBS\n", {},
       "dayroll.cfg has LF line ends: save it with CR LF"},
      {"an LF past the 14 characters kept", "/home/sysop/bbs/ACTIVITY.LOG\nEXAMPLE BBS\n", {},
       "dayroll.cfg has LF line ends: save it with CR LF"},
      {"a trailing blank is part of the path", "ACT.LOG \r\nEXAMPLE BBS\r\n", {},
       "ACT.LOG : No such file or directory"},
      {"an empty first line names no file", "\r\nEXAMPLE BBS\r\n", {},
       "dayroll.cfg: its first line names no activity log"},
      {"a log that is a directory", "LOGDIR\r\nEXAMPLE BBS\r\n", {"LOGDIR"}, "LOGDIR: Is a directory"},
      // Never the shorter path in front of the NUL, although ACT.LOG exists.
      {"a NUL inside the log path", std::string("ACT.LOG\0X\r\nEXAMPLE BBS\r\n", 23), {},
       "dayroll.cfg: the activity log's name holds a NUL byte"},
  };
  for (const NotFoundCase& c : cases) {
    e2e::TempDir board;
    if (!c.cfg.empty()) WriteFile(board.path / "dayroll.cfg", c.cfg);
    WriteFile(board.path / "ACT.LOG", "08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93\r\n");
    for (const std::string& d : c.directories) fs::create_directory(board.path / d);
    e2e::RunResult r = RunDayrollIn(board.path, {"BULLETIN.BBS"});
    EXPECT_EQ(r.exit_code, 1) << c.what;
    std::vector<std::string> expected = kNotFound;
    expected.insert(expected.begin() + 1, c.detail);
    EXPECT_EQ(Tail(r.output, 5), expected) << c.what << "\n" << r.output;
    EXPECT_EQ(ReadFile(board.path / "BULLETIN.BBS"), HeaderBytes()) << c.what;
    EXPECT_TRUE(fs::exists(board.path / "calls.dat")) << c.what;
  }
}

TEST(Run, ExistingCallsDatIsEmptied) {
  e2e::TempDir board;
  WriteBoard(board.path, "");
  WriteFile(board.path / "calls.dat", "old content");
  e2e::RunResult r = RunDayrollIn(board.path, {"BULLETIN.BBS"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(fs::file_size(board.path / "calls.dat"), 0u);
}

TEST(Run, CallsDatThatCannotBeCreatedEndsTheRunAtTheConfiguration) {
  e2e::TempDir board;
  WriteBoard(board.path, "");
  fs::create_directory(board.path / "calls.dat");
  e2e::RunResult r = RunDayrollIn(board.path, {"BULLETIN.BBS"});
  EXPECT_EQ(r.exit_code, 1);
  // The failed creation already ran the exit report, so no report lines follow.
  EXPECT_EQ(Tail(r.output, 3), (std::vector<std::string>{"Cannot find File!...Read the DOCS!",
                                                         "calls.dat: Is a directory", kCreditLine}));
  // Tail would miss a halt line printed earlier, so the whole output is searched.
  EXPECT_EQ(r.output.find("Program Halted!"), std::string::npos);
}

TEST(Run, ConfigurationLinesAreCutAndMissingLinesLeaveFieldsEmpty) {
  e2e::TempDir board;
  // The file's name ends in a blank because the path read from the configuration keeps its blank;
  // a file named ACT.LOG would not be found.
  WriteFile(board.path / "ACT.LOG ", "");
  WriteFile(board.path / "dayroll.cfg", "ACT.LOG \r\n" + std::string(40, 'N') + "\r\nthird line\r\n");
  e2e::RunResult r = RunDayrollIn(board.path, {"B.BBS"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // The board name is cut from 40 characters to 30, and the third line has no effect.
  EXPECT_EQ(ReadFile(board.path / "B.BBS"), HeaderBytes() + FooterBytes(0, "03/02/93", std::string(30, 'N')));

  // The text ends after the blank, so the log path is still whole and the run succeeds: a missing
  // board name, unlike a missing log path, is no error.
  WriteFile(board.path / "dayroll.cfg", "ACT.LOG \x1a\r\nBOARD\r\n");  // Ctrl-Z ends the text: no board name
  r = RunDayrollIn(board.path, {"B.BBS"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(ReadFile(board.path / "B.BBS"), HeaderBytes() + FooterBytes(0, "03/02/93", ""));
}

// calls.dat is emptied on every run, but never when it is the log or the
// configuration under another name: the run ends at the configuration's
// step and both are left as they were.
TEST(Run, CallsDatThatIsAnInputIsLeftAndEndsTheRun) {
  struct Case {
    const char* what;
    const char* link_to;  // calls.dat a symbolic link to this; else the log is named calls.dat
    const char* reason;
  };
  const Case cases[] = {
      {"calls.dat a link to the log", "ACTIVITY.LOG", "calls.dat: it is the activity log"},
      {"the log named calls.dat", nullptr, "calls.dat: it is the activity log"},
      {"calls.dat a link to dayroll.cfg", "dayroll.cfg", "calls.dat: it is the configuration file"},
  };
  const std::string log = "08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93\r\n";
  for (const Case& c : cases) {
    e2e::TempDir board;
    WriteBoard(board.path, log);
    if (c.link_to != nullptr) {
      fs::create_symlink(c.link_to, board.path / "calls.dat");
    } else {
      fs::rename(board.path / "ACTIVITY.LOG", board.path / "calls.dat");
      WriteFile(board.path / "dayroll.cfg", "calls.dat\r\nEXAMPLE BBS\r\n");
    }
    const std::string cfg = ReadFile(board.path / "dayroll.cfg");
    e2e::RunResult r = RunDayrollIn(board.path, {"BULLETIN.BBS"});
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(Tail(r.output, 5), (std::vector<std::string>{"Cannot find File!...Read the DOCS!", c.reason, kCreditLine,
                                                           "Program Halted!", "Exit Code = 1"}))
        << c.what << "\n" << r.output;
    EXPECT_EQ(ReadFile(board.path / "calls.dat"), c.link_to != nullptr && std::string(c.link_to) == "dayroll.cfg" ? cfg : log)
        << c.what;
    EXPECT_EQ(ReadFile(board.path / "dayroll.cfg"), cfg) << c.what;
  }
}

// The bulletin may never be a file the run reads or makes, however it is
// spelled: such a run ends before it empties or writes anything. Where that
// file did not exist, the run has made it, empty, and written nothing to it.
struct ClashCase {
  const char* argument;
  const char* message;
  const char* missing = nullptr;  // the board's file removed before the run
};

TEST(Run, BulletinThatNamesAnInputIsRefusedAndNothingIsWritten) {
  const ClashCase cases[] = {
      {"ACTIVITY.LOG", "Cannot write ACTIVITY.LOG: it is the activity log"},
      {"./ACTIVITY.LOG", "Cannot write ./ACTIVITY.LOG: it is the activity log"},
      {"sub/../ACTIVITY.LOG", "Cannot write sub/../ACTIVITY.LOG: it is the activity log"},
      {"SYMLINK.BBS", "Cannot write SYMLINK.BBS: it is the activity log"},
      {"HARDLINK.BBS", "Cannot write HARDLINK.BBS: it is the activity log"},
      {"ABSOLUTE", ": it is the activity log"},  // the board's own path, filled in below
      {"dayroll.cfg", "Cannot write dayroll.cfg: it is the configuration file"},
      {"CFGLINK.BBS", "Cannot write CFGLINK.BBS: it is the configuration file"},
      {"./calls.dat", "Cannot write ./calls.dat: it is calls.dat"},
      {"CALLSLINK.BBS", "Cannot write CALLSLINK.BBS: it is calls.dat"},
      // Files not there yet (a first run, a file the sysop deleted).
      {"calls.dat", "Cannot write calls.dat: it is calls.dat", "calls.dat"},
      {"CALLSLINK.BBS", "Cannot write CALLSLINK.BBS: it is calls.dat", "calls.dat"},
      {"ACTIVITY.LOG", "Cannot write ACTIVITY.LOG: it is the activity log", "ACTIVITY.LOG"},
      {"SYMLINK.BBS", "Cannot write SYMLINK.BBS: it is the activity log", "ACTIVITY.LOG"},
      {"dayroll.cfg", "Cannot write dayroll.cfg: it is the configuration file", "dayroll.cfg"},
  };
  const std::string log = "08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93\r\n";
  for (const ClashCase& c : cases) {
    e2e::TempDir board;
    WriteBoard(board.path, log);
    // calls.dat needs some content, or an emptied file would look the same as an untouched one.
    WriteFile(board.path / "calls.dat", "kept");
    // The system resolves sub/../ACTIVITY.LOG only if sub exists.
    fs::create_directory(board.path / "sub");
    // The symbolic links hold bare names, resolved from the board's directory, and stay behind
    // when their target is removed; creating a file through one then makes the target. The hard
    // link is a second name for the same file, so comparing paths, even resolved ones, would not
    // find the clash.
    fs::create_symlink("ACTIVITY.LOG", board.path / "SYMLINK.BBS");
    fs::create_hard_link(board.path / "ACTIVITY.LOG", board.path / "HARDLINK.BBS");
    fs::create_symlink("dayroll.cfg", board.path / "CFGLINK.BBS");
    fs::create_symlink("calls.dat", board.path / "CALLSLINK.BBS");
    const std::string cfg = ReadFile(board.path / "dayroll.cfg");
    std::string argument = c.argument, message = c.message;
    // ABSOLUTE stands for a path known only once the temporary directory exists, so both the
    // argument and the start of the message are built here.
    if (argument == "ABSOLUTE") {
      argument = (board.path / "ACTIVITY.LOG").string();
      message = "Cannot write " + argument + message;
    }
    std::string what = argument + (c.missing != nullptr ? std::string(", no ") + c.missing : "");
    if (c.missing != nullptr) {
      // remove returns false when there was nothing to delete, and the case would then not test
      // what it names.
      ASSERT_TRUE(fs::remove(board.path / c.missing)) << what;
    }
    // Counted after the removal, so that a file the run makes again shows up as one more.
    std::size_t files = std::distance(fs::directory_iterator(board.path), fs::directory_iterator());

    e2e::RunResult r = RunDayrollIn(board.path, {argument});
    EXPECT_EQ(r.exit_code, 1) << what;
    EXPECT_EQ(Tail(r.output, 4), (std::vector<std::string>{message, kCreditLine, "Program Halted!", "Exit Code = 1"}))
        << what;
    const std::pair<const char*, std::string> kept[] = {
        {"ACTIVITY.LOG", log}, {"dayroll.cfg", cfg}, {"calls.dat", "kept"}};
    for (const auto& [name, bytes] : kept) {
      bool made = c.missing != nullptr && std::string(c.missing) == name;
      EXPECT_TRUE(fs::exists(board.path / name)) << what << ": " << name;
      // A file the run itself made must be empty, and the others keep their bytes. For SYMLINK.BBS
      // with ACTIVITY.LOG removed, the log is back with 0 bytes, made through the link.
      EXPECT_EQ(ReadFile(board.path / name), made ? "" : bytes) << what << ": " << name;
    }
    std::size_t made = c.missing != nullptr ? 1 : 0;
    // Catches a stray file under another name, which the loop above would not see.
    EXPECT_EQ(std::distance(fs::directory_iterator(board.path), fs::directory_iterator()), files + made) << what;
  }
}

}  // namespace
