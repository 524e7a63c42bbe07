#pragma once
// Runs the built pieceworks tool as a person runs it and keeps its exit status and output.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace tool_test {

inline const std::string kTool = std::string(PW_TEST_BUILD_DIR) + "/pieceworks";

struct TRun {
  int Status;
  std::string Out;
};

/// Standard error is folded into Out.
inline TRun RunTool(const std::string &arguments) {
  TRun run{-1, {}};
  FILE *pipe = ::popen((kTool + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe)
    return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.Out.append(buffer, n);
  run.Status = WEXITSTATUS(::pclose(pipe));
  return run;
}

} // namespace tool_test
