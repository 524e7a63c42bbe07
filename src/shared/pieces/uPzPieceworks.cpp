/*
 * Holds the presets and edge templates and divides the fitted grid picture into pieces. The counts
 * and cell sizes follow from PresetIndex and GridPicture, so a fit has to come before the edges
 * are chosen, and loading undoes it. Choosing the edges gives each inner cut one template shared
 * by the two pieces beside it and sets the home positions; rendering then works from those same
 * items.
 */
#include "uPzPieceworks.h"

#include <algorithm>

#include "uPzJigsawMath.h"
#include "uPzRandom.h"
#include "uPzStreams.h"

TPzLevelRange LevelRange(uint8_t level) {
  // Neighbouring ranges share a limit, so a grid of 25 pieces suits both level 0 and level 1.
  static constexpr TPzLevelRange kRanges[] = {{5, 25},    {25, 50},   {50, 100},
                                              {100, 150}, {150, 200}, {200, 65535}};
  return level < 6 ? kRanges[level] : TPzLevelRange{};
}

void TPzJigsawPieceCollection::LoadFromStream(TStream &stream) {
  ReadTemplateBlock(stream, Presets, FTemplates);
  // The old index would point into the replaced list; -1 makes columns, rows and cell sizes 0
  // until the next fit.
  PresetIndex = -1;
}

void TPzJigsawPieceCollection::LoadFromFile(const std::string &fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TPzJigsawPieceCollection::SaveToStream(TStream &stream) const {
  WriteTemplateBlock(stream, Presets, FTemplates);
}

void TPzJigsawPieceCollection::SaveToFile(const std::string &fileName) const {
  TMemoryStream s;
  // Built in memory first, so an exception while writing the block comes before the file is
  // touched.
  SaveToStream(s);
  WriteFileBytesSafely(fileName, s.Memory(), size_t(s.Size()));
}

const TPzPreset *TPzJigsawPieceCollection::ChosenPreset() const {
  if (PresetIndex < 0 || size_t(PresetIndex) >= Presets.size())
    return nullptr;
  const TPzPreset &preset = Presets[size_t(PresetIndex)];
  // A preset with a zero side counts as none, which keeps Columns and Rows from dividing by zero.
  return preset.Width == 0 || preset.Height == 0 ? nullptr : &preset;
}

uint16_t TPzJigsawPieceCollection::Columns() const {
  const TPzPreset *preset = ChosenPreset();
  return preset ? uint16_t(RoundHalfEven((long double)GridPicture.Width() / preset->Width)) : 0;
}

uint16_t TPzJigsawPieceCollection::Rows() const {
  const TPzPreset *preset = ChosenPreset();
  return preset ? uint16_t(RoundHalfEven((long double)GridPicture.Height() / preset->Height)) : 0;
}

uint16_t TPzJigsawPieceCollection::CellWidth() const {
  const uint16_t columns = Columns();
  // After a fit this is the preset's width. A grid picture 830 wide with a preset width of 100
  // gives 830 / 8 = 103, and the last 6 pixels belong to no cell.
  return columns == 0 ? 0 : uint16_t(GridWidth() / columns);
}

uint16_t TPzJigsawPieceCollection::CellHeight() const {
  const uint16_t rows = Rows();
  return rows == 0 ? 0 : uint16_t(GridHeight() / rows);
}

const TPzPieceTemplate *TPzJigsawPieceCollection::TemplateOrNull(int index) const {
  if (index == -1)
    return nullptr;
  if (index < 0 || size_t(index) >= FTemplates.size())
    throw EPieceGeneratorError("Edge template " + std::to_string(index) + " does not exist");
  return &FTemplates[size_t(index)];
}

const TPzTemplateStyle &TPzJigsawPieceCollection::Style() const {
  // The valid flag matters on the first call, when the stored settings may already equal the
  // current ones while the alpha table is still all zero. The result refers to the cache, so a
  // later rebuild changes it.
  if (!FStyleValid || FStyleOutline != OutlineMode || FStyleColor != OutlineColor ||
      FStyleShade != EdgeShade) {
    FStyle = TPzTemplateStyle::Make(OutlineMode, OutlineColor, EdgeShade);
    FStyleOutline = OutlineMode;
    FStyleColor = OutlineColor;
    FStyleShade = EdgeShade;
    FStyleValid = true;
  }
  return FStyle;
}

void TPzJigsawPieceCollection::AssignEdges() {
  ChooseEdges();
  for (TPzPuzzlePieceItem &item : Items)
    RenderPiece(GridPicture, item.Image, item.X, item.Y, item.LeftTemplate, item.BottomTemplate,
                item.RightTemplate, item.TopTemplate);
}

void TPzJigsawPieceCollection::ChooseEdges() {
  // Emptied first, so that resize makes fresh items with all edges at -1 and a raise below leaves
  // no stale pieces.
  Items.clear();
  const int columns = Columns(), rows = Rows();
  const int cellW = CellWidth(), cellH = CellHeight();
  // Drawing indices until one matches is a uniform choice among the matching ones.
  // Pieces keep template index + 1 in a byte, so only the first 255 templates can be used.
  std::vector<int32_t> horizontal, vertical;
  for (size_t i = 0; i < std::min<size_t>(FTemplates.size(), 255); ++i)
    if (FTemplates[i].PresetNo == PresetIndex)
      (FTemplates[i].Vertical ? vertical : horizontal).push_back(int32_t(i));
  // A single row has no horizontal cut and a single column no vertical one, so that direction may
  // lack templates. Past this check Random is not called for an empty list.
  if ((rows > 1 && columns > 0 && horizontal.empty()) || (columns > 1 && rows > 0 && vertical.empty()))
    throw EPieceGeneratorError("No edge templates for piece size " + std::to_string(PresetIndex));

  Items.resize(size_t(columns) * size_t(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const size_t i = size_t(r) * size_t(columns) + size_t(c);
      TPzPuzzlePieceItem &item = Items[i];
      // In row-major order the neighbours above and to the left have set this piece's top and left
      // templates before its position is worked out. Drawing right before bottom would give other
      // pieces for the same seed.
      if (r < rows - 1) {
        item.BottomTemplate = horizontal[size_t(Random(int32_t(horizontal.size())))];
        Items[i + size_t(columns)].TopTemplate = item.BottomTemplate;
      }
      if (c < columns - 1) {
        item.RightTemplate = vertical[size_t(Random(int32_t(vertical.size())))];
        Items[i + 1].LeftTemplate = item.RightTemplate;
      }
      int y = r * cellH, x = c * cellW;
      // Must match the margins in RenderPiece: column 2 with cells 100 wide and a left template 41
      // wide starts at 200 - 20 = 180.
      if (item.TopTemplate >= 0)
        y -= FTemplates[size_t(item.TopTemplate)].Height / 2;
      if (item.LeftTemplate >= 0)
        x -= FTemplates[size_t(item.LeftTemplate)].Width / 2;
      item.X = x;
      item.Y = y;
    }
}
