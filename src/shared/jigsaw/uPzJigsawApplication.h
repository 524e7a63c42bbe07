#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "uPzBitmap32.h"
#include "uPzColors.h"
#include "uPzGamesApplication.h"
#include "uPzGeometry.h"
#include "uPzHugeGrid.h"
#include "uPzJigsawTypes.h"

class TJigsawFile;
class TJigsawProject2;
class TPzCustomThreadTimer;
class TPzGUIAnimatedImage;
class TPzGUIForm;
class TPzGUIImage;
class TPzGUIShapeControl;
class TPzJigsawBoard;
class TPzJigsawPieceCollection;
class TRLE;

/// The unit named by the assertions of the jigsaw application.
inline constexpr const char *kJigsawApplicationUnit = "shared\\jigsaw\\uPzJigsawApplication";

/// Guide modes: a flat colour, the picture in grey, the picture itself.
constexpr uint8_t kGuideFlat = 1;
constexpr uint8_t kGuideGrey = 2;
constexpr uint8_t kGuidePicture = 3;

/// Plays one picture of the project: cuts it into pieces with progress, builds the
/// layers of the playing surface (wallpaper or grey background, guide image, board,
/// preview window), runs the game clock and reports win, loss and every second.
class TPzCustomJigsawApplication : public TPzCustomGamesApplication {
public:
  explicit TPzCustomJigsawApplication(TComponent *owner);
  ~TPzCustomJigsawApplication() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  // ---- overridden hooks ----
  /// Inherited; a new jigsaw project gives the generator its outline, shade and edge
  /// templates and the clock its time limit. Asserts "Setting project need client area".
  void SetProject(TPzCustomProject *project) override;
  /// Inherited; makes the root of the GUI tree.
  void CreateObjects() override;
  /// Inherited; frees the GUI tree.
  void DestroyObjects() override;
  /// The win sound (event 107, looped) is swallowed after solve commands.
  void HandleAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) override;
  /// Sounds, settings, pieces, wallpaper, guide, board, then the framework's prepare.
  /// Asserts "Client Area not defined".
  void Prepare() override;
  /// Lays the layers out, starts the board and the clock, shows the preview window.
  void Start() override;
  /// Clock off, preview hidden (remembered), board paused.
  void Pause() override;
  /// Preview shown again when it was, clock on, board resumed.
  void Resume() override;
  /// Clock off at 0 seconds; the game is finished.
  void Stop() override;
  /// Back to no game: no picture, pieces, layers, saved game or solves.
  void Unprepare() override;

  // ---- the game ----
  /// Cuts the picture into the pieces with progress. Asserts "Bitmap not spesified".
  void CreatePieces();
  void BuildWallpaper();
  /// The guide's place and size; with render, its picture too (else it is made when the
  /// guide is first shown).
  void BuildGuide(bool render = true);
  void CreateBoard();
  /// Level and time from the saved game, whose pieces the next Prepare restores.
  void RestoreFrom(const TJigsawFile &savedGame);
  /// While the board runs: shows only the outer ring and the joined pieces, or all.
  void SetBorderOnly(bool on);
  bool BorderOnly() const { return FBorderOnly; }
  /// Flips the guide image's visibility; answers it (false without a guide image).
  bool ToggleGuide();
  /// While the game runs: the board gathers the loose border pieces along its edges.
  void GatherEdgePieces();
  /// While the game runs: the board lays its loose pieces apart over the free area.
  void SpreadPieces();
  /// The client area took another size after the game was laid out (the window system
  /// sized the window after it was shown): the root, the wallpaper or background and a
  /// board over the whole area take the new size, the guide is centred again and the
  /// surface is drawn anew. The pieces keep their places. Nothing without a board.
  void FitClientArea();
  /// After the engine took another pixel ratio: a running game's pieces are cut again at
  /// it (places, turns, joins, order and the guide kept), the preview is made at it, and
  /// the surface is drawn again. True when the pieces were cut again.
  bool FollowPixelRatio();
  /// One second of the game clock.
  void ClockTick();
  /// Stops the sounds (the board asks for it when the puzzle is won).
  void StopSounds() override { TPzCustomGamesApplication::StopSounds(); }

  // ---- settings the main window gives ----
  TBitmap32 &PictureBitmap() { return *FPictureBitmap; }
  void SetPicture(const TBitmap32 &picture) { FPictureBitmap->Assign(picture); }
  /// Takes the picture over; picture is left empty.
  void SetPicture(TBitmap32 &&picture) {
    *FPictureBitmap = std::move(picture);
    picture.Delete();
  }
  const std::string &PictureName() const { return FPictureName; }
  void SetPictureName(const std::string &name) { FPictureName = name; }
  uint8_t Level() const { return FLevel; }
  void SetLevel(uint8_t level) { FLevel = level; }
  /// Makes the next Prepare cut a choice beyond the six levels: the choice's grid from
  /// fullPicture, the picture at its full resolution (empty: the picture itself is), which
  /// is let go once the pieces are cut; the pieces lie on a table larger than the board,
  /// fitted into view. The picture stays what the preview and the guide show. Until
  /// Unprepare.
  void SetHuge(const TPzHugeChoice &choice, TBitmap32 &&fullPicture);
  const std::optional<TPzHugeChoice> &Huge() const { return FHuge; }
  /// Left, top, right, bottom of the board in the client area; all zero for the whole.
  TRect PlayRect() const { return FPlayRect; }
  void SetPlayRect(const TRect &rect) { FPlayRect = rect; }
  /// Not owned; restored by the next Prepare.
  const TJigsawFile *SavedGame() const { return FSavedGame; }
  void SetSavedGame(const TJigsawFile *savedGame) { FSavedGame = savedGame; }
  int32_t SolvedCount() const { return FSolvedCount; }
  void SetSolvedCount(int32_t count) { FSolvedCount = count; }

  // ---- state ----
  int32_t Seconds() const { return FSeconds; }
  void SetSeconds(int32_t seconds) { FSeconds = seconds; }
  bool CountDown() const { return FCountDown; }
  bool NoRotation() const { return FNoRotation; }
  bool Restoring() const { return FRestoring; }
  /// Set by the win (board or main window), Stop and the time-out; cleared by Start. The
  /// clock of a finished game stands still.
  bool Finished() const { return FFinished; }
  void SetFinished(bool finished) { FFinished = finished; }
  TJigsawProject2 *JigsawProject() const { return FJigsawProject; }
  TPzJigsawBoard *Board() const { return FBoard; }
  TPzGUIAnimatedImage *Wallpaper() const { return FWallpaper; }
  TPzGUIShapeControl *Background() const { return FBackground; }
  TPzGUIAnimatedImage *Guide() const { return FGuide; }
  TPzGUIForm *PreviewWindow() const { return FPreviewWindow; }
  TPzGUIImage *PreviewImage() const { return FPreviewImage; }
  TPzJigsawPieceCollection &Generator() { return *FGenerator; }
  /// The pieces CreatePieces cut, until CreateBoard hands them to the board.
  TPieces &Pieces() { return FPieces; }
  uint8_t GuideMode() const { return FGuideMode; }
  TColor GuideColor() const { return FGuideColor; }
  uint8_t GuideAlpha() const { return FGuideAlpha; }
  TPzCustomThreadTimer &Clock() { return *FClock; }

  /// Handed to the board: the puzzle is finished.
  TNotifyEvent OnWin;
  /// The count-down reached zero.
  TNotifyEvent OnLose;
  /// Every second of the clock while the board runs.
  TNotifyEvent OnSecond;
  /// A running game has been paused.
  TNotifyEvent OnPause;

