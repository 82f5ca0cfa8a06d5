// dayroll-view: shows the board's display files as a caller sees them.
// Usage: dayroll-view [--help] [--version] [--html | --ansi] [--] FILE...
//        dayroll-view --json BULLETIN
//
// On a terminal it draws on the same 80 x 25 console, through the same
// renderer, as dayroll. Otherwise it writes the files as UTF-8 text with SGR
// colour codes, line by line. --html and --ansi turn the same rows into a
// web page or into ANSI art with a SAUCE record; --json reads a bulletin
// dayroll made back into its callers.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dayroll_version.h"

#include "platform/platform.h"
#include "run/process_end.h"
#include "screen/console.h"
#include "text/text_file.h"
#include "view/text_rows.h"
#include "view/bulletin_reading.h"
#include "view/view_file.h"

namespace {

constexpr std::string_view kUsage =
    "usage: dayroll-view FILE...\n"
    "Try 'dayroll-view --help' for more information.\n";

constexpr std::string_view kHelp =
    "Usage: dayroll-view [OPTION]... [--] FILE...\n"
    "Show the board's display files (CP437 text with @-codes such as @1E@,\n"
    "@CLS@ and @PAUSE@) one after another, as a caller sees them: on a\n"
    "terminal on an 80 x 25 colour screen, otherwise as UTF-8 text with ANSI\n"
    "colour codes, line by line.\n"
    "\n"
    "      --html          write the files as one HTML page on standard output\n"
    "      --font=FILE     with --html: embed this TrueType font in the page,\n"
    "                        credited with the copyright and licence it names\n"
    "      --lang=TAG      with --html: the page's language (default en)\n"
    "      --no-chart      with --html: no chart of a bulletin's calls by hour\n"
    "      --stamp         with --html: \"Made\" and the date and time under the art\n"
    "      --ansi          write the files as ANSI art (CP437, an .ANS file)\n"
    "                        with a SAUCE record at its end\n"
    "      --author=TEXT   with --ansi: the record's author (20 characters)\n"
    "      --group=TEXT    with --ansi: the record's group (20 characters)\n"
    "      --no-sauce      with --ansi: no Ctrl-Z and no record at the end\n"
    "      --json          write one bulletin dayroll made as JSON: the board,\n"
    "                        the day, the callers and the calls by hour\n"
    "      --title=TEXT    the page's or the record's title (35 characters\n"
    "                        in the record); the first file's name if not given\n"
    "      --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "\n"
    "An option's TEXT may also be the next argument (--title TEXT). An argument\n"
    "after -- is a file even when it starts with '-'.\n"
    "\n"
    "Examples:\n"
    "  dayroll-view --html --title='Callers of today' CALLERS.BBS > callers.html\n"
    "  dayroll-view --ansi --author=Sysop --group='My BBS' CALLERS.BBS > CALLERS.ANS\n"
    "  dayroll-view --json BULLETIN.BBS > callers.json\n"
    "\n"
    "Exit status: 0 when every file was shown, 1 when a file could not be\n"
    "read (the others are still shown), the output could not be written or,\n"
    "with --json, the file is not a dayroll bulletin; 255 when interrupted\n"
    "by Ctrl-C.\n"
    "\n"
    "Full documentation: man dayroll-view\n";

constexpr std::string_view kVersion =
    "dayroll-view (dayroll) " DAYROLL_VERSION "\n"
    "Copyright (c) 2026 The dayroll authors\n"
    "License MIT: see /usr/share/doc/dayroll/copyright.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Writes all of `bytes` to a standard stream; false with the reason in `error`.
bool WriteStream(StandardStream stream, std::string_view bytes, int& error) {
  return WriteFile(StandardHandle(stream), bytes.data(), static_cast<long>(bytes.size()), error);
}

// A message on standard error, where nothing is left to do when it fails.
void WriteMessage(std::string_view text) {
  int ignored = 0;
  WriteStream(StandardStream::kError, text, ignored);
}

// A name from the command line as messages show it: a control byte (an
// escape in a hostile file name) as '?', as ls -q shows it, so that no name
// can drive the terminal.
std::string Printable(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return out;
}

// The options that choose an output, and what each chooses.
constexpr std::pair<std::string_view, OutputFormat> kFormatOptions[] = {
    {"--html", OutputFormat::kPage}, {"--ansi", OutputFormat::kAnsiArt}, {"--json", OutputFormat::kJson}};

// What the arguments ask for: the files to show, or an answer and an exit.
struct Arguments {
  std::vector<const char*> files;
  bool answered = false;  // --help, --version or a bad option: exit with `code`
  int code = 0;
  std::string_view format_option;  // the option that chose `format`; empty: none did
  OutputFormat format = OutputFormat::kUtf8Text;
  const char* title = nullptr;
  const char* author = nullptr;
  const char* group = nullptr;
  const char* font = nullptr;
  const char* lang = nullptr;
  bool no_sauce = false;
  bool no_chart = false;
  bool stamp = false;
};

// A bad command line: the message, a pointer to --help, exit code 1.
Arguments& Refuse(Arguments& a, std::string_view message) {
  std::string text = "dayroll-view: ";
  text += Printable(message);
  text += '\n';
  text.append(kUsage.substr(kUsage.find('\n') + 1));
  WriteMessage(text);
  a.answered = true;
  a.code = 1;
  return a;
}

// A language tag as the page's lang takes it: letters, digits and hyphens,
// starting with a letter.
bool LanguageTag(std::string_view tag) {
  if (tag.empty() || tag.size() > 35 || !std::isalpha(static_cast<unsigned char>(tag[0]))) return false;
  return std::all_of(tag.begin(), tag.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-'; });
}

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// As GNU tools do: the options may stand anywhere before "--", an option's
// value is after '=' or the next argument, and the first option that asks
// for an answer wins.
Arguments ReadArguments(int argc, char** argv) {
  Arguments a;
  bool options = true;
  std::string_view ansi_only;  // the first option that needs --ansi
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (!options || arg.size() < 2 || arg[0] != '-') {
      a.files.push_back(argv[i]);
      continue;
    }
    std::string_view name = arg;
    const char* value = nullptr;
    std::size_t equals = arg.find('=');
    if (arg.substr(0, 2) == "--" && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = argv[i] + equals + 1;
    }
    bool flag = name == "--help" || name == "--version" || name == "--html" || name == "--ansi" || name == "--json" ||
                name == "--no-sauce" || name == "--no-chart" || name == "--stamp";
    bool valued = name == "--title" || name == "--author" || name == "--group" || name == "--font" || name == "--lang";
    if (!flag && !valued) return Refuse(a, "unrecognized option " + Quoted(arg));
    if (flag && value != nullptr) return Refuse(a, "option " + Quoted(name) + " doesn't allow an argument");
    if (valued && value == nullptr) {
      if (i + 1 >= argc) return Refuse(a, "option " + Quoted(name) + " requires an argument");
      value = argv[++i];
    }
    if (name == "--help" || name == "--version") {
      int ignored = 0;
      WriteStream(StandardStream::kOutput, name == "--help" ? kHelp : kVersion, ignored);
      a.answered = true;
      return a;
    }
    const auto* chooses = std::find_if(std::begin(kFormatOptions), std::end(kFormatOptions),
                                       [&](const auto& option) { return option.first == name; });
    if (chooses != std::end(kFormatOptions)) {
      if (!a.format_option.empty() && a.format_option != chooses->first) {
        return Refuse(a, "options " + Quoted(a.format_option) + " and " + Quoted(name) + " cannot be used together");
      }
      a.format_option = chooses->first;
      a.format = chooses->second;
    } else if (name == "--no-sauce") {
      a.no_sauce = true;
    } else if (name == "--no-chart") {
      a.no_chart = true;
    } else if (name == "--stamp") {
      a.stamp = true;
    } else if (name == "--title") {
      a.title = value;
    } else if (name == "--author") {
      a.author = value;
    } else if (name == "--group") {
      a.group = value;
    } else if (name == "--lang") {
      a.lang = value;
    } else {
      a.font = value;
    }
    if ((name == "--no-sauce" || name == "--author" || name == "--group") && ansi_only.empty()) ansi_only = name;
  }
  if (!ansi_only.empty() && a.format != OutputFormat::kAnsiArt) return Refuse(a, "option " + Quoted(ansi_only) + " needs --ansi");
  if (a.font != nullptr && a.format != OutputFormat::kPage) return Refuse(a, "option '--font' needs --html");
  if (a.lang != nullptr && a.format != OutputFormat::kPage) return Refuse(a, "option '--lang' needs --html");
  if (a.no_chart && a.format != OutputFormat::kPage) return Refuse(a, "option '--no-chart' needs --html");
  if (a.stamp && a.format != OutputFormat::kPage) return Refuse(a, "option '--stamp' needs --html");
  if (a.lang != nullptr && !LanguageTag(a.lang)) return Refuse(a, "option '--lang' needs a language tag such as 'en' or 'de-CH'");
  if (a.title != nullptr && a.format != OutputFormat::kPage && a.format != OutputFormat::kAnsiArt) {
    return Refuse(a, "option '--title' needs --html or --ansi");
  }
  if (a.format == OutputFormat::kJson && a.files.size() > 1) return Refuse(a, "option '--json' takes one FILE");
  return a;
}

// On a terminal the screen belongs to the console until the end: messages
// wait until the terminal is restored, then go to standard error.
std::string g_deferred_messages;

void WriteDeferredMessages() {
  if (!g_deferred_messages.empty()) WriteMessage(g_deferred_messages);
}

void Report(ViewTarget& target, std::string_view name, std::string_view reason) {
  std::string message = "dayroll-view: ";
  message += Printable(name);
  message += ": ";
  message.append(reason);
  message += '\n';
  if (target.console != nullptr) {
    g_deferred_messages += message;
    return;
  }
  WriteRowsOut(target, true);  // the lines before it come first in a shared stream
  WriteMessage(message);
}

// Returns true when the file was shown to its end.
bool ShowNamedFile(ViewTarget& target, const char* name) {
  int error = 0;
  int fd = OpenToShow(name, error);
  // A break while a FIFO's opening waits is left pending: taken here, as
  // at any console write (the run ends), before the opening waits again.
  while (fd < 0 && error == kErrorInterrupted && target.console != nullptr) {
    PollBreak(*target.console);
    fd = OpenToShow(name, error);
  }
  if (fd < 0) {
    Report(target, name, ErrorText(error));
    return false;
  }
  error = ShowDisplayFile(target, fd);
  int ignored = 0;
  CloseFile(fd, ignored);
  if (error != 0) {
    Report(target, name, ErrorText(error));
    return false;
  }
  return true;
}

// The rows the text scrolls in: the screen's 25, or the terminal's own when
// it has fewer (80 x 24 is common), or the last line and a pause's prompt
// would sit below what it shows.
int ScrollRows() {
  int columns = 0, rows = 0;
  AskTerminalSize(columns, rows);
  return rows < kScreenRows ? rows : kScreenRows;
}

}  // namespace

