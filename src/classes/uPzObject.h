#pragma once

#include "uPzClasses.h"

/// A persistent object that the reflection can create by class name (its class info
/// carries the virtual constructor).
class TPzObject : public TPersistent {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};
