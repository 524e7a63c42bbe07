// pieceworks levels: the grid of every difficulty level for a picture.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "ToolCommand.h"
#include "ToolFiles.h"
#include "uPzPieceSheet.h"

namespace {

const char kUsage[] =
    "usage: pieceworks levels PICTURE [--templates FILE] [--json]\n"
    "\n"
    "Shows, for each difficulty level 0 to 5, the piece size the game chooses for the\n"
    "picture (preset index and cell size), the columns, rows and pieces, and the size the\n"
    "picture is resampled to.\n"
    "\n"
    "  --templates FILE   template library (default: all.pzkt beside pieceworks or jigsaw)\n"
    "  --json             print JSON instead of a table\n";

int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {"--templates"}, {"--json"});
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(1, "PICTURE");
  const std::string &pictureFile = args.Positional()[0];
  TPzJigsawPieceCollection generator;
  const std::string library = LoadTemplateLibrary(generator, args.Value("--templates"));
  const TBitmap32 picture = LoadPictureFile(pictureFile);
  const std::vector<TPzLevelGrid> grids = LevelGrids(generator, picture.Width(), picture.Height());

  if (args.Flag("--json")) {
    nlohmann::ordered_json out;
    out["picture"] = {{"file", pictureFile}, {"width", picture.Width()}, {"height", picture.Height()}};
    out["templates"] = library;
    out["levels"] = nlohmann::ordered_json::array();
    for (const TPzLevelGrid &g : grids) {
      const TPzLevelRange range = LevelRange(uint8_t(g.Level));
      out["levels"].push_back({{"level", g.Level},
                               {"minPieces", range.From},
                               {"maxPieces", range.To},
                               {"preset", g.PresetIndex},
                               {"cellWidth", g.CellWidth},
                               {"cellHeight", g.CellHeight},
                               {"columns", g.Columns},
                               {"rows", g.Rows},
                               {"pieces", g.Pieces()},
                               {"gridWidth", g.GridWidth},
                               {"gridHeight", g.GridHeight}});
    }
    std::printf("%s\n", out.dump(2).c_str());
    return teDone;
  }
  std::printf("%s: %d x %d\n", pictureFile.c_str(), picture.Width(), picture.Height());
  std::printf("level  range       preset  cell      columns  rows  pieces  grid\n");
  for (const TPzLevelGrid &g : grids) {
    const TPzLevelRange range = LevelRange(uint8_t(g.Level));
    char rangeText[32], cell[32], grid[32];
    std::snprintf(rangeText, sizeof rangeText, "%u-%u", unsigned(range.From), unsigned(range.To));
    std::snprintf(cell, sizeof cell, "%dx%d", g.CellWidth, g.CellHeight);
    std::snprintf(grid, sizeof grid, "%dx%d", g.GridWidth, g.GridHeight);
    std::printf("%-6d %-11s %-7d %-9s %-8d %-5d %-7d %s\n", g.Level, rangeText, g.PresetIndex, cell,
                g.Columns, g.Rows, g.Pieces(), grid);
  }
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("levels", kUsage, args, Run); }

const TToolCommandRegistrar kRegistrar({"levels", "show the grid of every level for a picture", Main});

} // namespace
