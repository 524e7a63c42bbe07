#pragma once

#include <cstdint>

#include "uPzBGVBaseItem.h"

/// Type 1: renders the objects placed so far.
class TPzBGVShowFrame : public TPzBGVBaseItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  int32_t GetTypeID() const override { return 1; }
};

/// Type 3: puts the shape SourceObjectID at a depth (0 drawn first, 255 last).
class TPzBGVPlaceObject : public TPzBGVBaseItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  int32_t GetTypeID() const override { return 3; }

  uint8_t Depth() const { return FDepth; }
  void SetDepth(uint8_t depth) { FDepth = depth; }
  int32_t SourceObjectID() const { return FSourceObjectID; }
  void SetSourceObjectID(int32_t id) { FSourceObjectID = id; }

private:
  uint8_t FDepth = 0;
  int32_t FSourceObjectID = 0;
};

extern const bool GBGVCommonItemsRegistered;
