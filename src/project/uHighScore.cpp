/*
 * Keeps one table of best times for each difficulty category and turns the tables into a tagged
 * binary stream and back. The stream is four magic bytes, a section per non-empty category tagged
 * 4321 plus its code, and the end tag 4320. The file methods pass through a memory image, so the
 * stream methods hold the whole format. Adding or clearing marks the tables modified, and a
 * completed load unmarks them.
 */
#include "uHighScore.h"

#include <cstring>

#include "uProjectRecordIO.h"

namespace {
constexpr char kMagic[4] = {'H', 'G', 'S', 'C'};
constexpr uint16_t kEndTag = 4320;
constexpr uint16_t kFirstSection = 4321;
/// Name length, time and level: the least an entry takes.
constexpr uint64_t kMinEntry = 9;
} // namespace

const char *HighScoreCategoryName(int code) {
  static const char *const names[] = {"Easy", "Normal", "Hard", "Very Easy"};
  return code >= 0 && code < kHighScoreCategories ? names[code] : "";
}

std::string HighScoreFileName(const std::string &projectName) {
  // An embedded NUL is refused too, since a file call that takes a C string would stop there and
  // use another name.
  const bool reachesOut = projectName == "." || projectName == ".." ||
                          projectName.find('/') != std::string::npos ||
                          projectName.find('\0') != std::string::npos;
  return reachesOut ? kDefaultHighScoreFile : projectName;
}

void THighScore::AddEntry(const THighScoreData &entry) {
  std::vector<THighScoreData> &table = FTables.at(entry.Level);
  auto it = table.begin();
  // An entry with Time -1 ends the walk as well, so a real time goes before it. With 30, 45 and 60
  // in the table, a new 45 lands at index 2.
  while (it != table.end() && it->Time <= entry.Time && it->Time != -1)
    ++it;
  table.insert(it, entry);
  FModified = true;
}

void THighScore::ClearCategory(int code) {
  FTables.at(size_t(code)).clear();
  FModified = true;
}

// A bad index gives the empty entry, but a bad code throws std::out_of_range; a negative one
// becomes a huge size_t and throws as well.
THighScoreData THighScore::GetEntry(int code, int index) const {
  const std::vector<THighScoreData> &table = FTables.at(size_t(code));
  return index >= 0 && index < int(table.size()) ? table[size_t(index)] : THighScoreData{};
}

// Ranks start at 0. GetEntry answers Time -1 past the table's end, so a table with fewer than ten
// entries accepts every time. A tie ranks behind its equals, as in AddEntry, and rank is 10 when
// the answer is false.
bool THighScore::Qualifies(int32_t time, int code, int &rank) const {
  for (rank = 0; rank < 10; ++rank) {
    const THighScoreData e = GetEntry(code, rank);
    if (time < e.Time || e.Time == -1)
      return true;
  }
  return false;
}

bool THighScore::LoadFromStream(TStream &stream) {
  TRecordReader r(stream);
  // The length test comes first, so a stream under four bytes answers false instead of raising.
  if (r.Remaining() < 4 || std::memcmp(r.Chars(4).data(), kMagic, 4) != 0)
    return false;
  for (;;) {
    const uint16_t tag = r.U16();
    if (tag == kEndTag)
      break;
    if (tag < kFirstSection || tag >= kFirstSection + kHighScoreCategories)
      continue; // an unknown tag is passed over as its two bytes
    // The section decides the table; the Level byte of its entries follows it. A section
    // that ends early leaves its table as it was.
    const uint8_t code = uint8_t(tag - kFirstSection);
    r.U32(); // the section's length, not needed
    const uint32_t count = r.U32();
    // Asked for before the reserve, so a damaged count does not lead to a huge allocation. The
    // product is widened because count * 9 can overflow 32 bits.
    r.Need(uint64_t(count) * kMinEntry);
    std::vector<THighScoreData> table;
    table.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      THighScoreData e;
      e.Name = r.String();
      e.Time = r.I32();
      r.U8();
      e.Level = code;
      table.push_back(std::move(e));
    }
    FTables[code] = std::move(table);
  }
  FModified = false;
  return true;
}

void THighScore::SaveToStream(TStream &stream) const {
  TRecordWriter w(stream);
  w.Chars(std::string_view(kMagic, 4));
  for (int code = 0; code < kHighScoreCategories; ++code) {
    const std::vector<THighScoreData> &table = FTables[size_t(code)];
    if (table.empty())
      continue;
    // The length covers the count and the entries: one entry named "Ann" gives 4 + 3 + 9 = 16.
    uint32_t length = 4;
    for (const THighScoreData &e : table)
      length += uint32_t(e.Name.size()) + 9;
    w.U16(uint16_t(kFirstSection + code));
    w.U32(length);
    w.U32(uint32_t(table.size()));
    for (const THighScoreData &e : table) {
      w.String(e.Name);
      w.I32(e.Time);
      w.U8(e.Level);
    }
  }
  w.U16(kEndTag);
}

bool THighScore::LoadFromFile(const std::string &fileName) {
  TMemoryStream image;
  image.LoadFromFile(fileName);
  return LoadFromStream(image);
}

void THighScore::SaveToFile(const std::string &fileName) const {
  TMemoryStream image;
  SaveToStream(image);
  WriteFileBytesSafely(fileName, image.Memory(), image.Bytes().size());
}
