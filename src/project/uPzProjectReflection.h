#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "uPzClasses.h"
#include "uPzStringList.h"

class TStream;

/// Maps the published properties of objects to XML elements and back, through nested
/// objects, collections and persistent lists; byte content travels as Base64.
///
/// An element's namespace is the prefix of its name ("ns:Name"). Texts of properties are
/// 8-bit characters stored as ISO-8859-1.
class TPzProjectReflection : public TPersistent {
public:
  TPzProjectReflection();

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  pugi::xml_document &Document() { return FDocument; }
  /// Namespace of nested objects that do not publish "ReflectionNameSpace".
  const std::string &DefaultNameSpace() const { return FDefaultNameSpace; }
  void SetDefaultNameSpace(const std::string &ns) { FDefaultNameSpace = ns; }
  /// Patterns of "Class.Property" (with * and ?) that are not written; at first the one
  /// entry "*.ReflectionName".
  TStringList &Exclusions() { return FExclusions; }
  /// Simple values go to attributes instead of child elements (off).
  bool SimpleValuesAsAttributes() const { return FSimpleValuesAsAttributes; }
  void SetSimpleValuesAsAttributes(bool on) { FSimpleValuesAsAttributes = on; }

  virtual void WriteInteger(std::string_view name, int32_t value, pugi::xml_node element);
  virtual void WriteText(std::string_view name, std::string_view text, pugi::xml_node element);
  virtual void ObjectToXml(TPersistent &object, pugi::xml_node element);
  /// Entries of persistent lists are created only for lists that own their entries.
  /// Raises EReadError for nesting beyond kMaxDepth, the zlib error for damaged
  /// compressed content, EClassNotFound for an unknown class of an empty property and
  /// EPropertyConvertError for an unknown enumeration or set name.
  virtual void XmlToObject(TPersistent &object, pugi::xml_node element);

  /// Parses the XML from the stream's position to its end and reads the root element
  /// into object; the root's name is not checked. Raises EReadError for text that is not
  /// well-formed XML.
  void LoadFromStream(TStream &stream, TPersistent &object);
  /// Writes object as an ISO-8859-1 document whose root is named by its class.
  void SaveToStream(TStream &stream, TPersistent &object);

  /// Deepest nesting of objects that XmlToObject follows.
  static constexpr int kMaxDepth = 64;

private:
  bool Excluded(const TPersistent &object, std::string_view propName) const;
  void WriteProperty(TPersistent &object, const TPzPropInfo &prop, pugi::xml_node element);
  void ReadProperty(TPersistent &object, const TPzPropInfo &prop, pugi::xml_node element);
  void ReadObjectProperty(TPersistent &object, const TPzPropInfo &prop, pugi::xml_node child);
  std::string NameSpaceOf(TPersistent &object) const;

  pugi::xml_document FDocument;
  std::string FDefaultNameSpace;
  TStringList FExclusions;
  bool FSimpleValuesAsAttributes = false;
  int FDepth = 0;
};
