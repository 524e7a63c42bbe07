/*
 * Wraps the host's clipboard pointer in a small object; its class info has no factory, as the
 * constructor needs a host.
 */
#include "uPzClipboard.h"

#include "uPzHostServices.h"

const TPzClassInfo &TPzClipboard::StaticClassInfo() {
  static const TPzClassInfo info = [] {
    TPzClassInfo i = PzClassInfo<TPzClipboard, TPersistent>("TPzClipboard");
    i.Create = nullptr;
    return i;
  }();
  return info;
}

TPzClipboard Clipboard() { return TPzClipboard(HostServices().Clipboard); }