// Standard output's failed write, when there was one: its message, and 1.
int WriteOutFailure(const ViewTarget& target) {
  if (target.write_error == 0) return 0;
  std::string message = "dayroll-view: standard output: ";
  message += ErrorText(target.write_error);
  message += '\n';
  WriteMessage(message);
  return 1;
}

// The last part of a path: what a page or a record is called after.
std::string_view BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// The local date and time of the conversion.
ClockReading Now() {
  ClockReading now;
  ReadClock(now);
  return now;
}

// "CCYY-MM-DD HH:MM": when the page was made.
std::string StampText() {
  ClockReading now = Now();
  char text[48];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d", now.year, now.month, now.day, now.hour, now.minute);
  return text;
}

// "CCYYMMDD": today, the day of the conversion.
std::string TodayDigits() {
  ClockReading now = Now();
  char digits[48];
  std::snprintf(digits, sizeof digits, "%d%02d%02d", now.year, now.month, now.day);
  return std::string_view(digits).size() == 8 ? digits : "        ";
}

// --html or --ansi: the files as one page or one piece of art on standard
// output, whatever it is.
int ExportFiles(const Arguments& args) {
  // A closed pipe is a failed write to report, not a silent end.
  FailWritesToClosedPipes();
  bool page = args.format == OutputFormat::kPage;
  if (!page && IsTerminal(StandardHandle(StandardStream::kOutput))) {
    // CP437 and escape sequences are for a file, not for this terminal.
    WriteMessage("dayroll-view: standard output is a terminal: redirect the art to a file\n");
    return 1;
  }
  PageFont font;
  if (args.font != nullptr) {
    int error = 0;
    int fd = OpenToShow(args.font, error);
    std::string problem = fd < 0 ? ErrorText(error) : "";
    bool read = fd >= 0 && ReadPageFont(fd, font, problem);
    if (fd >= 0) CloseFile(fd, error);
    if (!read) {
      WriteMessage("dayroll-view: " + Printable(args.font) + ": " + problem + "\n");
      return 1;
    }
  }
  ExportOptions options;
  // The page is UTF-8 and keeps the title as given; only the record is CP437.
  options.title = args.title != nullptr ? std::string_view(args.title) : BaseName(args.files[0]);
  options.font = args.font != nullptr ? &font : nullptr;
  if (args.lang != nullptr) options.lang = args.lang;
  options.chart = !args.no_chart;
  if (args.stamp) options.stamp = "Made " + StampText();
  options.sauce_record = !args.no_sauce;
  options.sauce.author = Cp437OfUtf8(args.author != nullptr ? args.author : "");
  options.sauce.group = Cp437OfUtf8(args.group != nullptr ? args.group : "");
  options.sauce.date = TodayDigits();

  ViewTarget target;
  TextRows text;
  UseFormat(text, args.format);
  target.text = &text;
  text.drain = [](void* context) { WriteRowsOut(*static_cast<ViewTarget*>(context), false); };
  text.drain_context = &target;
  // The page of one dayroll bulletin also tells its callers as text.
  BulletinLines bulletin;
  if (page && args.files.size() == 1) target.bulletin = &bulletin;
  text.writer->begin(text, options);
  int code = 0;
  for (const char* name : args.files) {
    if (target.write_error != 0) break;  // the first failed write ends the run
    if (!ShowNamedFile(target, name)) code = 1;
  }
  RowsFinish(text);
  if (target.bulletin != nullptr && code == 0 && EndBulletinLines(bulletin)) {
    options.callers = &bulletin.reading;
    options.caller_rows = bulletin.table_rows;
  }
  text.writer->end(text, options);
  WriteRowsOut(target, true);
  return WriteOutFailure(target) != 0 ? 1 : code;
}

