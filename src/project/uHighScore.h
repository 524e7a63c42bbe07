#pragma once

// The best times of the four difficulty categories, kept in a file "HGSC" + sections.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TStream;

/// One entry of a high-score table.
struct THighScoreData {
  std::string Name;
  int32_t Time = -1; ///< seconds; -1 for no entry
  uint8_t Level = 0; ///< category code
};

/// Category codes: 0 Easy, 1 Normal, 2 Hard, 3 Very Easy.
inline constexpr int kHighScoreCategories = 4;
/// The name shown for a category code; "" for others.
const char *HighScoreCategoryName(int code);

/// The file name a project gives when it names none.
inline constexpr char kDefaultHighScoreFile[] = "JigsawHighScore.dat";

/// The project's file name when it is a plain name inside the documents folder; a name
/// with a path separator, or "." or "..", would reach outside it and gives the default
/// name instead. An empty name (no file) stays empty.
std::string HighScoreFileName(const std::string &projectName);

/// Four tables ordered by ascending time.
class THighScore {
public:
  /// Inserts before the first entry with a greater time, so equal times keep their order.
  void AddEntry(const THighScoreData &entry);
  void ClearCategory(int code);
  /// The entry, or an empty one (Time -1) outside the table.
  THighScoreData GetEntry(int code, int index) const;
  /// Whether time enters the top ten of the category, and at which rank.
  bool Qualifies(int32_t time, int code, int &rank) const;
  const std::vector<THighScoreData> &Table(int code) const { return FTables.at(size_t(code)); }
  bool Modified() const { return FModified; }

  /// Replaces the tables of the sections found; a stream without "HGSC" changes nothing
  /// and answers false. An entry takes the category of its section, whatever its own Level
  /// byte says. Raises EReadError for a short stream; the tables read before stay and the
  /// table of the section cut short keeps what it held.
  bool LoadFromStream(TStream &stream);
  void SaveToStream(TStream &stream) const;
  bool LoadFromFile(const std::string &fileName);
  /// Writes a temporary file and renames it over fileName.
  void SaveToFile(const std::string &fileName) const;

private:
  std::array<std::vector<THighScoreData>, kHighScoreCategories> FTables;
  bool FModified = false;
};
