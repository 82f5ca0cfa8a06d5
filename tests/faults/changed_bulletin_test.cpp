// Bulletins that are not files a board can show, and bulletins that another
// program changes under the run: renamed, linked to the log, emptied. The
// run writes only into the file it made, and says so with exit code 1
// whenever the bulletin is not what it wrote.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "faults/child.h"
#include "scan/caller_row.h"
#include "support/bulletin_bytes.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using faults::Child;
using faults::Fd;

const std::string kCredit = "Dayroll v1.1 - today's callers bulletin for Wildcat! 3.xx";
constexpr const char* kChanged = "Cannot write B.BBS: it was changed by another program";

std::string Caller(const std::string& name, const std::string& time = "10:15") {
  return time + " " + name + " [12] - SPRINGFIELD, IL at 14400 bps 03/02/93";
}

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
    lines.push_back(text.substr(from, at - from));
  }
  return lines;
}

std::vector<std::string> Tail(const std::string& output, std::size_t n) {
  std::vector<std::string> lines = Lines(output);
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
  return lines;
}

std::string Describe(const Child& child) {
  return "exit " + std::to_string(child.exit_code) + ", output:\n" + child.output;
}

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

std::size_t RowCount(const fs::path& bulletin) {
  std::size_t rows = 0;
  for (const std::string& line : Lines(e2e::ReadFile(bulletin), "\r\n")) rows += line.rfind("@0C@", 0) == 0;
  return rows;
}

// ---------------------------------------------------------------------------
// A bulletin that exists and is not a regular file: the usage, before
// anything is written or read back.

enum class Special { kDevice, kFifoWithReader, kFifo };

struct NotRegularCase {
  const char* name;
  const char* bulletin;
  Special kind;
};
void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.name; }

class NotRegularBulletin : public testing::TestWithParam<NotRegularCase> {};

