#pragma once

// The commands of the pieceworks tool. Each command lives in its own file and registers
// itself with a static TToolCommandRegistrar; main only dispatches by name.

#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/// Exit codes of every command.
enum TToolExit : int { teDone = 0, teFailed = 1, teUsage = 2 };

/// A command: its name, one line for the command list, and its entry point, which gets
/// the arguments after the command name.
struct TToolCommand {
  const char *Name;
  const char *Summary;
  int (*Run)(const std::vector<std::string> &args);
};

/// All registered commands, in name order.
const std::vector<TToolCommand> &ToolCommands();

struct TToolCommandRegistrar {
  explicit TToolCommandRegistrar(TToolCommand command);
};

/// A mistake in the command line: reported with the command's usage, exit code 2.
class EToolUsage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Parses "--name value", "--name=value", flags and positional arguments. Options must be
/// declared; an unknown option, a missing value or a repeated option is a usage error.
class TToolArgs {
public:
  TToolArgs(const std::vector<std::string> &args, std::initializer_list<const char *> valueOptions,
            std::initializer_list<const char *> flags);

  bool Help() const { return FHelp; }
  bool Flag(const std::string &name) const { return FFlags.count(name) != 0; }
  std::optional<std::string> Value(const std::string &name) const;
  const std::vector<std::string> &Positional() const { return FPositional; }
  /// Requires exactly count positional arguments.
  void ExpectPositional(size_t count, const char *what) const;
  /// An integer option within [lo, hi]; fallback when absent.
  long long Integer(const std::string &name, long long lo, long long hi, long long fallback) const;

private:
  bool FHelp = false;
  std::map<std::string, std::string> FValues;
  std::map<std::string, bool> FFlags;
  std::vector<std::string> FPositional;
};

/// Runs body, turning EToolUsage into the usage text and exit code 2 and any other
/// exception into "pieceworks NAME: message" and exit code 1.
int RunToolCommand(const char *name, const char *usage, const std::vector<std::string> &args,
                   int (*body)(const std::vector<std::string> &args));

/// The folder of the running executable, with a trailing slash ("" when unknown).
std::string ExecutableFolder();
