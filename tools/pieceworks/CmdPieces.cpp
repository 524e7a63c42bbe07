// pieceworks pieces: cuts a picture as a new game does and writes the pieces out.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <sys/stat.h>

#include "ToolCommand.h"
#include "ToolFiles.h"
#include "uPzPngCodec.h"
#include "uPzPieceSheet.h"
#include "uPzStreams.h"

namespace {

const char kUsage[] =
    "usage: pieceworks pieces PICTURE --level N [--seed S] [--templates FILE]\n"
    "                         [--no-rotation] -o DIR\n"
    "\n"
    "Cuts the picture as a new game does and writes into DIR:\n"
    "  sheet.png        all pieces laid out apart, turned as the game turns them\n"
    "  assembled.png    every piece drawn at its home position\n"
    "  piece-R-C.png    each piece's image (row R, column C), upright\n"
    "  pieces.json      the grid and, per piece, its edges, home position and size\n"
    "\n"
    "  --level N          difficulty level 0 to 5\n"
    "  --seed S           seed of the game's random numbers (default: from the clock)\n"
    "  --templates FILE   template library (default: all.pzkt beside pieceworks or jigsaw)\n"
    "  --no-rotation      leave every piece upright\n"
    "  -o DIR             output folder, made when missing\n";

constexpr TColor32 kBackground = 0xFF7F7F7Fu; // neutral grey

// Creates each folder along the path, like mkdir -p. For "a/b/c" the prefixes end at 1, 3 and 5,
// giving "a", "a/b" and "a/b/c". Starting at 1 keeps a leading slash from producing an empty first
// prefix. An empty path skips the loop and fails in the stat check below.
void MakeFolders(const std::string &dir) {
  for (size_t at = 1; at <= dir.size(); ++at)
    if (at == dir.size() || dir[at] == '/') {
      const std::string part = dir.substr(0, at);
      // EEXIST counts as success so that a second run can reuse the folder, but mkdir also reports
      // it when a plain file has that name.
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make folder " + part + ": " + std::strerror(errno));
    }
  struct stat st {};
  // Catches a last component that exists but is no folder, which the loop lets through. stat
  // follows symbolic links, so a link to a folder is accepted.
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw std::runtime_error(dir + " is not a folder");
}

// Arguments are checked first, then the inputs are loaded, and only then is anything written. The
// cut fills the pieces that the JSON list and all the images are made from.
int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {"--level", "--seed", "--templates", "-o", "--output"}, {"--no-rotation"});
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(1, "PICTURE");
  // Checked separately because the fallback given to Integer below, 0, is itself a valid level and
  // would hide a missing option.
  if (!args.Value("--level"))
    throw EToolUsage("missing --level N");
  const int level = int(args.Integer("--level", 0, 5, 0));
  // When both spellings are given, -o wins over --output.
  const std::optional<std::string> out = args.Value("-o") ? args.Value("-o") : args.Value("--output");
  if (!out || out->empty())
    throw EToolUsage("missing -o DIR");
  // The clock count is cut to 32 bits so that the default lies within the accepted range, whose
  // upper end needs a type wider than int. The seed used goes into pieces.json and the summary, so
  // a run seeded from the clock can be repeated with --seed.
  const uint32_t seed = uint32_t(args.Integer(
      "--seed", 0, 4294967295LL,
      (long long)(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()))));
  const bool noRotation = args.Flag("--no-rotation");
  const std::string &pictureFile = args.Positional()[0];

  TPzJigsawPieceCollection generator;
  const std::string library = LoadTemplateLibrary(generator, args.Value("--templates"));
  const TBitmap32 picture = LoadPictureFile(pictureFile);
  // Made after both loads, so an exception from a bad library or picture leaves no new folder
  // behind.
  MakeFolders(*out);

  // Times the cut alone, without loading or PNG writing.
  const auto started = std::chrono::steady_clock::now();
  const TPieces pieces = CutPicture(generator, picture, uint8_t(level), seed, noRotation);
  const double cutSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string dir = *out + "/";

  // The ordered variant keeps keys in insertion order, so the file reads in the order written
  // here.
  nlohmann::ordered_json json;
  json["picture"] = {{"file", pictureFile}, {"width", picture.Width()}, {"height", picture.Height()}};
  json["templates"] = library;
  json["level"] = level;
  json["seed"] = seed;
  json["rotation"] = !noRotation;
  json["grid"] = {{"preset", generator.PresetIndex},   {"columns", generator.Columns()},
                  {"rows", generator.Rows()},          {"cellWidth", generator.CellWidth()},
                  {"cellHeight", generator.CellHeight()}, {"gridWidth", generator.GridWidth()},
                  {"gridHeight", generator.GridHeight()}};
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const std::vector<TPiece> &row : pieces)
    for (const TPiece &p : row) {
      // Edge values are written less one: 3 becomes 2, and 0 becomes -1. The cast to int comes
      // first so that the subtraction is signed.
      list.push_back({{"row", p.Row},
                      {"column", p.Col},
                      {"topTemplate", int(p.TopEdge) - 1},
                      {"rightTemplate", int(p.RightEdge) - 1},
                      {"bottomTemplate", int(p.BottomEdge) - 1},
                      {"leftTemplate", int(p.LeftEdge) - 1},
                      {"homeX", p.HomeX},
                      {"homeY", p.HomeY},
                      {"width", p.Width},
                      {"height", p.Height},
                      {"rotation", p.Rotation}});
      // Passing 0 instead of p.Rotation keeps the image upright; the turn is recorded only in the
      // JSON entry. Numbers are not padded, so row 2, column 11 gives piece-2-11.png.
      SavePng(PieceImage(p, 0), dir + "piece-" + std::to_string(p.Row) + "-" + std::to_string(p.Col) + ".png");
    }
  json["pieces"] = std::move(list);
  SavePng(AssemblePieces(pieces, generator.GridWidth(), generator.GridHeight(), kBackground), dir + "assembled.png");
  SavePng(PieceSheet(pieces, kBackground, 12), dir + "sheet.png");
  // Written after all the images, so an exception from one of them leaves this run's pieces.json
  // unwritten.
  const std::string text = json.dump(2) + "\n";
  WriteFileBytesSafely(dir + "pieces.json", reinterpret_cast<const uint8_t *>(text.data()), text.size());

  std::printf("%s: level %d, seed %u, preset %d (%dx%d), %d x %d = %d pieces, grid %dx%d, cut in %.3f s\n",
              out->c_str(), level, seed, generator.PresetIndex, generator.CellWidth(), generator.CellHeight(),
              generator.Columns(), generator.Rows(), generator.Columns() * generator.Rows(),
              generator.GridWidth(), generator.GridHeight(), cutSeconds);
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("pieces", kUsage, args, Run); }

// Constructed during static initialization, which is what makes the command known; nothing else
// here refers to Main.
const TToolCommandRegistrar kRegistrar({"pieces", "cut a picture and write its pieces as PNG files", Main});

} // namespace
