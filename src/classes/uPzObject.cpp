/*
 * Describes TPzObject for the reflection and registers it by name during static initialisation.
 */
#include "uPzObject.h"

namespace {
const bool kRegistered = (RegisterClass(TPzObject::StaticClassInfo()), true);
}

const TPzClassInfo &TPzObject::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzObject, TPersistent>("TPzObject");
  return info;
}