TEST_P(NotRegularBulletin, IsABulletinThatCannotBeCreated) {
  const NotRegularCase& c = GetParam();
  e2e::TempDir dir;
  e2e::WriteBoard(dir.path, Caller("JANE DOE") + "\r\n", "ACT.LOG");
  Fd reader;
  if (c.kind != Special::kDevice) {
    ASSERT_EQ(mkfifo((dir.path / c.bulletin).c_str(), 0600), 0);
    // Someone reading it, so an opening for writing would not wait.
    if (c.kind == Special::kFifoWithReader) reader.fd = open((dir.path / c.bulletin).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_TRUE(c.kind != Special::kFifoWithReader || reader.fd >= 0);
  }
  Child child;
  e2e::StartProgram(child, dir.path, {c.bulletin});
  ASSERT_TRUE(faults::WaitExit(child)) << "the run did not end; " << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(Tail(child.output, 5),
            (std::vector<std::string>{"USAGE: Dayroll [Path] [Filename]", std::string(c.bulletin) + ": not a regular file",
                                      kCredit, "Program Halted!", "Exit Code = 1"}))
      << child.output;
  EXPECT_FALSE(fs::exists(dir.path / "calls.dat")) << "the run ends before the inputs are opened";
  if (reader.fd >= 0) {
    int queued = -1;
    ASSERT_EQ(ioctl(reader.fd, FIONREAD, &queued), 0);
    EXPECT_EQ(queued, 0) << "bytes were written into the FIFO";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, NotRegularBulletin,
                         testing::Values(NotRegularCase{"DevNull", "/dev/null", Special::kDevice},
                                         NotRegularCase{"DevZero", "/dev/zero", Special::kDevice},
                                         NotRegularCase{"DevFull", "/dev/full", Special::kDevice},
                                         NotRegularCase{"DevTty", "/dev/tty", Special::kDevice},
                                         NotRegularCase{"FifoWithAReader", "F.BBS", Special::kFifoWithReader},
                                         NotRegularCase{"FifoWithoutAReader", "F.BBS", Special::kFifo}),
                         CaseName<NotRegularCase>);

// A symbolic link to a regular file is that file.
TEST(Faults, BulletinThatIsALinkToAFileIsWrittenThrough) {
  e2e::TempDir dir;
  const std::string jane = Caller("JANE DOE");
  e2e::WriteBoard(dir.path, jane + "\r\n", "ACT.LOG");
  fs::create_directory(dir.path / "DISPLAY");
  e2e::WriteFile(dir.path / "DISPLAY" / "B.BBS", "yesterday's bulletin\r\n");
  fs::create_symlink("DISPLAY/B.BBS", dir.path / "L.BBS");
  e2e::RunResult run = e2e::RunDayrollIn(dir.path, {"L.BBS"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(fs::is_symlink(dir.path / "L.BBS"));
  EXPECT_EQ(e2e::ReadFile(dir.path / "DISPLAY" / "B.BBS"),
            HeaderBytes() + std::string(CallerRow(jane).View()) + FooterBytes(1, "03/02/93", "EXAMPLE BBS"));
}

// ---------------------------------------------------------------------------
// Another program changes the bulletin between two rows, while the scan
// waits for more of a FIFO log.

enum class Change { kEmptied, kReplaced, kWrittenInto, kLinkedElsewhere, kWrittenInPlace, kCopiedOver };

struct ChangeCase {
  const char* name;
  Change change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class BulletinChangedMidScan : public testing::TestWithParam<ChangeCase> {};

TEST_P(BulletinChangedMidScan, EndsTheRunWithoutWritingElsewhere) {
  const ChangeCase& c = GetParam();
  e2e::TempDir dir;
  e2e::WriteFile(dir.path / "dayroll.cfg", "ACT.LOG\r\nEXAMPLE BBS\r\n");
  ASSERT_EQ(mkfifo((dir.path / "ACT.LOG").c_str(), 0600), 0);
  const fs::path bulletin = dir.path / "B.BBS";
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"});
  Fd log(faults::OpenFifoWriter(child, dir.path / "ACT.LOG"));
  ASSERT_GE(log.fd, 0) << Describe(child);
  ASSERT_TRUE(faults::WriteAllTo(log.fd, Caller("JANE DOE") + "\r\n"));
  ASSERT_TRUE(faults::WaitUntil(child, [&] { return RowCount(bulletin) == 1; })) << Describe(child);

  const std::string other = "ANOTHER BOARD'S FILE\r\n";
  // The changes that keep the file and its length: only its bytes tell, so
  // the run appends the next row before it finds out.
  const std::string next_row(CallerRow(Caller("JOHN ROE", "10:16")).View());
  std::string expected_after;
  switch (c.change) {
    case Change::kEmptied:  // another board's calls.dat: it empties it
      fs::resize_file(bulletin, 0);
      break;
    case Change::kReplaced:  // a file renamed over it
      e2e::WriteFile(dir.path / "NEW.BBS", other);
      fs::rename(dir.path / "NEW.BBS", bulletin);
      expected_after = other;
      break;
    case Change::kWrittenInto: {
      expected_after = e2e::ReadFile(bulletin) + other;
      Fd append(open(bulletin.c_str(), O_WRONLY | O_APPEND));
      ASSERT_TRUE(faults::WriteAllTo(append.fd, other));
      break;
    }
    case Change::kLinkedElsewhere:  // a link to a copy, renamed over it
      expected_after = e2e::ReadFile(bulletin);
      e2e::WriteFile(dir.path / "COPY.BBS", expected_after);
      fs::create_symlink("COPY.BBS", dir.path / "LINK.BBS");
      fs::rename(dir.path / "LINK.BBS", bulletin);
      break;
    case Change::kWrittenInPlace: {  // dd conv=notrunc
      Fd in_place(open(bulletin.c_str(), O_WRONLY));
      ASSERT_EQ(pwrite(in_place.fd, "HACKED", 6, 20), 6);
      expected_after = e2e::ReadFile(bulletin) + next_row;
      break;
    }
    case Change::kCopiedOver: {  // cp of another file of the same length
      std::string same_length = e2e::ReadFile(bulletin);
      same_length.replace(same_length.size() - 12, 6, "HACKED");
      e2e::WriteFile(bulletin, same_length);
      expected_after = same_length + next_row;
      break;
    }
  }
  ASSERT_TRUE(faults::WriteAllTo(log.fd, Caller("JOHN ROE", "10:16") + "\r\n"));
  log.Close();

  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(Tail(child.output, 4), (std::vector<std::string>{kChanged, kCredit, "Program Halted!", "Exit Code = 1"}))
      << child.output;
  EXPECT_EQ(e2e::ReadFile(bulletin), expected_after) << "the run went on writing the changed file";
}

INSTANTIATE_TEST_SUITE_P(Faults, BulletinChangedMidScan,
                         testing::Values(ChangeCase{"Emptied", Change::kEmptied},
                                         ChangeCase{"Replaced", Change::kReplaced},
                                         ChangeCase{"WrittenInto", Change::kWrittenInto},
                                         ChangeCase{"LinkedElsewhere", Change::kLinkedElsewhere},
                                         ChangeCase{"WrittenInPlace", Change::kWrittenInPlace},
                                         ChangeCase{"CopiedOver", Change::kCopiedOver}),
                         CaseName<ChangeCase>);

// ---------------------------------------------------------------------------
// A name flipped at the very moment the run opens it (a rename race): the
// bulletin's name to a link to the log, or the log's name to the bulletin.
// The log is never written, and the run does not end with 0.

struct RaceCase {
  const char* name;
  const char* marker;       // stands in for its name at the opening (swap_on_open.cpp)
  const char* link_target;  // what the marker links to
  const char* message;
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class NameFlippedAtAnOpening : public testing::TestWithParam<RaceCase> {};

TEST_P(NameFlippedAtAnOpening, NeitherWritesTheLogNorEndsWithZero) {
  const RaceCase& c = GetParam();
  e2e::TempDir dir;
  const std::string log = Caller("JANE DOE") + "\r\n" + Caller("JOHN ROE", "10:16") + "\r\n";
  e2e::WriteBoard(dir.path, log, "ACT.LOG");
  e2e::WriteFile(dir.path / "B.BBS", "yesterday's bulletin\r\n");
  fs::create_symlink(c.link_target, dir.path / c.marker);
  e2e::StartOptions options;
  options.preload = SWAP_ON_OPEN_LIBRARY;
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / c.marker))) << "the race never happened";
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(Tail(child.output, 4), (std::vector<std::string>{c.message, kCredit, "Program Halted!", "Exit Code = 1"}))
      << child.output;
  if (!fs::is_symlink(dir.path / "ACT.LOG")) {
    EXPECT_EQ(e2e::ReadFile(dir.path / "ACT.LOG"), log) << "the activity log was written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NameFlippedAtAnOpening,
    testing::Values(
        // Flipped for the opening that makes the bulletin, and back: the file
        // it reached is the log, whatever the name says a moment later.
        RaceCase{"BulletinIsTheLogWhileItIsMade", "B.BBS.for-open", "ACT.LOG",
                 "Cannot write B.BBS: it is the activity log"},
        RaceCase{"BulletinIsTheLogAtTheHeader", "B.BBS.on-append", "ACT.LOG", kChanged},
        RaceCase{"LogIsTheBulletinAtItsOpening", "ACT.LOG.on-read", "B.BBS", kChanged}),
    CaseName<RaceCase>);

// A FIFO put at the bulletin's name for one of its openings (nobody writes
// or reads it): an opening for writing fails at once, the reading back for
// the count finds another file; the run ends with 1 and never waits.
TEST(NameFlippedToAFifo, TheRunNeverWaitsOnIt) {
  for (const char* marker : {"B.BBS.for-open", "B.BBS.on-append", "B.BBS.on-read"}) {
    SCOPED_TRACE(marker);
    e2e::TempDir dir;
    e2e::WriteBoard(dir.path, Caller("JANE DOE") + "\r\n", "ACT.LOG");
    e2e::WriteFile(dir.path / "B.BBS", "yesterday's bulletin\r\n");
    ASSERT_EQ(mkfifo((dir.path / marker).c_str(), 0600), 0);
    e2e::StartOptions options;
    options.preload = SWAP_ON_OPEN_LIBRARY;
    Child child;
    e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
    ASSERT_TRUE(faults::WaitExit(child)) << "the run waited on the FIFO; " << Describe(child);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / marker))) << "the race never happened";
    EXPECT_EQ(child.exit_code, 1) << child.output;
    EXPECT_EQ(Tail(child.output, 2), (std::vector<std::string>{"Program Halted!", "Exit Code = 1"})) << child.output;
  }
}

// ---------------------------------------------------------------------------
// The record sent into one of the run's own files (`dayroll B.BBS > B.BBS`,
// `>> ACT.LOG`): it is left out, said on standard error, and the file is
// never written by it. Into the bulletin, the run makes no bulletin at all.

struct RecordCase {
  const char* name;
  const char* output;  // standard output's file
  bool append;         // `>>`, else `>`
  int exit_code;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordIntoARunFile : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordIntoARunFile, IsLeftOut) {
  const RecordCase& c = GetParam();
  e2e::TempDir dir;
  const std::string log = Caller("JANE DOE") + "\r\n";
  e2e::WriteBoard(dir.path, log, "ACT.LOG");
  e2e::WriteFile(dir.path / "B.BBS", "yesterday's bulletin\r\n");
  e2e::WriteFile(dir.path / "calls.dat", "");
  const std::string before = e2e::ReadFile(dir.path / c.output);
  e2e::StartOptions options;
  options.stdout_path = dir.path / c.output;
  options.stdout_append = c.append;
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, c.exit_code) << child.output;
  // Standard error is the harness's pipe: only the run's own words are there.
  std::vector<std::string> said = Lines(child.output);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), std::string("dayroll: ") + c.output + ": it is standard output: the record is left out");
  const std::string bulletin = e2e::ReadFile(dir.path / "B.BBS");
  if (c.exit_code == 0) {
    EXPECT_EQ(bulletin, HeaderBytes() + std::string(CallerRow(Caller("JANE DOE")).View()) +
                            FooterBytes(1, "03/02/93", "EXAMPLE BBS"));
    EXPECT_EQ(e2e::ReadFile(dir.path / c.output), c.append ? before : (c.output == std::string("calls.dat") ? "" : before))
        << "the record went into " << c.output;
  } else {
    EXPECT_EQ(said.back(), "dayroll: B.BBS: it is standard output");
    EXPECT_EQ(bulletin.find("Run started"), std::string::npos);
    EXPECT_EQ(bulletin.find("@CLS@"), std::string::npos) << "a bulletin was made into the record";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, RecordIntoARunFile,
                         testing::Values(RecordCase{"IntoTheBulletin", "B.BBS", false, 1},
                                         RecordCase{"AppendedToTheBulletin", "B.BBS", true, 1},
                                         RecordCase{"AppendedToTheLog", "ACT.LOG", true, 0},
                                         RecordCase{"AppendedToTheConfiguration", "dayroll.cfg", true, 0},
                                         RecordCase{"IntoCallsDat", "calls.dat", false, 0}),
                         CaseName<RecordCase>);

