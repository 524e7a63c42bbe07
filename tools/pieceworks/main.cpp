// pieceworks: authors, packs, binds and inspects puzzle projects.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "uPzVersion.h"

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong.
static void Usage(FILE *out) {
  std::fputs("usage: pieceworks COMMAND [OPTIONS]\n"
             "       pieceworks COMMAND --help\n"
             "       pieceworks --version\n"
             "\n"
             "Commands:\n",
             out);
  for (const TToolCommand &command : ToolCommands())
    std::fprintf(out, "  %-10s %s\n", command.Name, command.Summary);
}

int main(int argc, char **argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    return teDone;
  }
  // Needs an exact count, so "--version x" falls through to the command lookup, whereas --help
  // ignores extra arguments.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("pieceworks %s\n", kPzVersion);
    return teDone;
  }
  // The first match wins and its result becomes the exit code; "pieceworks NAME" alone passes an
  // empty vector, since argv + 2 equals argv + argc.
  if (argc >= 2)
    for (const TToolCommand &command : ToolCommands())
      if (std::strcmp(argv[1], command.Name) == 0)
        return command.Run(std::vector<std::string>(argv + 2, argv + argc));
  if (argc >= 2)
    std::fprintf(stderr, "pieceworks: unknown command %s\n\n", argv[1]);
  Usage(stderr);
  return teUsage;
}