protected:
  /// Puts the guide image in the middle of a width x height surface.
  void CentreGuide(int width, int height);
  /// The preview window's picture at the screen's device pixels.
  void MakePreviewPicture();

  void Notification(TComponent *component, TOperation operation) override;
  /// The project's translation of a fixed text, or the text itself.
  std::string Translate(const std::string &key) const;
  bool BoardRunning() const;

  TPzJigsawBoard *FBoard = nullptr;
  TPzGUIAnimatedImage *FWallpaper = nullptr;
  TPzGUIShapeControl *FBackground = nullptr;
  TPzGUIImage *FPreviewImage = nullptr;
  TPzGUIForm *FPreviewWindow = nullptr;
  TPzGUIAnimatedImage *FGuide = nullptr;
  std::unique_ptr<TPzJigsawPieceCollection> FGenerator;
  uint8_t FGuideMode = kGuideFlat;
  TColor FGuideColor = TColor(0x3F3F3F);
  uint8_t FGuideAlpha = 255;
  bool FGuidePending = false; ///< the guide's picture is still to be made
  TJigsawProject2 *FJigsawProject = nullptr;
  std::unique_ptr<TRLE> FRLE;
  std::unique_ptr<TBitmap32> FPictureBitmap;
  TRect FPlayRect;
  uint8_t FLevel = 0;
  std::optional<TPzHugeChoice> FHuge;
  TBitmap32 FHugePicture;
  bool FRestoring = false;
  TPieces FPieces;
  bool FNoRotation = true;
  bool FCountDown = false;
  const TJigsawFile *FSavedGame = nullptr;
  int32_t FSeconds = 0;
  std::string FPictureName;
  bool FBorderOnly = false;
  bool FPreviewWasVisible = false;
  std::unique_ptr<TPzCustomThreadTimer> FClock;
  int32_t FSolvedCount = 0;
  bool FFinished = false;
};

/// The jigsaw application the main window makes.
class TPzJigsawApplication : public TPzCustomJigsawApplication {
public:
  using TPzCustomJigsawApplication::TPzCustomJigsawApplication;
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};