// calls.dat flipped to a link to the log at the very moment it is opened
// (swap_on_open.cpp), after any look at its name: the log is never emptied.
TEST(Faults, CallsDatFlippedToTheLogAtItsOpening) {
  e2e::TempDir dir;
  const std::string log = Caller("JANE DOE") + "\r\n";
  e2e::WriteBoard(dir.path, log, "ACT.LOG");
  fs::create_symlink("ACT.LOG", dir.path / "calls.dat.for-open");
  e2e::StartOptions options;
  options.preload = SWAP_ON_OPEN_LIBRARY;
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / "calls.dat.for-open"))) << "the race never happened";
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(Tail(child.output, 5),
            (std::vector<std::string>{"Cannot find File!...Read the DOCS!", "calls.dat: it is the activity log", kCredit,
                                      "Program Halted!", "Exit Code = 1"}))
      << child.output;
  EXPECT_EQ(e2e::ReadFile(dir.path / "ACT.LOG"), log) << "the activity log was emptied";
}

// Descriptors 0, 1 and 2 closed by whoever started the run: none of the
// run's own files (the signal pipe, the bulletin) takes their place, the
// run ends and makes its bulletin. Without libfaketime too, which would
// take a closed descriptor first: then the day is the real one, and only a
// caller of long ago is in the log.
TEST(Faults, ClosedStandardDescriptors) {
  const std::vector<std::vector<int>> closed_sets = {{1}, {1, 2}, {0, 1, 2}};
  for (bool fake_clock : {true, false}) {
    for (const std::vector<int>& closed : closed_sets) {
      SCOPED_TRACE(std::to_string(closed.size()) + (fake_clock ? " closed, clock faked" : " closed"));
      e2e::TempDir dir;
      const std::string jane = Caller("JANE DOE");
      e2e::WriteBoard(dir.path, jane + "\r\n", "ACT.LOG");
      e2e::StartOptions options;
      options.closed = closed;
      if (!fake_clock) options.fake_time.clear();
      Child child;
      e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
      ASSERT_TRUE(faults::WaitExit(child)) << "the run hung; " << Describe(child);
      EXPECT_EQ(child.exit_code, 0) << child.output;
      const std::string bulletin = e2e::ReadFile(dir.path / "B.BBS");
      if (fake_clock) {
        EXPECT_EQ(bulletin,
                  HeaderBytes() + std::string(CallerRow(jane).View()) + FooterBytes(1, "03/02/93", "EXAMPLE BBS"));
      } else {
        EXPECT_EQ(bulletin.rfind(HeaderBytes(), 0), 0u) << bulletin;
        const std::string end = "@PAUSE@\r\n";
        ASSERT_GE(bulletin.size(), end.size());
        EXPECT_EQ(bulletin.substr(bulletin.size() - end.size()), end) << bulletin;
      }
    }
  }
}

