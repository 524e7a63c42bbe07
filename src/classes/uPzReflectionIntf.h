#pragma once

// Interfaces the reflection looks for on the objects it writes and reads.

class TStream;
class TPersistent;

namespace pugi {
class xml_node;
}

/// An object that stores itself as bytes ({B030DDF3-2869-4700-B8B9-34615C1E66A5}); the
/// reflection keeps those bytes, compressed, in a "Data" element.
class IPzStreamPersist {
public:
  virtual ~IPzStreamPersist() = default;
  virtual void SaveToStream(TStream &stream) = 0;
  virtual void LoadFromStream(TStream &stream) = 0;
};

/// Asked before the reflection writes a nested object of the implementing object
/// ({D030DDF3-2869-4700-B8B9-34615C1E66A6}); clearing recurse takes the writing over.
class IPzReflectionWriteHook {
public:
  virtual ~IPzReflectionWriteHook() = default;
  virtual void BeforeWriteObject(TPersistent &object, pugi::xml_node &element, bool &recurse) = 0;
};

/// Asked before the reflection reads a nested object of the implementing object
/// ({C030DDF3-2869-4700-B8B9-34615C1E66A6}); clearing recurse takes the reading over.
class IPzReflectionReadHook {
public:
  virtual ~IPzReflectionReadHook() = default;
  virtual void BeforeReadObject(TPersistent &object, pugi::xml_node &element, bool &recurse) = 0;
};
