#include "scan/log_scan.h"
#include "scan/log_scan_testing.h"

#include "platform/bytes.h"
#include "platform/platform.h"
#include "run/exits.h"
#include "scan/caller_row.h"
#include "scan/find_date.h"

Text132 LeadingPortion(TextView line) {
  return MakeText<132>(CopyText(line, 1, FindText("bps", line) - FindText(":", line) - 7).View());
}

void HandleLineOfToday(RunState& run, TextView line) {
  Text132 leading = LeadingPortion(line);
  WriteText(*run.console, leading.View());
  LineBreak(*run.console);
  // The marker is tested with its value from before this line.
  if (FindText(run.scan_marker.View(), leading.View()) > 0) AppendCallerLine(run, line);
}

void HandleLogLine(RunState& run, TextView line) {
  if (FindText(TodayText(run.clock).View(), line) > 0) HandleLineOfToday(run, line);
}

// Only lines that carry today's date do anything, so the scan searches the
// buffer for the date and looks at the line around each hit, the way grep
// does, instead of walking every line. The lines it hands on are exactly the
// ones a line-by-line reading would give: a line ends at CR (an LF right
// after the CR belongs to it), only its first 132 characters count, and the
// first Ctrl-Z ends the text.
namespace {

enum class Step { kGoOn, kStop };

// Where the scan stands in the log's line framing between two steps.
struct Framing {
  bool skipping = false;    // inside a line whose first 132 characters are done with
  bool lf_pending = false;  // a CR just ended a line; an LF right after it is skipped
  // What is known, since the last fill, of the first Ctrl-Z: it ends the
  // text, and the scan never passes it. The date search finds it in the
  // same pass; the rest of a line is looked through only as far as needed.
  long clear_to = 0;    // no Ctrl-Z before this offset into the buffer
  long ctrl_z_at = -1;  // the first one's offset, once found
};

// The unread bytes of the buffer, and where the text stops among them.
struct Unread {
  const char* base;
  const char* pos;
  const char* end;
  const char* ctrl_z;  // the first Ctrl-Z, or null while none is found
  const char* limit;   // the Ctrl-Z, else the end
};

// Reads more of the log. The screen follows the scan once per buffer, and
// a stop or a resize during a long scan is dealt with here; a read that
// waits (a FIFO) shows the console and takes a break itself.
Step Refill(RunState& run, Framing& f) {
  TextReader& log = run.log;
  f.clear_to = 0;
  f.ctrl_z_at = -1;
  FlushConsole(*run.console);
  for (;;) {
    if (FillReader(log) > 0) return Step::kGoOn;
    if (log.interrupted) {
      PollBreak(*run.console);
      continue;
    }
    if (log.error != 0) {
      FatalExit(run, FatalKind::kCannotRead, run.config.ActivityLogPath.View(), ErrorText(log.error));
    }
    return Step::kStop;
  }
}

Unread UnreadOf(const TextReader& log, Framing& f) {
  Unread u;
  u.base = log.bytes;
  u.pos = u.base + log.pos;
  u.end = u.base + log.end;
  u.ctrl_z = f.ctrl_z_at >= 0 ? u.base + f.ctrl_z_at : nullptr;
  u.limit = u.ctrl_z ? u.ctrl_z : u.end;
  return u;
}

void FoundCtrlZ(Framing& f, Unread& u, const char* at) {
  f.ctrl_z_at = at - u.base;
  u.ctrl_z = u.limit = at;
}

// Makes known whether the first Ctrl-Z lies before `to`.
void FindCtrlZBefore(Framing& f, Unread& u, const char* to) {
  if (u.ctrl_z) return;
  const char* from = u.base + f.clear_to > u.pos ? u.base + f.clear_to : u.pos;
  if (from >= to) return;
  if (const char* z = FindByte(from, to, kCtrlZ)) {
    FoundCtrlZ(f, u, z);
  } else {
    f.clear_to = to - u.base;
  }
}

// Line framing: the LF that may follow a line's CR.
Step PassLineFeed(TextReader& log, Framing& f, const Unread& u) {
  f.lf_pending = false;
  if (*u.pos == '\n') ++log.pos;
  return Step::kGoOn;
}

// Line framing: the rest of a line past its 132 characters, up to its CR.
Step PassRestOfLine(TextReader& log, Framing& f, Unread& u) {
  const char* cr = FindByte(u.pos, u.limit, '\r');
  FindCtrlZBefore(f, u, cr ? cr : u.end);
  if (u.ctrl_z && (cr == nullptr || u.ctrl_z < cr)) return Step::kStop;
  if (cr == nullptr) {
    log.pos = log.end;
    return Step::kGoOn;
  }
  f.skipping = false;
  f.lf_pending = true;
  log.pos = cr + 1 - u.base;
  return Step::kGoOn;
}

// Line framing: a line of today, from its start to its CR, the Ctrl-Z, 132
// characters or the end of the file, handed on.
Step PassOnLineOfToday(RunState& run, Framing& f, Unread& u, const char* line) {
  TextReader& log = run.log;
  const char* cut = u.end - line > kLogLineLength ? line + kLogLineLength : u.end;
  FindCtrlZBefore(f, u, cut);
  bool ctrl_z_inside = u.ctrl_z && u.ctrl_z < cut;
  const char* stop = FindByte(line, ctrl_z_inside ? u.ctrl_z : cut, '\r');
  if (stop == nullptr && !ctrl_z_inside && cut == u.end && !log.eof) {
    Refill(run, f);  // the line is not complete yet; it is found again after the read
    return Step::kGoOn;
  }
  bool ends_text = stop == nullptr && ctrl_z_inside;
  if (stop == nullptr) stop = ctrl_z_inside ? u.ctrl_z : cut;
  Text132 text = MakeText<132>(TextView(line, static_cast<int>(stop - line)));
  log.pos = stop - u.base;
  if (stop < u.end && *stop == '\r') {
    ++log.pos;
    f.lf_pending = true;
  } else if (!ends_text) {
    f.skipping = true;  // cut at 132 characters: the rest of the line is skipped
  }
  HandleLineOfToday(run, text.View());  // the date was found in it: no second search
  return ends_text ? Step::kStop : Step::kGoOn;
}

// The date search, from the start of a line: the next line that holds
// today's date within what is read of it, or the end of what can hold one.
Step SeekToday(RunState& run, Framing& f, Unread& u) {
  TextReader& log = run.log;
  const BoundedText<8> today = TodayText(run.clock);
  const char* hit = FindDateOrByte(u.pos, u.limit, today.bytes, today.length, kCtrlZ);
  if (hit != nullptr && *hit == kCtrlZ) {
    FoundCtrlZ(f, u, hit);
    hit = nullptr;
  } else if (!u.ctrl_z) {
    f.clear_to = (hit ? hit : u.end) - u.base;
  }
  const char* line = u.pos;
  if (const char* last_cr = FindLastByte(u.pos, hit ? hit : u.limit, '\r')) {
    line = last_cr + 1;
    if (line == u.end) {  // whether an LF follows is not known yet
      log.pos = log.end;
      f.lf_pending = true;
      return Step::kGoOn;
    }
    if (*line == '\n') ++line;
  }
  log.pos = line - u.base;

  if (hit == nullptr) {
    if (u.ctrl_z) return Step::kStop;  // the text ends without another line of today
    if (u.end - line >= kLogLineLength) {
      log.pos += kLogLineLength;
      f.skipping = true;
      return Step::kGoOn;
    }
    return Refill(run, f);  // at the end, the last line, without a line end, is not of today
  }
  if (hit + today.length - line > kLogLineLength) {  // beyond what is read of the line
    log.pos += kLogLineLength;
    f.skipping = true;
    return Step::kGoOn;
  }
  return PassOnLineOfToday(run, f, u, line);
}

// The lines of the log to the end of its text.
void ScanLines(RunState& run) {
  TextReader& log = run.log;
  Framing f;
  for (;;) {
    if (log.pos == log.end && Refill(run, f) == Step::kStop) return;
    Unread u = UnreadOf(log, f);
    Step step = f.lf_pending ? PassLineFeed(log, f, u)
                : f.skipping ? PassRestOfLine(log, f, u)
                             : SeekToday(run, f, u);
    if (step == Step::kStop) return;
  }
}

}  // namespace

// A log that can be mapped is looked at where it lies, with no copy.
void LogScan(RunState& run) {
  run.scan_marker.length = 0;
  UseFileWindows(run.log);
  ScanLines(run);
  if (!EndWindows(run.log)) {
    FatalExit(run, FatalKind::kCannotRead, run.config.ActivityLogPath.View(), ErrorText(run.log.error));
  }
}
