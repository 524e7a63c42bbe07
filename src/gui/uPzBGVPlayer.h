#pragma once

// Renders a vector-bitmap animation into a TBitmap32.

#include <array>
#include <cstdint>
#include <memory>

#include "uPzClasses.h"

class TBitmap32;
class TPzCustomBGVClass;
class TPzBGVShape;

class TPzCustomBGVPlayer : public TPersistent {
public:
  explicit TPzCustomBGVPlayer(TBitmap32 *target = nullptr);
  ~TPzCustomBGVPlayer() override;
  TPzCustomBGVPlayer(const TPzCustomBGVPlayer &) = delete;
  TPzCustomBGVPlayer &operator=(const TPzCustomBGVPlayer &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TPzCustomBGVClass *BGVClass() const { return FBGVClass; }
  /// Plays c; c's OnChange then plays again (until this player is gone).
  void SetClass(TPzCustomBGVClass *c);
  TBitmap32 *Target() const { return FTarget; }
  void SetTarget(TBitmap32 *target) { FTarget = target; }
  /// Object ID placed at each depth; -1 for none.
  const std::array<int32_t, 256> &DepthTable() const { return FDepthTable; }

  /// Draws the shapes placed in the depth table, lowest depth first.
  virtual void RenderFrame();
  /// Sizes and clears the target, then walks the items: place objects fill the depth
  /// table, show frames render it. Without a class the target becomes 0 x 0.
  virtual void Play();
  virtual void Stop() {}

private:
  void DrawShape(const TPzBGVShape &shape);

  TPzCustomBGVClass *FBGVClass = nullptr;
  TBitmap32 *FTarget = nullptr;
  std::array<int32_t, 256> FDepthTable;
  /// Lets a class's OnChange find out that this player is gone.
  std::shared_ptr<TPzCustomBGVPlayer *> FSelf;
};

class TPzBGVPlayer : public TPzCustomBGVPlayer {
public:
  using TPzCustomBGVPlayer::TPzCustomBGVPlayer;
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};
