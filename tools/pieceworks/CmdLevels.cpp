// pieceworks levels: the grid of every difficulty level for a picture.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "ToolCommand.h"
#include "ToolFiles.h"
#include "uPzHugeGrid.h"
#include "uPzPhoto.h"
#include "uPzPieceSheet.h"
#include "uPzStreams.h"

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

/// The picture at its full size, as the game plays it: a photo upright by its EXIF
/// orientation and over white, any other picture as the project reader decodes it.
TBitmap32 LoadLevelsPicture(const std::string &fileName) {
  // Stays empty when ReadPhotoFile does not take the file for a photo; LoadPictureFile then reads
  // it, and its errors pass on without the wording added here.
  std::optional<std::vector<uint8_t>> photo;
  try {
    photo = ReadPhotoFile(fileName);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot read " + fileName + ": " + e.what());
  }
  if (!photo)
    return LoadPictureFile(fileName);
  // Reading and decoding are caught apart so that the message tells a file that cannot be opened
  // from one whose contents are bad.
  try {
    return LoadPhoto(*photo, 0);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot decode " + fileName + ": " + e.what());
  }
}

int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {"--templates"}, {"--json"});
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(1, "PICTURE");
  const std::string &pictureFile = args.Positional()[0];
  // Shared by the calls below: LoadTemplateLibrary fills it, then LevelGrids and HugeChoices work
  // from its templates. The library therefore has to be loaded before either of them is called.
  TPzJigsawPieceCollection generator;
  // The picture first: a file that cannot be played is the error worth telling.
  const TBitmap32 picture = LoadLevelsPicture(pictureFile);
  const std::string library = LoadTemplateLibrary(generator, args.Value("--templates"));
  // Both lists are worked out once, before the output form is chosen, so the table and the JSON
  // show the same numbers.
  const std::vector<TPzLevelGrid> grids = LevelGrids(generator, picture.Width(), picture.Height());
  const std::vector<TPzHugeChoice> huge = HugeChoices(generator, picture.Width(), picture.Height());

  if (args.Flag("--json")) {
    // The ordered kind of JSON object prints keys in the order they are set here, not sorted by
    // name.
    nlohmann::ordered_json out;
    out["picture"] = {{"file", pictureFile}, {"width", picture.Width()}, {"height", picture.Height()}};
    out["templates"] = library;
    out["levels"] = nlohmann::ordered_json::array();
    for (const TPzLevelGrid &g : grids) {
      // The level's range of pieces is not part of the grid, so it is looked up by level number,
      // here and again for the table.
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
    // Made an array before the loop, so a picture without larger puzzles prints [] and not null.
    out["larger"] = nlohmann::ordered_json::array();
    for (const TPzHugeChoice &c : huge)
      out["larger"].push_back({{"choice", c.Target},
                               {"preset", c.PresetIndex},
                               {"cellWidth", c.CellWidth},
                               {"cellHeight", c.CellHeight},
                               {"pictureCell", c.SourceCell},
                               {"columns", c.Columns},
                               {"rows", c.Rows},
                               {"pieces", c.Pieces()},
                               {"gridWidth", c.GridWidth()},
                               {"gridHeight", c.GridHeight()},
                               {"tableWidth", c.TableWidth()},
                               {"tableHeight", c.TableHeight()}});
    std::printf("%s\n", out.dump(2).c_str());
    return teDone;
  }
  std::printf("%s: %d x %d\n", pictureFile.c_str(), picture.Width(), picture.Height());
  // The spacing of this heading follows the field widths of the row format below: "level" and two
  // spaces fill seven places, as %-6d and its space do. Change both together.
  std::printf("level  range       preset  cell      columns  rows  pieces  grid\n");
  for (const TPzLevelGrid &g : grids) {
    const TPzLevelRange range = LevelRange(uint8_t(g.Level));
    // Pairs are put together as text first so that printf can pad them as one column: a cell of 50
    // by 40 becomes "50x40" and is filled up to nine places. snprintf cuts a text that is too long
    // instead of running past the buffer.
    char rangeText[32], cell[32], grid[32];
    std::snprintf(rangeText, sizeof rangeText, "%u-%u", unsigned(range.From), unsigned(range.To));
    std::snprintf(cell, sizeof cell, "%dx%d", g.CellWidth, g.CellHeight);
    std::snprintf(grid, sizeof grid, "%dx%d", g.GridWidth, g.GridHeight);
    std::printf("%-6d %-11s %-7d %-9s %-8d %-5d %-7d %s\n", g.Level, rangeText, g.PresetIndex, cell,
                g.Columns, g.Rows, g.Pieces(), grid);
  }
  // An empty list gets a sentence with the reason in place of a heading without rows. The command
  // still ends as done.
  if (huge.empty()) {
    std::printf("larger puzzles: none (no choice has cells of %d pixels of the picture and more "
                "pieces than level 5)\n",
                kHugeMinCell);
    return teDone;
  }
  std::printf("larger puzzles, cut at full resolution:\n");
  // The same pairing of heading and widths holds here: "columns x rows = pieces" is 23 characters,
  // and the rows below give that column 24 and a space.
  std::printf("choice  columns x rows = pieces  cell      picture cell  grid\n");
  for (const TPzHugeChoice &c : huge) {
    char shape[48], cell[32], source[32], grid[32];
    // The product is written out, so 40 columns and 30 rows read "40 x 30 = 1200".
    std::snprintf(shape, sizeof shape, "%d x %d = %d", c.Columns, c.Rows, c.Pieces());
    std::snprintf(cell, sizeof cell, "%dx%d", c.CellWidth, c.CellHeight);
    // Rounded to one decimal for the table; the JSON branch passes SourceCell on unrounded.
    std::snprintf(source, sizeof source, "%.1f px", c.SourceCell);
    std::snprintf(grid, sizeof grid, "%dx%d", c.GridWidth(), c.GridHeight());
    std::printf("%-7d %-24s %-9s %-13s %s\n", c.Target, shape, cell, source, grid);
  }
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("levels", kUsage, args, Run); }

const TToolCommandRegistrar kRegistrar({"levels", "show the grid of every level and the larger puzzles for a picture", Main});

} // namespace
