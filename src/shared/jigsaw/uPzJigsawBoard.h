#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "uPzAppControlLayer.h"
#include "uPzBoardView.h"
#include "uPzKeptFrame.h"
#include "uPzStillChanges.h"
#include "uPzTableImage.h"
#include "uPzBitmap32.h"
#include "uPzJigsawTypes.h"
#include "uPzMoveHistory.h"
#include "uPzPieceLevels.h"
#include "uPzThreadTimer.h"
#include "uPzTransforms.h"
#include "uRLE.h"

class TPzCustomJigsawProject;

/// A piece as a frame draws it: its sprite's code (at its own size) or the pixels of a
/// smaller copy, their size, its top-left on the buffer and its opacity.
struct TViewedSprite {
  const uint8_t *Code = nullptr;
  const TColor32 *Pixels = nullptr;
  uint32_t CodeBytes = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t Alpha = 255;
  double X = 0;
  double Y = 0;
};

/// Notification values the board sends to the application (message 1024).
constexpr int32_t kBoardNotify = 0xFFFF;
constexpr int32_t kBoardPickUp = 100;
constexpr int32_t kBoardRotate = 101;
constexpr int32_t kBoardSnap = 102;
constexpr int32_t kBoardWinNotify = 0xFFFE;
constexpr int32_t kBoardWin = 107;

/// Keys of the finding helpers (without Ctrl or Alt): E gathers the edge pieces, S
/// spreads the loose pieces out.
constexpr uint16_t kKeyGatherEdges = 'E';
constexpr uint16_t kKeySpreadOut = 'S';

