#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "uPzClasses.h"

class TStream;

/// An ordered list of 8-bit text lines.
class TStringList : public TPersistent {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  int Count() const { return int(FLines.size()); }
  /// Raises EListError for an index out of range.
  const std::string &Strings(int index) const;
  void SetStrings(int index, const std::string &line);
  int Add(const std::string &line);
  void Delete(int index);
  void Clear() { FLines.clear(); }
  const std::vector<std::string> &Lines() const { return FLines; }

  /// Every line followed by CR LF.
  std::string Text() const;
  /// Splits at CR LF, CR or LF; a final line break adds no empty line.
  void SetText(std::string_view text);

  /// Writes Text at the stream's position.
  void SaveToStream(TStream &stream) const;
  /// Replaces the lines with the text from the stream's position to its end.
  void LoadFromStream(TStream &stream);

  void Assign(const TPersistent &source) override;
  void AssignTo(TPersistent &dest) const override;

private:
  std::vector<std::string> FLines;
};