// Devices as the log or dayroll.cfg are no files: not found, never read
// (/dev/zero never ends, /dev/kmsg waits). A FIFO stays a log.
TEST(Faults, DeviceAsAnInputCountsAsNotFound) {
  struct Case {
    const char* device;
    bool as_configuration;
  };
  for (const Case& c : {Case{"/dev/zero", false}, Case{"/dev/kmsg", false}, Case{"/dev/null", false},
                        Case{"/dev/zero", true}}) {
    SCOPED_TRACE(c.device);
    if (access(c.device, R_OK) != 0) continue;  // /dev/kmsg is not in every container
    e2e::TempDir dir;
    std::string named = c.device;
    if (c.as_configuration) {
      fs::create_symlink(c.device, dir.path / "dayroll.cfg");
      named = "dayroll.cfg";
    } else {
      e2e::WriteFile(dir.path / "dayroll.cfg", std::string(c.device) + "\r\nEXAMPLE BBS\r\n");
    }
    Child child;
    e2e::StartProgram(child, dir.path, {"B.BBS"});
    ASSERT_TRUE(faults::WaitExit(child)) << "the run read the device; " << Describe(child);
    EXPECT_EQ(child.exit_code, 1) << child.output;
    EXPECT_EQ(Tail(child.output, 5),
              (std::vector<std::string>{"Cannot find File!...Read the DOCS!", named + ": Is a device, not a file",
                                        kCredit, "Program Halted!", "Exit Code = 1"}))
        << child.output;
  }
}