// This year, for the century of the bulletin's two-digit year.
int ThisYear() { return Now().year; }

// --json: the bulletin's callers as data. The document is written as the
// rows are read, and ends well only when the file was a dayroll bulletin
// to its end; else the run ends with 1 and the message.
int ExportJson(const char* name) {
  FailWritesToClosedPipes();
  int error = 0;
  int fd = OpenToShow(name, error);
  if (fd < 0) {
    WriteMessage("dayroll-view: " + Printable(name) + ": " + ErrorText(error) + "\n");
    return 1;
  }
  auto buffer = std::make_unique<char[]>(kViewBufferSize);
  TextReader reader;
  AttachReader(reader, fd, buffer.get(), static_cast<long>(kViewBufferSize));
  BulletinReading reading;
  std::string out = "{\"rows\": [";
  bool bulletin = true;
  int write_error = 0;
  while (bulletin && write_error == 0 && !TextAtEnd(reader)) {
    BoundedText<256> line;
    ReadTextLine(reader, line);
    CallerFields row;
    bool is_row = false;
    // No line of a bulletin comes near the 256 bytes a line is cut to.
    bulletin = line.length < 256 && ReadBulletinLine(reading, std::string_view(line.bytes, static_cast<std::size_t>(line.length)), row, is_row);
    if (!is_row) continue;
    out += reading.rows == 1 ? "\n" : ",\n";
    AppendJsonRow(out, row);
    if (out.size() >= 32 * 1024) {
      WriteStream(StandardStream::kOutput, out, write_error);
      out.clear();
    }
  }
  int read_error = reader.error;
  CloseFile(fd, error);
  if (write_error == 0 && read_error != 0) {
    WriteMessage("dayroll-view: " + Printable(name) + ": " + ErrorText(read_error) + "\n");
    return 1;
  }
  if (write_error == 0 && !(bulletin && EndBulletinReading(reading))) {
    WriteMessage("dayroll-view: " + Printable(name) + ": not a dayroll bulletin\n");
    return 1;
  }
  if (write_error == 0) {
    AppendJsonEnd(out, reading, ThisYear());
    WriteStream(StandardStream::kOutput, out, write_error);
  }
  ViewTarget target;
  target.write_error = write_error;
  return WriteOutFailure(target);
}