/// The playing area: holds one picture's pieces (copies, or the records handed over), draws
/// them and lets the player drag, rotate, mark and drop them so that they snap to their grid
/// neighbours.
class TPzCustomJigsawBoard : public TPzAppControlLayerItem {
public:
  using TPzAppControlLayerItem::TPzAppControlLayerItem;
  ~TPzCustomJigsawBoard() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  // ---- overridden hooks ----
  void InitObject() override;
  void DoResize() override;
  void Paint() override;
  void MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) override;
  void KeyEvent(uint16_t key, uint8_t kind, uint8_t shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool &changed,
                 bool &handled) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool &changed,
               bool &handled) override;
  void MouseMove(TShiftState shift, int x, int y, bool &changed, bool &handled) override;
  void KeyDown(uint16_t &key, TShiftState shift, bool &changed, bool &handled) override;
  /// Inherited, then the z-order column by column, then DoPrepared.
  void Prepare() override;
  /// Inherited, then the timer stops, the end states and the click count clear and the
  /// selection resets.
  TPzAppControlLayerItem *Stop() override;
  void Pause() override;
  void Resume() override;

  // ---- added operations ----
  /// Frees every record and the grid.
  virtual void FreePieces();
  /// Moves one unjoined piece next to one of its neighbours.
  virtual void SolveOnePiece();
  /// 0 solves at once, 1 asks first, other values do nothing.
  virtual void SolveAllPieces(uint8_t confirm);

  /// Replaces the grid with deep copies of the records.
  void LoadPieces(const TPieces &pieces, int columns, int rows);
  /// Replaces the grid with the records, taking over their sprites and shadows instead of
  /// copying them; pieces is left empty.
  void LoadPieces(TPieces &&pieces, int columns, int rows);
  /// Takes the same pieces cut again at another ratio (the grid unchanged): their order
  /// from front to back and whether they are shown stay as they were; cell sizes and ratio
  /// in table pixels of the new cut.
  void TakeRecutPieces(TPieces &&pieces, int cellWidth, int cellHeight, double ratio);

  // ---- settings ----
  TPzCustomJigsawProject *Project = nullptr;
  bool DragMode = true;
  uint8_t Magnet = 6;
  TNotifyEvent OnWin;
  TNotifyEvent OnLoose;
  uint8_t EdgeShade = 0;
  uint8_t NoRotation = 0;
  int32_t CellWidth = 0; ///< table pixels
  int32_t CellHeight = 0;
  /// Table pixels to a logical pixel the pieces were cut at (the screen's pixel ratio
  /// then); saved games turn the pieces' places back to logical pixels by it.
  double TableRatio = 1;
  uint8_t RotationStep = 10;
  uint8_t SolveStep = 15;
  /// Seen through a zoom, a pan or a pixel ratio, the frame of the pieces lying still is
  /// kept and shown again while they do not change when there are at least this many (the
  /// huge puzzles: it costs two copies of the board's area in memory).
  uint32_t KeepFrameFrom = 2500;
  /// Zoomed out on a table of at least this many still pieces, they are drawn onto an
  /// image of the table, mended where they change, and each frame shows that image.
  uint32_t TableImageFrom = 2500;
  /// The last frame showed the kept frame of the still pieces instead of drawing them.
  bool LastFrameKept() const { return FLastFrameKept; }
  /// The last frame showed the kept frame with the parts where still pieces changed
  /// drawn again.
  bool LastFramePatched() const { return FLastFramePatched; }

  // ---- state and queries ----
  TPieces &Pieces() { return FPieces; }
  const TPieces &Pieces() const { return FPieces; }
  TPiece &Piece(int col, int row) { return FPieces[size_t(row)][size_t(col)]; }
  int32_t Columns() const { return FColumns; }
  int32_t Rows() const { return FRows; }
  int32_t PieceCount() const { return FColumns * FRows; }
  const std::vector<TZPos> &ZOrder() const { return FZOrder; }
  int GroupCount() const;
  int MarkedCount() const;
  int RotatingCount() const;
  int AutoMovingCount() const;
  bool Busy() const { return RotatingCount() > 0 || AutoMovingCount() > 0; }
  /// Whether "solve all" can start now: a running board, nothing moving, not yet ended.
  bool CanSolveAll() const { return State() == kLayerRunning && !Busy() && !FWon && !FLost; }
  bool Won() const { return FWon != 0; }
  bool Lost() const { return FLost != 0; }
  int32_t LastCol() const { return FLastCol; }
  int32_t LastRow() const { return FLastRow; }
  TRect RubberBand() const { return FBand; }
  uint8_t ClickCount() const { return FClickCount; }

  // ---- piece logic ----
  void BringToFront(int col, int row);
  /// Top-left of the piece's home rectangle in the assembled picture turned by its rotation.
  TPoint RotatedHomeTopLeft(const TPiece &piece) const;
  /// The first same-rotation neighbour, neither moving nor held, that wants the piece
  /// within Magnet pixels on the screen (SnapDistance on the table): both become joined
  /// and target answers the exact place.
  bool FindSnap(TPiece &piece, TPoint &target);
  bool IsConnected(const TPiece &a, const TPiece &b) const;
  void PickGroup(TPiece &piece);
  void MarkGroup(TPiece &piece);
  void ClearFlags();
  void ResetSelection();
  /// Snaps the held group; answers how many pieces snapped at this level.
  int SnapGroup();
  void Normalize();
  void BringGroupBack(TPiece &piece);
  void Clamp(TPiece &piece);
  void Drop();
  /// Tests whether all pieces form one group; raises the win once.
  void CheckWin();
  /// One step of the rotation animation.
  void RotationStepTick(bool final);
  /// One step of the automatic moves.
  void AutoMoveStep();
  /// Moves a piece of an automatic move one step toward its target; true when it is there.
  bool StepTowardTarget(TPiece &piece) const;
  /// The piece hit at (x, y), or null.
  TPiece *PieceAt(int x, int y);

  // ---- finding pieces ----
  /// Lays every loose border piece in a band along the board's edges and moves the other
  /// loose pieces out of that band. Only while the board runs idle with nothing held.
  void GatherEdgePieces();
  /// Lays every loose piece apart over the area the groups and KeepClear leave free.
  void SpreadPieces();
  /// Whether the two helpers can start now: running, nothing moving or held, not ended.
  bool CanArrange() const;
  /// Joined to none of its grid neighbours.
  bool IsLoose(const TPiece &piece) const;
  /// Carries each piece to its place with automatic moves that neither snap nor join.
  void MovePieces(std::span<const std::pair<TPiece *, TPoint>> moves);
  /// One step of those moves.
  void ArrangeStep();
  /// Parts of the board (its own coordinates) the helpers leave free; asked at each use.
  std::function<std::vector<TRect>()> KeepClear;

  // ---- undo and redo of the player's moves ----
  /// A move can be taken back now: a running board with nothing held, turning or moving
  /// by itself, not yet ended, and a move done since the start, a load or a solve.
  bool CanUndo() const { return ReadyForHistory() && FHistory.CanUndo(); }
  bool CanRedo() const { return ReadyForHistory() && FHistory.CanRedo(); }
  /// Puts the pieces of the last move back where it found them, at once; false when
  /// there is nothing to take back now.
  bool Undo();
  /// Does the last move taken back again; false when there is none.
  bool Redo();
  /// Forgets every move: solving help is not taken back, nor anything before it.
  void ClearHistory();
  const TPzMoveHistory &History() const { return FHistory; }

  // ---- the view: pixel ratio, zoom and pan ----
  /// How the table of pieces is shown in the board's area.
  TPzBoardView &View() { return FView; }
  const TPzBoardView &View() const { return FView; }
  /// Gives the view the board's size and the graphic engine's pixel ratio.
  void SyncView();
  /// Zooms by factor about the point (x, y) of the board (logical pixels); a held group
  /// stays under the pointer.
  void ZoomAt(double factor, int x, int y);
  /// One step in or out about the pointer when it is over the board, else about the
  /// board's middle.
  void ZoomIn();
  void ZoomOut();
  /// Shows the whole table.
  void ShowWholeTable();
  /// Moves the view by logical pixels (the table follows: positive dx shows more of its
  /// left side).
  void PanView(int dx, int dy);
  /// The view shows only a part of the table, so it can pan.
  bool CanPan() const;
  /// The smaller copies of the sprites drawn when zoomed out.
  const TPzTableImage &TableImage() const { return FTableImage; }
  const TPzPieceLevels &Levels() const { return FLevels; }
  /// The snap distance in table pixels: Magnet pixels on the screen.
  int SnapDistance() const { return FView.LogicalToTableDistance(Magnet); }

