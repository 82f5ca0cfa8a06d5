#include "scan/log_scan.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/exits.h"
#include "scan/caller_row.h"
#include "scan/find_date.h"

Text132 LeadingPortion(std::string_view line) {
  return MakeText<132>(CopyText(line, 1, FindText("bps", line) - FindText(":", line) - 7).View());
}

void HandleLogLine(RunState& run, std::string_view line) {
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
// first Ctrl-Z ends the text. The Ctrl-Z is looked for in the same pass as
// the date, so the lines without today's date are read once.
namespace {

enum class Fill { kMore, kEnd };

// Waits until the log has something to read or a break arrives. Checking
// the break flag and then calling read(2) would leave a gap in which a
// Ctrl-C is noticed only when the writer sends more.
void WaitForLog(RunState& run) {
  for (;;) {
    PollBreak(*run.console);
    pollfd fds[2] = {{run.log.fd, POLLIN, 0}, {BreakWakeFd(), POLLIN, 0}};
    int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) return;  // the read will report it
    if (ready < 0) FlushConsole(*run.console);  // a resize, say: draw it now
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(fds[1].fd, drain, sizeof drain) > 0) {
      }
      continue;  // the break is taken at the top
    }
    if (ready > 0) return;
  }
}

// Reads more of the log. Everything on the console is shown first, since
// the read may wait (a FIFO); a break while it waits is taken here.
Fill MoreLog(RunState& run) {
  TextReader& log = run.log;
  FlushConsole(*run.console);
  for (;;) {
    if (log.may_wait) WaitForLog(run);
    if (FillReader(log) > 0) return Fill::kMore;
    if (log.interrupted) {
      PollBreak(*run.console);
      continue;
    }
    if (log.error != 0) FatalFileError(run, "read", std::string(run.config.ActivityLogPath.View()), log.error);
    return Fill::kEnd;
  }
}

const char* Find(const char* from, const char* to, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}

const char* FindLast(const char* from, const char* to, char byte) {
  return static_cast<const char*>(memrchr(from, byte, static_cast<std::size_t>(to - from)));
}

}  // namespace

void LogScan(RunState& run) {
  TextReader& log = run.log;
  run.scan_marker.length = 0;
  bool skipping = false;    // inside a line whose first 132 characters are done with
  bool lf_pending = false;  // a CR just ended a line; an LF right after it is skipped

  for (;;) {
    if (log.pos == log.end && MoreLog(run) == Fill::kEnd) return;
    const char* base = log.buffer.get();
    const char* pos = base + log.pos;
    const char* end = base + log.end;

    if (lf_pending) {
      lf_pending = false;
      if (*pos == '\n') ++log.pos;
      continue;
    }
    if (skipping) {
      const char* cr = Find(pos, end, '\r');
      if (Find(pos, cr ? cr : end, kCtrlZ)) return;  // the text ends inside the skipped part
      if (cr == nullptr) {
        log.pos = log.end;
        continue;
      }
      skipping = false;
      lf_pending = true;
      log.pos = static_cast<std::size_t>(cr + 1 - base);
      continue;
    }

    // `pos` is at the start of a line. The first Ctrl-Z from here on ends
    // the text, and the scan never passes it; one after the date found is
    // looked for only where it matters, inside that line.
    const BoundedText<8> today = TodayText(run.clock);
    const char* found = FindDateOrByte(pos, end, today.bytes, today.length, kCtrlZ);
    const char* ctrl_z = found && *found == kCtrlZ ? found : nullptr;
    const char* hit = ctrl_z ? nullptr : found;
    const char* limit = ctrl_z ? ctrl_z : end;
    const char* line = pos;
    if (const char* last_cr = FindLast(pos, hit ? hit : limit, '\r')) {
      line = last_cr + 1;
      if (line == end) {  // whether an LF follows is not known yet
        log.pos = log.end;
        lf_pending = true;
        continue;
      }
      if (*line == '\n') ++line;
    }
    log.pos = static_cast<std::size_t>(line - base);

    if (hit == nullptr) {
      if (ctrl_z) return;  // the text ends without another line of today
      if (end - line >= kLogLineLength) {
        log.pos += kLogLineLength;
        skipping = true;
      } else if (MoreLog(run) == Fill::kEnd) {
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
    ctrl_z = Find(hit + today.length, cut, kCtrlZ);  // none lies in front of the date
    bool ctrl_z_inside = ctrl_z != nullptr;
    const char* stop = Find(line, ctrl_z_inside ? ctrl_z : cut, '\r');
    if (stop == nullptr && !ctrl_z_inside && cut == end && !log.eof) {
      MoreLog(run);  // the line is not complete yet; it is found again after the read
      continue;
    }
    bool ends_text = stop == nullptr && ctrl_z_inside;
    if (stop == nullptr) stop = ctrl_z_inside ? ctrl_z : cut;
    Text132 text = MakeText<132>(std::string_view(line, static_cast<std::size_t>(stop - line)));
    log.pos = static_cast<std::size_t>(stop - base);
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
