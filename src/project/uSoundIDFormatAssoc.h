#pragma once

#include <cstdint>
#include <vector>

class TStream;

/// The format code (0 unknown, 1 WAV, 2 MIDI, 3 WMA, 4 MP3) of each sound of a project.
class TSoundIDFormatAssoc {
public:
  struct TEntry {
    uint32_t SoundID = 0;
    uint8_t Format = 0;
    friend bool operator==(const TEntry &, const TEntry &) = default;
  };

  void Add(uint32_t soundID, uint8_t format) { FItems.push_back({soundID, format}); }
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  const std::vector<TEntry> &Items() const { return FItems; }
  /// The code of the first entry with that ID; 0 when there is none.
  uint8_t FormatOf(uint32_t soundID) const;

  /// Empties the table and reads its entries: u32 tag, u32 n, n bytes; tag 44449 is an
  /// entry (u32 ID, byte format, three fill bytes), 44448 ends, other tags are skipped.
  /// The table also ends with the stream.
  void LoadFromStream(TStream &stream);
  /// Writes every entry and the end entry.
  void SaveToStream(TStream &stream) const;

private:
  std::vector<TEntry> FItems;
};
