// pieceworks bind: writes a standalone puzzle executable from a game executable and a project.
#include <cstdio>

#include "ToolCommand.h"
#include "uAppendedData.h"
#include "uJigsawProject.h"
#include "uPuzzleExecutable.h"
#include "uPzRandom.h"

namespace {

// Turns a game executable and a project into one puzzle executable. Run reads the project stream,
// loads a copy of its contents to learn about pictures and icon, and hands both to
// WritePuzzleExecutable. The registrar at the end makes the command known to the tool, which
// reaches Run through Main and RunToolCommand.
const char kUsage[] =
    "usage: pieceworks bind GAME PROJECT -o OUT [--picture FILE]\n"
    "\n"
    "Writes OUT, a puzzle executable: GAME without any data appended to it, the project\n"
    "stream PROJECT (or the project appended to the puzzle executable PROJECT) with its\n"
    "trailer, and a block of extra pictures. OUT is made executable. When GAME is a Windows\n"
    "program and the project has an icon, the icon replaces the program's icon 1.\n"
    "\n"
    "  -o OUT           the puzzle executable to write\n"
    "  --picture FILE   a .jpg or .bmp picture that replaces the project's playable\n"
    "                   pictures when OUT starts (other kinds of file are not bound)\n";

int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {"-o", "--picture"}, {});
  // Asked before the arguments are checked, so --help works without GAME, PROJECT or -o.
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(2, "GAME PROJECT");
  const auto out = args.Value("-o");
  if (!out)
    throw EToolUsage("missing -o OUT");
  const std::string &game = args.Positional()[0];
  const std::string &projectFile = args.Positional()[1];

  Randomize();
  TMemoryStream projectStream, extraBlock;
  // PROJECT is first tried as a puzzle executable; if no appended project is found, the whole file
  // is taken as the stream.
  if (!ReadAppendedProject(projectFile, projectStream, extraBlock))
    projectStream.LoadFromFile(projectFile);
  // Loaded for the picture IDs in use and the icon; the stream itself is bound unchanged.
  TJigsawProject2 project(nullptr);
  project.LoadFromStream(&projectStream);

  std::vector<std::string> pictures;
  if (const auto picture = args.Value("--picture")) {
    pictures.push_back(*picture);
    // Only a warning: the command carries on and still returns teDone.
    if (!ExtraImageFormatOf(*picture))
      std::fprintf(stderr, "pieceworks bind: %s is neither a .jpg nor a .bmp file; no picture bound\n",
                   picture->c_str());
  }
  WritePuzzleExecutable(projectStream, project, pictures, *out, game);
  // The size is that of the project stream, not of OUT, and the count includes wallpapers but not
  // the --picture file.
  std::printf("%s: project of %lld bytes with %zu pictures\n", out->c_str(),
              static_cast<long long>(projectStream.Size()), project.Pictures.size());
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("bind", kUsage, args, Run); }

const TToolCommandRegistrar kRegistrar({"bind", "write a puzzle executable from a game and a project", Main});

} // namespace
