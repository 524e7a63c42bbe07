/*
 * Holds the command registry, the argument parser and the wrapper that turns exceptions into exit
 * codes. Registrars fill the registry during static initialisation, before main looks a command
 * up. A command's entry point then passes its body to RunToolCommand, and the body builds a
 * TToolArgs and queries it. Both the parser and its queries report mistakes by throwing
 * EToolUsage, so a body needs no error returns.
 */
#include "ToolCommand.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace {

// A static inside a function is created on first use, so registrars in other files can run in any
// order.
std::vector<TToolCommand> &Registry() {
  static std::vector<TToolCommand> commands;
  return commands;
}

} // namespace

const std::vector<TToolCommand> &ToolCommands() { return Registry(); }

TToolCommandRegistrar::TToolCommandRegistrar(TToolCommand command) {
  std::vector<TToolCommand> &commands = Registry();
  // Inserting at the lower bound keeps the list sorted whatever order the registrars run in.
  const auto at = std::lower_bound(commands.begin(), commands.end(), command,
                                   [](const TToolCommand &a, const TToolCommand &b) {
                                     // Name is a char pointer; the string makes this compare text
                                     // and not addresses.
                                     return std::string(a.Name) < b.Name;
                                   });
  commands.insert(at, command);
}

TToolArgs::TToolArgs(const std::vector<std::string> &args,
                     std::initializer_list<const char *> valueOptions,
                     std::initializer_list<const char *> flags) {
  const auto isIn = [](const std::string &name, std::initializer_list<const char *> list) {
    return std::any_of(list.begin(), list.end(), [&](const char *o) { return name == o; });
  };
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // A lone "-" is positional, and so is everything after "--".
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      FPositional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Parsing goes on after --help, so a later unknown option still throws.
    if (a == "--help" || a == "-h") {
      FHelp = true;
      continue;
    }
    std::string name = a, value;
    const size_t eq = a.find('=');
    // Only long options split at "=": "--seed=5" gives "--seed" and "5", while "-o=x" is an
    // unknown option.
    const bool inlineValue = a.rfind("--", 0) == 0 && eq != std::string::npos;
    if (inlineValue) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    if (isIn(name, valueOptions)) {
      if (!inlineValue) {
        if (i + 1 >= args.size())
          throw EToolUsage("option " + name + " needs a value");
        // The next argument is taken whatever it looks like, so "--seed -5" passes -5 on to the
        // range check.
        value = args[++i];
      }
      if (!FValues.emplace(name, value).second)
        throw EToolUsage("option " + name + " given twice");
    } else if (isIn(name, flags) && !inlineValue) {
      FFlags[name] = true;
    } else {
      throw EToolUsage("unknown option " + a);
    }
  }
}

std::optional<std::string> TToolArgs::Value(const std::string &name) const {
  const auto it = FValues.find(name);
  if (it == FValues.end())
    return std::nullopt;
  return it->second;
}

void TToolArgs::ExpectPositional(size_t count, const char *what) const {
  if (FPositional.size() < count)
    throw EToolUsage(std::string("missing ") + what);
  if (FPositional.size() > count)
    throw EToolUsage("unexpected argument " + FPositional[count]);
}

long long TToolArgs::Integer(const std::string &name, long long lo, long long hi,
                             long long fallback) const {
  const std::optional<std::string> text = Value(name);
  if (!text)
    return fallback;
  // strtoll sets errno on overflow but does not clear it on success, so an older value would look
  // like a failure.
  errno = 0;
  char *end = nullptr;
  const long long v = std::strtoll(text->c_str(), &end, 10);
  // Trailing text fails too: "12x" stops at the x.
  if (text->empty() || *end != '\0' || errno == ERANGE || v < lo || v > hi)
    throw EToolUsage("option " + name + " needs a whole number from " + std::to_string(lo) +
                     " to " + std::to_string(hi) + ", not \"" + *text + "\"");
  return v;
}

int RunToolCommand(const char *name, const char *usage, const std::vector<std::string> &args,
                   int (*body)(const std::vector<std::string> &args)) {
  try {
    // EToolUsage derives from std::exception, so its handler has to come first.
    return body(args);
  } catch (const EToolUsage &e) {
    std::fprintf(stderr, "pieceworks %s: %s\n\n%s", name, e.what(), usage);
    return teUsage;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "pieceworks %s: %s\n", name, e.what());
    return teFailed;
  }
}

std::string ExecutableFolder() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink adds no terminating zero, so the path is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0)
    return {};
  std::string path(buffer.data(), size_t(n));
  const size_t slash = path.rfind('/');
  // "/opt/bin/pieceworks" gives "/opt/bin/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
