#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzGeometry.h"
#include "uPzJigsawTypes.h"
#include "uPzPieceworks.h"
#include "uRLE.h"

class TJigsawFile;
struct TPzHugeChoice;

/// Called after every piece with the pieces done and the total.
using TPieceProgressEvent = std::function<void(void *sender, int done, int total)>;

/// What a piece build needs besides the generator and the coder.
struct TPieceBuildSettings {
  TRect Area;              ///< play area the pieces are scattered over
  bool NoRotation = false; ///< only the unturned sprite is made
  uint8_t Level = 0;
  uint8_t EdgeShade = 0;   ///< template shading and shadow grey
  /// Table pixels to a logical pixel: the grid is chosen from logical sizes and the
  /// pieces are cut at its size times this (the screen's pixel ratio), their places,
  /// sizes, depths and shadows in table pixels. Area is logical.
  double Ratio = 1;
  const TJigsawFile *SavedGame = nullptr; ///< pieces come from its records when set
  /// A choice beyond the six levels: the grid is the choice's, cut from the picture at
  /// its full resolution, instead of the level's (not owned).
  const TPzHugeChoice *Huge = nullptr;
  void *Sender = nullptr;
  TPieceProgressEvent OnProgress;
};

/// Gives the picture to the generator for the fit (no copy when it is the generator's own
/// Picture; another picture is not kept after the fit), cuts or restores the pieces from
/// the grid picture and makes their sprites, shadows and depths; the generator keeps its
/// grid picture and items (positions and templates) but not their coded images. The
/// jigsaw application runs this on its own generator and coder. Raises EJigsawFileError
/// when a saved game's grid or records do not fit the fitted grid.
TPieces BuildPieceGrid(TPzJigsawPieceCollection &generator, TRLE &coder, const TBitmap32 &picture,
                       const TPieceBuildSettings &settings);

/// The grid of the scale-based sizing for one picture, area and scale.
struct TScaleGrid {
  float Scale = 1.0f;
  int Cell = 0;
  int Margin = 0;
  int Columns = 0;
  int Rows = 0;
  int Count = 0;
  int WorkWidth = 0;
  int WorkHeight = 0;
};

/// Scale-based sizing: cells of round(15 x scale) pixels for a picture in an area.
TScaleGrid ScaleGridOf(float scale, int width, int height, int areaWidth, int areaHeight);
/// The first scale of 0.25, 0.50, ... whose piece count is at most maxCount or below
/// minCount; when the count can fall no further, the scale where it stopped falling.
TScaleGrid FindScale(int minCount, int maxCount, int width, int height, int areaWidth, int areaHeight);

/// Edge numbers (template index + 1, 0 straight) of one piece of the scale-based grid.
struct TScaleEdges {
  uint8_t LeftEdge = 0;
  uint8_t TopEdge = 0;
  uint8_t RightEdge = 0;
  uint8_t BottomEdge = 0;
};

/// Builds the pieces of one picture: a new game from a picture, or a saved game.
class TJigsawSpriteCreator {
public:
  /// A new game from the picture; seeds the random generator.
  explicit TJigsawSpriteCreator(const TBitmap32 &picture);
  /// A saved game: level and records from the file, the picture from the file's picture
  /// (replace it with SetPicture when the file holds none). The file must outlive the build.
  explicit TJigsawSpriteCreator(const TJigsawFile &savedGame);

  TRect Area;
  bool NoRotation = false;
  uint16_t Level = 0;
  uint8_t EdgeShade = 0;
  double Ratio = 1; ///< as TPieceBuildSettings::Ratio
  TPieceProgressEvent OnProgress;

  void SetPicture(const TBitmap32 &picture) { FPicture = picture; }
  bool LoadedGame() const { return FSavedGame != nullptr; }
  TPzJigsawPieceCollection &Collection() { return FCollection; }
  TRLE &Coder() { return FCoder; }

  void BuildPieces();
  TPieces &Pieces() { return FPieces; }
  uint16_t Columns() const { return FCollection.Columns(); }
  uint16_t Rows() const { return FCollection.Rows(); }

  // ---- scale-based sizing ----
  /// Ignored unless greater than 0.
  void SetScale(float scale) {
    if (scale > 0)
      FScale = scale;
  }
  float Scale() const { return FScale; }
  void SetAreaWidth(int width) { FAreaWidth = width; }
  void SetAreaHeight(int height) { FAreaHeight = height; }
  /// Sizes the grid for the picture at the current scale and makes the working picture.
  const TScaleGrid &BuildScaleGrid();
  const TScaleGrid &ScaleGrid() const { return FScaleGrid; }
  const TBitmap32 &WorkPicture() const { return FWorkPicture; }
  /// Edges of the scale-based grid, row-major: a random template of any preset for every
  /// inner cut, by direction. Raises EPieceGeneratorError when a direction has none.
  std::vector<TScaleEdges> AssignScaleEdges() const;

private:
  TRLE FCoder;
  const TJigsawFile *FSavedGame = nullptr;
  TBitmap32 FPicture;
  TBitmap32 FWorkPicture;
  TScaleGrid FScaleGrid;
  float FScale = 1.0f;
  int FAreaWidth = 0;
  int FAreaHeight = 0;
  TPieces FPieces;
  TPzJigsawPieceCollection FCollection;
};
