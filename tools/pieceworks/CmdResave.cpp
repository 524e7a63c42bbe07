// pieceworks resave: reads a project and writes it again.
#include <cstdio>

#include "ToolCommand.h"
#include "ToolFiles.h"
#include "uAppendedData.h"
#include "uJigsawProject.h"
#include "uPzPieceworks.h"

namespace {

const char kUsage[] =
    "usage: pieceworks resave IN OUT [--templates FILE]\n"
    "\n"
    "Reads a project stream, or the project appended to a puzzle executable, and writes\n"
    "it to OUT as a project stream, with a new preview and the piece templates its\n"
    "pictures need taken from the template library.\n"
    "\n"
    "  --templates FILE   template library (default: all.pzkt beside pieceworks or jigsaw)\n";

// Loads the project wholly into objects, points it at a template library, and serializes it again,
// so OUT is rebuilt from the parsed project and not copied from IN.
int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {"--templates"}, {});
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(2, "IN OUT");
  const std::string &in = args.Positional()[0];
  const std::string &out = args.Positional()[1];

  // The appended form is tried first; when none is found, the whole of IN is taken as a project
  // stream. Only projectBlock is parsed, so OUT is a bare stream even when IN was an executable.
  TMemoryStream projectBlock, extraBlock;
  if (!ReadAppendedProject(in, projectBlock, extraBlock))
    projectBlock.LoadFromFile(in);
  TJigsawProject2 project(nullptr);
  project.LoadFromStream(&projectBlock);
  TPzJigsawPieceCollection library;
  // Must be set before SaveToStream. The project receives only the returned name, not the library
  // object loaded here.
  project.TemplateLibraryFile = LoadTemplateLibrary(library, args.Value("--templates"));
  // Serialized in memory first, so an exception while saving leaves an existing OUT untouched.
  TMemoryStream written;
  project.SaveToStream(written);
  WriteFileBytesSafely(out, written.Memory(), written.Bytes().size());
  std::printf("%s: %zu pictures, %zu sounds, %lld bytes\n", out.c_str(), project.Pictures.size(),
              project.Sounds.size(), static_cast<long long>(written.Size()));
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("resave", kUsage, args, Run); }

const TToolCommandRegistrar kRegistrar({"resave", "read a project and write it again", Main});

} // namespace