int main(int argc, char** argv) {
  Arguments args = ReadArguments(argc, argv);
  if (args.answered) return args.code;
  if (args.files.empty()) {
    WriteMessage(kUsage);
    return 1;
  }
  if (args.format == OutputFormat::kJson) return ExportJson(args.files[0]);
  if (!args.format_option.empty()) return ExportFiles(args);

  ViewTarget target;
  int code = 0;
  if (!IsTerminal(StandardHandle(StandardStream::kOutput))) {
    // As for the exports: a closed pipe is reported, not a silent death.
    FailWritesToClosedPipes();
    TextRows text;
    target.text = &text;
    for (const char* name : args.files) {
      if (target.write_error != 0) break;  // the first failed write ends the run
      if (!ShowNamedFile(target, name)) code = 1;
    }
    RowsFinish(text);
    WriteRowsOut(target, true);
    return WriteOutFailure(target) != 0 ? 1 : code;
  }

  // Registered before the console's own exit hook, so it runs after it.
  std::atexit(WriteDeferredMessages);
  static Console c;
  StartConsole(c);
  target.console = &c;
  target.pause.key_fd = StandardHandle(StandardStream::kInput);
  target.pause.wait = IsTerminal(target.pause.key_fd);
  SetWindow(c, 1, 1, kScreenColumns, ScrollRows());
  for (const char* name : args.files) {
    if (!ShowNamedFile(target, name)) code = 1;
  }
  // The shell's prompt starts on a line of its own.
  if (CursorColumn(c) != 1) LineBreak(c);
  EndProcess(code);
}
