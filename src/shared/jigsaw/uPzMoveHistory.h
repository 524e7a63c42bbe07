#pragma once

// The undo history of the board: each step keeps only the pieces a move of the player
// changed (place, quarter turns, joined state, and for the pieces it raised, their place
// in the z-order before), never a copy of the board.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "uPzJigsawTypes.h"

/// What one move did to one piece.
struct TPzPieceMove {
  uint32_t Piece = 0; ///< row x columns + column
  uint32_t FromZ = 0; ///< its z-order index before the move (raised pieces only)
  int32_t FromX = 0;
  int32_t FromY = 0;
  int32_t ToX = 0;
  int32_t ToY = 0;
  uint8_t FromRotation = 0;
  uint8_t ToRotation = 0;
  uint8_t FromJoined = 0;
  uint8_t ToJoined = 0;
};

/// One move of the player. The first Raised pieces are the ones the move brought to the
/// front, in their order from the front; the others only changed in place.
struct TPzMoveStep {
  std::vector<TPzPieceMove> Pieces;
  uint32_t Raised = 0;

  bool Empty() const { return Pieces.empty(); }
  /// The memory the step holds.
  size_t Bytes() const { return sizeof(TPzMoveStep) + Pieces.capacity() * sizeof(TPzPieceMove); }
};

/// The pieces as a move found them: place, turn and joined state of every piece and
/// where each stood in the z-order. Taken when the player picks something up, compared
/// with the board when it is put down.
class TPzBoardSnapshot {
public:
  void Take(const TPieces &pieces, const std::vector<TZPos> &zOrder);
  bool Empty() const { return FStates.empty(); }
  void Clear();
  /// The step from the snapshot to the pieces now; empty when no piece changed its
  /// place, turn or joined state (a piece only raised is no move).
  TPzMoveStep StepTo(const TPieces &pieces, const std::vector<TZPos> &zOrder);

private:
  struct TState {
    int32_t X;
    int32_t Y;
    uint8_t Rotation;
    uint8_t Joined;
  };
  std::vector<TState> FStates;
  /// The z-order index of each piece.
  std::vector<uint32_t> FZIndex;
  std::vector<uint8_t> FRaised;
  std::vector<uint32_t> FChanged;
};

/// Puts the step's pieces back as it found them (undo) or as it left them (redo), with
/// the raised pieces back at their old places in the z-order or at the front again. The
/// z-order keeps every piece once whatever happened to it since the step.
void ApplyMoveStep(const TPzMoveStep &step, bool undo, TPieces &pieces, std::vector<TZPos> &zOrder);

/// The steps of one game, with the place between the steps done and the steps undone.
class TPzMoveHistory {
public:
  /// Above this many bytes the oldest steps are forgotten.
  static constexpr size_t kDefaultMaxBytes = size_t(64) << 20;

  explicit TPzMoveHistory(size_t maxBytes = kDefaultMaxBytes) : FMaxBytes(maxBytes) {}
  /// Adds a step after the last one done; the undone steps are gone.
  void Push(TPzMoveStep step);
  bool CanUndo() const { return FDone > 0; }
  bool CanRedo() const { return FDone < FSteps.size(); }
  /// The step to take back, or null; it counts as undone from now on.
  const TPzMoveStep *Undo();
  /// The step to do again, or null; it counts as done from now on.
  const TPzMoveStep *Redo();
  void Clear();
  size_t UndoCount() const { return FDone; }
  size_t RedoCount() const { return FSteps.size() - FDone; }
  size_t Bytes() const { return FBytes; }

private:
  std::deque<TPzMoveStep> FSteps;
  size_t FDone = 0;
  size_t FBytes = 0;
  size_t FMaxBytes;
};
