/*
 * Keeps the one table of services that callers share and may change, built at the first call with
 * a POSIX shell and a steady clock. The shell takes its folders from environment variables, treats
 * an empty one like an unset one, and falls back to /tmp.
 */
#include "uPzHostServices.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

THostServices &HostServices() {
  static TPosixShell shell;
  static TSteadyClock clock;
  static THostServices services{nullptr, nullptr, &shell, &clock, {}, {}};
  return services;
}

bool TPosixShell::Open(const std::string &) { return false; }

std::string TPosixShell::DocumentsFolder() {
  const char *home = std::getenv("HOME");
  return home && *home ? home : "/tmp";
}

std::string TPosixShell::TempFolder() {
  const char *tmp = std::getenv("TMPDIR");
  std::string dir = tmp && *tmp ? tmp : "/tmp";
  if (dir.back() != '/')
    dir += '/';
  return dir;
}

std::string TPosixShell::StateFolder() {
  // A relative XDG_STATE_HOME is invalid and ignored, as the base-directory rules say.
  const char *state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/')
    return state;
  const char *home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state";
}

// The error_code overload turns an unreadable link into an empty result instead of an exception.
std::string TPosixShell::OwnExecutablePath() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

int64_t TSteadyClock::TickCountMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