// A read of dayroll.cfg that fails ends the run as a failed read of the log
// does (a process's memory read at offset 0 fails with EIO).
TEST(Faults, ConfigurationReadFails) {
  e2e::TempDir dir;
  e2e::WriteFile(dir.path / "ACT.LOG", Caller("JANE DOE") + "\r\n");
  fs::create_symlink("/proc/self/mem", dir.path / "dayroll.cfg");
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"});
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(Tail(child.output, 4), (std::vector<std::string>{"Cannot read dayroll.cfg: Input/output error", kCredit,
                                                             "Program Halted!", "Exit Code = 1"}))
      << child.output;
}

// The cause of a failed run on standard error too, where that is not the
// record's own file (`>>dayroll.log 2>&1` has it there once already).
TEST(Faults, CauseOnStandardErrorOnceOnly) {
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "2>&1" : "2>pipe");
    e2e::TempDir dir;  // no dayroll.cfg
    e2e::WriteFile(dir.path / "dayroll.log", "the night before\n");
    e2e::StartOptions options;
    options.stdout_path = dir.path / "dayroll.log";
    options.stdout_append = true;
    options.stderr_to_stdout = together;
    Child child;
    e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
    ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
    EXPECT_EQ(child.exit_code, 1);
    const std::string record = e2e::ReadFile(dir.path / "dayroll.log");
    std::vector<std::string> lines = Lines(record);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "dayroll.cfg: No such file or directory"), 1) << record;
    EXPECT_EQ(record.find("dayroll: "), std::string::npos) << record;
    EXPECT_EQ(child.output, together ? "" : "dayroll: dayroll.cfg: No such file or directory\n");
  }
}

