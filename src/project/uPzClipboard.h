#pragma once

#include "uPzClasses.h"

class IClipboard;

/// The desktop clipboard as an assignment source and target; it speaks to the
/// installed host clipboard, and to none when no desktop is there.
class TPzClipboard : public TPersistent {
public:
  explicit TPzClipboard(IClipboard *host) : FHost(host) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  IClipboard *Host() const { return FHost; }

private:
  IClipboard *FHost;
};

/// The clipboard of the installed host services.
TPzClipboard Clipboard();
