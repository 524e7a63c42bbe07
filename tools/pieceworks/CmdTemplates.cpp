// pieceworks templates: generates the piece-edge template library.
#include <cstdio>

#include "ToolCommand.h"
#include "uPzStreams.h"
#include "uPzTemplateGenerator.h"

namespace {

const char kUsage[] =
    "usage: pieceworks templates [--seed N] -o FILE\n"
    "\n"
    "Generates the piece-edge template library (a template block, as all.pzkt holds it):\n"
    "fourteen cell sizes from 180 x 180 down to 20 x 20, and for each of them eight\n"
    "horizontal and eight vertical edges with classic tabs. The same seed gives the same\n"
    "file.\n"
    "\n"
    "  --seed N   shape seed, 0 to 4294967295 (default 1)\n"
    "  -o FILE    the library file to write\n";

// Parses the arguments, builds the whole library in memory and writes it out last. Errors leave as
// exceptions, which RunToolCommand turns into a message and an exit code.
int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {"--seed", "-o", "--output"}, {});
  // Help is answered before the required arguments are checked, so --help works without -o.
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(0, "");
  // Both spellings are accepted; when both are present, -o wins.
  const std::optional<std::string> out = args.Value("-o") ? args.Value("-o") : args.Value("--output");
  if (!out || out->empty())
    throw EToolUsage("missing -o FILE");
  // The range keeps the value non-negative and within 32 bits, so the cast cannot change it.
  const uint64_t seed = uint64_t(args.Integer("--seed", 0, 4294967295LL, 1));

  TPzPresets presets;
  TPzPieceTemplates templates;
  GenerateTemplateLibrary(seed, presets, templates);
  // An exception up to this point leaves an existing output file untouched.
  TMemoryStream block;
  WriteTemplateBlock(block, presets, templates);
  WriteFileBytesSafely(*out, static_cast<const uint8_t *>(block.Memory()), size_t(block.Size()));
  std::printf("%s: %zu presets, %zu templates, %lld bytes\n", out->c_str(), presets.size(),
              templates.size(), static_cast<long long>(block.Size()));
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("templates", kUsage, args, Run); }

// Constructing this static object is what makes the command known to the dispatcher.
const TToolCommandRegistrar kRegistrar({"templates", "generate the piece-edge template library", Main});

} // namespace