// An fstat that fails right after the opening says its own reason, not
// "Is a directory".
TEST(Faults, FailedFstatOfTheConfigurationSaysItsReason) {
  e2e::TempDir dir;
  e2e::WriteBoard(dir.path, Caller("JANE DOE") + "\r\n", "ACT.LOG");
  e2e::StartOptions options;
  options.preload = FAILING_FSTAT_LIBRARY;
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(Tail(child.output, 5),
            (std::vector<std::string>{"Cannot find File!...Read the DOCS!", "dayroll.cfg: Input/output error", kCredit,
                                      "Program Halted!", "Exit Code = 1"}))
      << child.output;
}

// ---------------------------------------------------------------------------
// A dayroll.cfg that gives no log to compare with: a bulletin or calls.dat
// that is a link to the log must not be emptied (a log of years), while an
// ordinary calls.dat still is; nor a bulletin given by the log's own name
// where dayroll.cfg is there but tells no log. The run ends with the
// configuration's or the log's own reason, as it always did.

enum class Config { kMissing, kDirectory, kUnreadable, kLfLineEnds };
enum class Linked {
  kCallsSymlink,
  kCallsHardLink,
  kBulletinSymlink,
  kBulletinHardLink,
  kOrdinaryCallsDat,
  kBulletinIsTheLog,  // given as ACT.LOG: no link, the log's own name
};

struct UnknownLogCase {
  const char* name;
  Config config;
  Linked linked;
};
void PrintTo(const UnknownLogCase& c, std::ostream* os) { *os << c.name; }

class LinkWhileTheLogIsUnknown : public testing::TestWithParam<UnknownLogCase> {};