protected:
  template <class TSource> void TakePieces(TSource &pieces, int columns, int rows);
  void Notify(int32_t wParam, int32_t lParam);
  /// The members of the piece's group in the order a walk from it meets them, each with
  /// flag (InGroup or Marked) set; pieces with it set already end the walk there, and
  /// hidden ones too for Marked.
  void CollectGroup(TPiece &piece, uint8_t TPiece::*flag, std::vector<TPiece *> &into);
  /// BringToFront on each piece in turn, in one pass over the z-order.
  void BringAllToFront(const std::vector<TPiece *> &pieces);
  void ShowPopup(int x, int y);
  void StartRotation(TPiece &piece, int mx, int my);
  void FinishRotation(TPiece &piece);
  /// Draws a turning piece at its angle, shifted by the board's screen offset.
  void DrawTurning(TBitmap32 &buffer, const TPiece &piece, int offX, int offY);
  /// The frame when the view is not the identity: everything placed through the view,
  /// pieces zoomed out drawn from their smaller copies, and nothing outside the board.
  void PaintViewed(TBitmap32 &buffer);
  /// Blends the piece as the view shows it (the board's top-left at device point (ox, oy),
  /// the copy of level drawn), when it lies in seen, the part of the table in view.
  void DrawViewed(TBitmap32 &buffer, TPiece &piece, const TRect &seen, double ox, double oy, int level,
                  uint8_t masterAlpha);
  /// A hash of what places the pieces lying still (the first two draw lists) on the
  /// screen: the pieces loaded, the view, the area, the level of their copies.
  uint64_t StillKey(const TRect &area, int level) const;
  /// The places of the pieces in the first two draw lists, into FStillNow, and the
  /// pieces into FStillPieces.
  void StillPlaces();
  /// The largest side of any piece (the margin of the table's image).
  int MaxPieceSide();
  /// The device rectangles (FPatches) that show the changed table rectangles inside
  /// area; false when they cover too much of it to be worth mending.
  bool PatchRects(const std::vector<TRect> &changed, const TRect &area, double ox, double oy);
  /// Draws the pieces of the first two draw lists: lying still, and marked at half opacity.
  void DrawStill(TBitmap32 &buffer, const TRect &area, const TRect &seen, double ox, double oy, int level);
  /// Draws each of the items (back to front) with draw, a band of the area's rows at a
  /// time; rows(item) answers the first and the end device row of its drawing.
  template <class TItem, class TRows, class TDraw>
  void DrawBanded(TBitmap32 &buffer, const TRect &area, const std::vector<TItem> &items, TRows rows, TDraw draw);
  /// Where and from what the piece is drawn as the view shows it (the board's top-left at
  /// device point (ox, oy), the copy of level); false when it does not lie in seen, the
  /// part of the table in view, or has nothing to draw.
  bool Viewed(TPiece &piece, const TRect &seen, double ox, double oy, int level, uint8_t masterAlpha,
              TViewedSprite &out);
  /// Blends a piece found by Viewed at scale device pixels to one of its image.
  void DrawSprite(TBitmap32 &buffer, const TViewedSprite &sprite, double scale);
  /// Zoom, pan and the pointer's place: wheel, pinch, the middle button, Space with the
  /// left button; true when the event was taken for the view.
  bool ViewMouse(TPoint point, uint8_t kind, uint8_t button, uint8_t shift);
  /// The board's own handling of a mouse event the view did not take.
  void HandleMouse(TPoint point, uint8_t kind, uint8_t button, uint8_t shift);
  /// Logical pixels the view moves a tick while a group or the rubber band is dragged near
  /// or past the board's edge; (0, 0) when not.
  TPoint EdgePanStep() const;
  /// Starts or stops moving the view along with a drag at the edge.
  void FollowEdge();
  void EdgeTick();
  /// The zoom and fit keys; true when the key was one of them.
  bool ViewKey(uint16_t key, TShiftState shift);
  /// After the view changed: a held group and a rubber band follow the pointer.
  void ViewChanged();
  /// A rectangle of the board (logical pixels) on the table.
  TRect LogicalRectToTable(const TRect &r) const;
  /// KeepClear's rectangles on the table.
  std::vector<TRect> KeepClearOnTable() const;
  TPzThreadTimer &Timer();
  /// Shift bits of the input codes in the host set.
  static TShiftState HostShift(uint8_t shift);
  /// A move of the player starts: the pieces as it finds them are kept (once per move).
  void BeginMove();
  /// The move ends when nothing is held, turning or moving by itself any more: what it
  /// changed becomes a step of the history.
  void CommitMove();
  /// Nothing held, turning or moving by itself.
  bool Settled() const;
  bool ReadyForHistory() const;

  TPieces FPieces;
  int32_t FColumns = 0;
  int32_t FRows = 0;
  /// The sprite a turning piece turns from, and the canvas it is turned on.
  TBitmap32 FRotWork;
  TBitmap32 FRotCanvas;
  TAffineTransformation FTransform;
  int32_t FLastCol = -1;
  int32_t FLastRow = -1;
  TPoint FAnchor{0, 0};
  uint8_t FWon = 0;
  uint8_t FLost = 0;
  TRect FBand{-1, -1, -1, -1};
  std::vector<TZPos> FZOrder;
  std::unique_ptr<TPzThreadTimer> FTimer;
  /// Moves the view while a drag stays at its edge.
  std::unique_ptr<TPzThreadTimer> FEdgeTimer;
  uint8_t FClickCount = 0;
  /// Members of the group last brought back onto the board.
  std::vector<TPiece *> FGroupScratch;
  /// The z-order being put together by BringAllToFront.
  std::vector<TZPos> FZScratch;
  TPzMoveHistory FHistory;
  /// The pieces as the move under way found them; empty between moves.
  TPzBoardSnapshot FMoveStart;
  TPzBoardView FView;
  TPzPieceLevels FLevels;
  TPzScaledDraw FScaled;
  /// The pieces of a frame's passes, the still ones as drawn, and their bands, kept from
  /// frame to frame.
  std::array<std::vector<TPiece *>, 4> FDrawLists;
  std::vector<TViewedSprite> FViewed;
  std::vector<uint32_t> FBandStarts, FBandFill, FBandItems;
  /// The frame of the pieces lying still, shown again while they and what lies under
  /// them stay as they are (a group dragged over a huge puzzle).
  TPzKeptFrame FKept;
  /// The still pieces of the kept frame, the places of those of a new frame and the
  /// device rectangles where the kept frame is mended.
  TPzStillChanges FStill;
  std::vector<TStillPlace> FStillNow;
  std::vector<const TPiece *> FStillPieces;
  TPzTableImage FTableImage;
  int FMaxPieceSide = 0;
  std::vector<TRect> FPatches;
  /// Counts the loads of pieces, so that a kept frame knows its pieces.
  uint64_t FPiecesLoaded = 0;
  /// StillKey of the last frame that drew still pieces with a kept frame.
  uint64_t FLastStillKey = 0;
  bool FLastFrameKept = false;
  bool FLastFramePatched = false;
  /// The last place of the pointer on the board (logical) and whether it is over it.
  TPoint FPointer{0, 0};
  bool FPointerOver = false;
  /// The view follows the pointer (middle button, or Space and the left button).
  bool FPanning = false;
  TPoint FPanFrom{0, 0};
  bool FSpaceHeld = false;
};

/// The board as the jigsaw application uses it.
class TPzJigsawBoard : public TPzCustomJigsawBoard {
public:
  using TPzCustomJigsawBoard::TPzCustomJigsawBoard;
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};
