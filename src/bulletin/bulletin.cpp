#include "bulletin/bulletin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/exits.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
// A credit of our own for the frame under the count, at most 26 columns.
constexpr std::string_view kFooterCredit = "Made by Dayroll v1.1";

// "DAYROLL" in double-line letters, three rows of 24 columns.
constexpr std::string_view kLogo[3] = {
    " \xCB\xCD\xBB\xC9\xCD\xBB\xCB \xCB\xCB\xCD\xBB\xC9\xCD\xBB\xCB  \xCB    ",  //  ╦═╗╔═╗╦ ╦╦═╗╔═╗╦  ╦
    " \xBA \xBA\xCC\xCD\xB9\xC8\xCB\xBC\xCC\xCB\xBC\xBA \xBA\xBA  \xBA    ",      //  ║ ║╠═╣╚╦╝╠╦╝║ ║║  ║
    " \xCA\xCD\xBC\xCA \xCA \xCA \xCA\xC8\xCD\xC8\xCD\xBC\xCA\xCD\xBC\xCA\xCD\xBC  ",  //  ╩═╝╩ ╩ ╩ ╩╚═╚═╝╩═╝╩═╝
};

constexpr char kDoubleHorizontal = '\xCD';  // ═
constexpr std::string_view kTopLeft = "\xC9", kTopRight = "\xBB", kVertical = "\xBA";
constexpr std::string_view kBottomLeft = "\xC8", kBottomRight = "\xBC";
constexpr std::string_view kTeeLeft = "\xCC", kTeeRight = "\xB9";

std::string Rule(int n) { return std::string(static_cast<std::size_t>(n), kDoubleHorizontal); }
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

void Line(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view p : pieces) out.append(p);
  out.append(kCrLf);
}

void AppendFramedRule(std::string& out, std::string_view left, std::string_view right) {
  Line(out, {"@1E@", left, Rule(76), right, "@00@"});
}

}  // namespace

std::string BulletinHeader() {
  std::string out;
  Line(out, {"@CLS@@1E@", kTopLeft, Rule(76), kTopRight, "@00@"});
  Line(out, {"@1E@", kVertical, kLogo[0], Spaces(52), kVertical, "@00@"});
  Line(out, {"@1E@", kVertical, kLogo[1], Spaces(52), kVertical, "@00@"});
  Line(out, {"@1E@", kVertical, kLogo[2], Spaces(33), "Single Line Version", kVertical, "@00@"});
  AppendFramedRule(out, kBottomLeft, kBottomRight);
  Line(out, {"@6E@Time  @6A@Name", Spaces(22), "@6E@From", Spaces(34), "@6A@Baud    @00@"});
  return out;
}

std::string BulletinFooter(long long rows, std::string_view today, std::string_view board_name) {
  std::string out;
  if (rows == 0) {
    Line(out, {});
    Line(out, {"@0F@", Spaces(28), "No one has called Today@00@"});
    Line(out, {});
  }
  char count[32];
  std::snprintf(count, sizeof count, "%3lld", rows);
  Line(out, {"@1E@", kTopLeft, Rule(27), " @6B@", count, " @6A@Calls For@6B@ ", today, "@1E@ ", Rule(25),
             kTopRight, "@00@"});
  AppendFramedRule(out, kTeeLeft, kTeeRight);
  Line(out, {"@1E@", kVertical, " ", kFooterCredit, Spaces(26 - static_cast<int>(kFooterCredit.size())), Spaces(31),
             "For Wildcat! 3.xx ", kVertical, "@00@"});
  AppendFramedRule(out, kBottomLeft, kBottomRight);
  Text255 compiled = MakeText<255>("@0F@Compiled for ");
  AppendText(compiled, board_name);
  Line(out, {CenterText(compiled.View(), 79).View()});
  Line(out, {});
  Line(out, {"@PAUSE@"});
  return out;
}

void AppendToBulletin(RunState& run, std::string_view bytes, MissingBulletin missing) {
  int fd = OpenOutput(run, run.bulletin_path.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) {
    if (missing == MissingBulletin::kNotFound) FatalNotFound(run);
    FatalFileError(run, "write", run.bulletin_path, errno);
  }
  if (!WriteAllBytes(fd, bytes)) {
    int error = errno;
    close(fd);
    FatalFileError(run, "write", run.bulletin_path, error);
  }
  if (!CloseFile(fd)) FatalFileError(run, "write", run.bulletin_path, errno);
}

void WriteBulletinHeader(RunState& run) {
  int fd = OpenOutput(run, run.bulletin_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) UsageExit(run);
  if (!CloseFile(fd)) FatalFileError(run, "write", run.bulletin_path, errno);
  AppendToBulletin(run, BulletinHeader(), MissingBulletin::kFileError);
}

void CountBulletinLines(RunState& run) {
  int fd = OpenInput(run, run.bulletin_path.c_str());
  if (fd < 0) FatalNotFound(run);
  TextReader reader;
  AttachReader(reader, fd, 16 * 1024);
  Text255 line;
  run.line_count = 0;
  while (!TextAtEnd(reader)) {
    TextColour(*run.console, kLightCyan);
    ReadTextLine(reader, line);
    ++run.line_count;
  }
  if (reader.error != 0) FatalNotFound(run);
  run.count_fd = fd;
  Console& c = *run.console;
  WriteText(c, "  Total Calls Today = ");
  TextColour(c, kWhite);
  WriteText(c, std::to_string(run.line_count - kHeaderLines));
  LineBreak(c);
  FlushConsole(c);  // shown before the footer clears it
}

void WriteBulletinFooter(RunState& run) {
  Console& c = *run.console;
  ClearWindow(c);
  TextColour(c, kWhite);
  if (run.count_fd >= 0) close(run.count_fd);
  run.count_fd = -1;
  AssignText(run.scratch, "Writing  ");
  AppendText(run.scratch, run.bulletin_path);
  WriteText(c, CenterText(run.scratch.View(), 45).View());
  FlushConsole(c);
  long long rows = run.line_count - kHeaderLines;
  std::string footer = BulletinFooter(rows, TodayText(run.clock).View(), run.config.BoardName.View());
  AppendToBulletin(run, footer, MissingBulletin::kFileError);
}