TEST_P(LinkWhileTheLogIsUnknown, IsLeftAsItIs) {
  const UnknownLogCase& c = GetParam();
  e2e::TempDir dir;
  const std::string log = Caller("JANE DOE") + "\r\n";
  e2e::WriteFile(dir.path / "ACT.LOG", log);
  e2e::StartOptions options;
  std::string why;
  switch (c.config) {
    case Config::kMissing:
      why = "dayroll.cfg: No such file or directory";
      break;
    case Config::kDirectory:
      fs::create_directory(dir.path / "dayroll.cfg");
      why = "dayroll.cfg: Is a directory";
      break;
    case Config::kUnreadable:  // its opening's fstat fails, as the tests run as root
      e2e::WriteFile(dir.path / "dayroll.cfg", "ACT.LOG\r\nEXAMPLE BBS\r\n");
      options.preload = FAILING_FSTAT_LIBRARY;
      why = "dayroll.cfg: Input/output error";
      break;
    case Config::kLfLineEnds:
      e2e::WriteFile(dir.path / "dayroll.cfg", "ACT.LOG\nEXAMPLE BBS\n");
      why = "dayroll.cfg has LF line ends: save it with CR LF";
      break;
  }
  const char* left = nullptr;  // the file the record says was left
  const char* bulletin = "B.BBS";
  std::string left_why = "left as it is: it has another name, and the activity log is not known";
  switch (c.linked) {
    case Linked::kCallsSymlink:
      fs::create_symlink("ACT.LOG", dir.path / "calls.dat");
      left = "calls.dat";
      break;
    case Linked::kCallsHardLink:
      fs::create_hard_link(dir.path / "ACT.LOG", dir.path / "calls.dat");
      left = "calls.dat";
      break;
    case Linked::kBulletinSymlink:
      fs::create_symlink("ACT.LOG", dir.path / "B.BBS");
      left = "B.BBS";
      break;
    case Linked::kBulletinHardLink:
      fs::create_hard_link(dir.path / "ACT.LOG", dir.path / "B.BBS");
      left = "B.BBS";
      break;
    case Linked::kOrdinaryCallsDat:
      e2e::WriteFile(dir.path / "calls.dat", "old content");
      break;
    case Linked::kBulletinIsTheLog:
      bulletin = left = "ACT.LOG";
      left_why = "left as it is: it may be the activity log, which dayroll.cfg does not tell";
      break;
  }
  Child child;
  e2e::StartProgram(child, dir.path, {bulletin}, options);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(e2e::ReadFile(dir.path / "ACT.LOG"), log) << "the activity log was changed";
  std::vector<std::string> tail = {"Cannot find File!...Read the DOCS!", why, kCredit, "Program Halted!",
                                   "Exit Code = 1"};
  EXPECT_EQ(Tail(child.output, tail.size()), tail) << child.output;
  std::vector<std::string> said = Lines(child.output);
  const std::string left_line = std::string(left != nullptr ? left : "") + ": " + left_why;
  EXPECT_EQ(std::count(said.begin(), said.end(), left_line), left != nullptr ? 1 : 0) << child.output;
  if (c.linked == Linked::kOrdinaryCallsDat) {
    EXPECT_EQ(e2e::ReadFile(dir.path / "calls.dat"), "") << "an ordinary calls.dat is emptied as ever";
    EXPECT_EQ(e2e::ReadFile(dir.path / "B.BBS"), HeaderBytes());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkWhileTheLogIsUnknown,
    testing::Values(UnknownLogCase{"MissingConfigCallsSymlink", Config::kMissing, Linked::kCallsSymlink},
                    UnknownLogCase{"MissingConfigCallsHardLink", Config::kMissing, Linked::kCallsHardLink},
                    UnknownLogCase{"MissingConfigBulletinSymlink", Config::kMissing, Linked::kBulletinSymlink},
                    UnknownLogCase{"MissingConfigBulletinHardLink", Config::kMissing, Linked::kBulletinHardLink},
                    UnknownLogCase{"MissingConfigOrdinaryCallsDat", Config::kMissing, Linked::kOrdinaryCallsDat},
                    UnknownLogCase{"ConfigDirectoryCallsSymlink", Config::kDirectory, Linked::kCallsSymlink},
                    UnknownLogCase{"ConfigDirectoryBulletinHardLink", Config::kDirectory, Linked::kBulletinHardLink},
                    UnknownLogCase{"UnreadableConfigCallsSymlink", Config::kUnreadable, Linked::kCallsSymlink},
                    UnknownLogCase{"UnreadableConfigCallsHardLink", Config::kUnreadable, Linked::kCallsHardLink},
                    UnknownLogCase{"UnreadableConfigBulletinHardLink", Config::kUnreadable, Linked::kBulletinHardLink},
                    UnknownLogCase{"LfConfigCallsSymlink", Config::kLfLineEnds, Linked::kCallsSymlink},
                    UnknownLogCase{"LfConfigCallsHardLink", Config::kLfLineEnds, Linked::kCallsHardLink},
                    UnknownLogCase{"LfConfigBulletinSymlink", Config::kLfLineEnds, Linked::kBulletinSymlink},
                    UnknownLogCase{"LfConfigBulletinHardLink", Config::kLfLineEnds, Linked::kBulletinHardLink},
                    UnknownLogCase{"LfConfigOrdinaryCallsDat", Config::kLfLineEnds, Linked::kOrdinaryCallsDat},
                    UnknownLogCase{"UnreadableConfigBulletinIsTheLog", Config::kUnreadable, Linked::kBulletinIsTheLog},
                    UnknownLogCase{"LfConfigBulletinIsTheLog", Config::kLfLineEnds, Linked::kBulletinIsTheLog}),
    CaseName<UnknownLogCase>);

// ---------------------------------------------------------------------------
// The log's identity cannot be read at all (every stat of it fails with
// EIO, failing_fstat.cpp by name): a check that keeps the run's writes off
// it must not take it for another file. Each run ends with 1 and the
// failure's reason, and the log is as it was.

enum class OnTheLog { kRecordAppended, kBulletinHardLink, kCallsSymlink };

struct UntoldLogCase {
  const char* name;
  OnTheLog what;
  const char* said;  // standard error's last line
};
void PrintTo(const UntoldLogCase& c, std::ostream* os) { *os << c.name; }

class LogWhoseIdentityFails : public testing::TestWithParam<UntoldLogCase> {};

TEST_P(LogWhoseIdentityFails, IsNeverWritten) {
  const UntoldLogCase& c = GetParam();
  e2e::TempDir dir;
  const std::string log = Caller("JANE DOE") + "\r\n";
  e2e::WriteBoard(dir.path, log, "ACT.LOG");
  e2e::StartOptions options;
  options.preload = FAILING_LOG_STAT_LIBRARY;
  // Standard error apart: where standard output may be the log, nothing
  // goes there, nor to a standard error that is the same file.
  options.collect_stdout = true;
  switch (c.what) {
    case OnTheLog::kRecordAppended:  // dayroll B.BBS >> ACT.LOG
      options.stdout_path = dir.path / "ACT.LOG";
      options.stdout_append = true;
      break;
    case OnTheLog::kBulletinHardLink:
      fs::create_hard_link(dir.path / "ACT.LOG", dir.path / "B.BBS");
      break;
    case OnTheLog::kCallsSymlink:
      fs::create_symlink("ACT.LOG", dir.path / "calls.dat");
      break;
  }
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(e2e::ReadFile(dir.path / "ACT.LOG"), log) << "the activity log was written";
  EXPECT_EQ(Lines(child.output), std::vector<std::string>{c.said}) << child.output;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LogWhoseIdentityFails,
    testing::Values(
        UntoldLogCase{"RecordAppendedToIt", OnTheLog::kRecordAppended, "dayroll: standard output: Input/output error"},
        UntoldLogCase{"BulletinAHardLinkToIt", OnTheLog::kBulletinHardLink, "dayroll: ACT.LOG: Input/output error"},
        UntoldLogCase{"CallsDatASymbolicLinkToIt", OnTheLog::kCallsSymlink, "dayroll: calls.dat: Input/output error"}),
    CaseName<UntoldLogCase>);

}  // namespace
