// Running the real dayroll binary on a board in a temporary directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// A fresh, empty directory that is removed with the object.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

struct RunResult {
  int exit_code = -1;   // the process's exit code, or 128 + signal
  std::string output;   // standard output and standard error, as written
};

struct RunOptions {
  // The wall clock the binary sees (through libfaketime); empty: the real clock.
  std::string fake_time = "1993-03-02 10:00:00";
  std::string stdin_path = "/dev/null";
};

// Runs the built dayroll in `dir` with `args` (the program name is added).
RunResult RunDayrollIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const RunOptions& options = {});

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A board: dayroll.cfg naming `log_name` and `board_name`, and the log.
void WriteBoard(const std::filesystem::path& dir, const std::string& log_bytes,
                const std::string& log_name = "ACTIVITY.LOG", const std::string& board_name = "EXAMPLE BBS");

// The path of the dayroll binary under test.
std::string DayrollBinary();

}  // namespace e2e
