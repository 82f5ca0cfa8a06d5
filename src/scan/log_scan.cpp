#include "scan/log_scan.h"

#include "platform/platform.h"
#include "run/exits.h"
#include "scan/caller_row.h"
#include "scan/find_date.h"

Text132 LeadingPortion(TextView line) {
  return MakeText<132>(CopyText(line, 1, FindText("bps", line) - FindText(":", line) - 7).View());
}

void HandleLogLine(RunState& run, TextView line) {
  if (FindText(TodayText(run.clock).View(), line) <= 0) return;
  Text132 leading = LeadingPortion(line);
  WriteText(*run.console, leading.View());
  LineBreak(*run.console);
  // The marker is tested first, with its value from before this line.
  if (FindText(run.scan_marker.View(), leading.View()) > 0 &&
      FindText(TodayText(run.clock).View(), line) > 0) {
    AppendCallerLine(run, line);
  }
}

// Only lines that carry today's date do anything, so the scan searches the
// buffer for the date and looks at the line around each hit, the way grep
// does, instead of walking every line. The lines it hands on are exactly the
// ones a line-by-line reading would give: a line ends at CR (an LF right
// after the CR belongs to it), only its first 132 characters count, and the
// first Ctrl-Z ends the text.
namespace {

enum class Fill { kMore, kEnd };

// Reads more of the log. Everything on the console is shown first, since
// the read may wait (a FIFO); a break while it waits is taken here, and
// anything else that cuts the wait short (a resize) gets the screen drawn.
Fill MoreLog(RunState& run) {
  TextReader& log = run.log;
  FlushConsole(*run.console);
  for (;;) {
    if (FillReader(log) > 0) return Fill::kMore;
    if (log.interrupted) {
      PollBreak(*run.console);
      FlushConsole(*run.console);
      continue;
    }
    if (log.error != 0) FatalFileError(run, "read", run.config.ActivityLogPath.View(), log.error);
    return Fill::kEnd;
  }
}

}  // namespace

void LogScan(RunState& run) {
  TextReader& log = run.log;
  run.scan_marker.length = 0;
  bool skipping = false;    // inside a line whose first 132 characters are done with
  bool lf_pending = false;  // a CR just ended a line; an LF right after it is skipped
  // Where the first Ctrl-Z of the buffer is, found once per fill: it ends
  // the text, and the scan never passes it.
  bool ctrl_z_known = false;
  long ctrl_z_at = 0;  // offset into the buffer; log.end when there is none
  auto more = [&] {
    ctrl_z_known = false;
    return MoreLog(run);
  };

  for (;;) {
    if (log.pos == log.end && more() == Fill::kEnd) return;
    const char* base = log.buffer;
    const char* pos = base + log.pos;
    const char* end = base + log.end;
    if (!ctrl_z_known) {
      const char* z = FindByte(pos, end, kCtrlZ);
      ctrl_z_at = z ? z - base : log.end;
      ctrl_z_known = true;
    }
    const char* ctrl_z = ctrl_z_at < log.end ? base + ctrl_z_at : nullptr;
    const char* limit = ctrl_z ? ctrl_z : end;

    if (lf_pending) {
      lf_pending = false;
      if (*pos == '\n') ++log.pos;
      continue;
    }
    if (skipping) {
      const char* cr = FindByte(pos, limit, '\r');
      if (cr == nullptr) {
        if (ctrl_z) return;
        log.pos = log.end;
        continue;
      }
      skipping = false;
      lf_pending = true;
      log.pos = cr + 1 - base;
      continue;
    }

    // `pos` is at the start of a line.
    const BoundedText<8> today = TodayText(run.clock);
    const char* hit = FindDate(pos, limit, today.bytes, today.length);
    const char* line = pos;
    if (const char* last_cr = FindLastByte(pos, hit ? hit : limit, '\r')) {
      line = last_cr + 1;
      if (line == end) {  // whether an LF follows is not known yet
        log.pos = log.end;
        lf_pending = true;
        continue;
      }
      if (*line == '\n') ++line;
    }
    log.pos = line - base;

    if (hit == nullptr) {
      if (ctrl_z) return;  // the text ends without another line of today
      if (end - line >= kLogLineLength) {
        log.pos += kLogLineLength;
        skipping = true;
      } else if (more() == Fill::kEnd) {
        return;  // the last line, without a line end, is not of today
      }
      continue;
    }
    if (hit + today.length - line > kLogLineLength) {  // beyond what is read of the line
      log.pos += kLogLineLength;
      skipping = true;
      continue;
    }

    // The line runs to its CR, the Ctrl-Z, 132 characters or the end of the file.
    const char* cut = end - line > kLogLineLength ? line + kLogLineLength : end;
    bool ctrl_z_inside = ctrl_z && ctrl_z < cut;
    const char* stop = FindByte(line, ctrl_z_inside ? ctrl_z : cut, '\r');
    if (stop == nullptr && !ctrl_z_inside && cut == end && !log.eof) {
      more();  // the line is not complete yet; it is found again after the read
      continue;
    }
    bool ends_text = stop == nullptr && ctrl_z_inside;
    if (stop == nullptr) stop = ctrl_z_inside ? ctrl_z : cut;
    Text132 text = MakeText<132>(TextView(line, static_cast<int>(stop - line)));
    log.pos = stop - base;
    if (stop < end && *stop == '\r') {
      ++log.pos;
      lf_pending = true;
    } else if (!ends_text) {
      skipping = true;  // cut at 132 characters: the rest of the line is skipped
    }
    HandleLogLine(run, text.View());
    if (ends_text) return;
  }
}
