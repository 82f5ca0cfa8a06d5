// The process's end that every platform shares: the exit hooks, the code
// they see, and the flag that keeps a break from ending the process twice.
// The platform gives only the last step (FinishProcess).
#include "run/process_end.h"

#include "platform/platform.h"

namespace {

constexpr int kMaxExitHooks = 4;

void (*g_exit_hooks[kMaxExitHooks])() = {};
int g_exit_hook_count = 0;
int g_ending_code = 0;
bool g_ending = false;

}  // namespace

void AddExitHook(void (*hook)()) {
  if (g_exit_hook_count < kMaxExitHooks) g_exit_hooks[g_exit_hook_count++] = hook;
}

void EndProcess(int code) {
  // A hook that ends the process itself (a fatal exit while ending) leaves
  // the hooks still left to this call, and its code stands: a failure found
  // while ending is not hidden behind the code the end began with.
  g_ending_code = code;
  g_ending = true;
  while (g_exit_hook_count > 0) g_exit_hooks[--g_exit_hook_count]();
  FinishProcess(code);
}

int EndingExitCode() { return g_ending_code; }

bool ProcessEnding() { return g_ending; }
