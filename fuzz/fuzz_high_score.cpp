// Reading any bytes as a high-score file: only the stream read error may come out, and a
// file that reads is written and read back to the same tables.
#include <cstdlib>

#include "uHighScore.h"
#include "uPzStreams.h"

namespace {
bool SameTables(const THighScore &a, const THighScore &b) {
  for (int code = 0; code < kHighScoreCategories; ++code) {
    if (a.Table(code).size() != b.Table(code).size())
      return false;
    for (size_t i = 0; i < a.Table(code).size(); ++i) {
      const THighScoreData &x = a.Table(code)[i], &y = b.Table(code)[i];
      if (x.Name != y.Name || x.Time != y.Time || x.Level != y.Level || x.Level != code)
        return false;
    }
  }
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TMemoryStream file(std::vector<uint8_t>(data, data + size));
  THighScore scores;
  scores.AddEntry({"kept", 5, 2});
  try {
    if (!scores.LoadFromStream(file))
      return 0;
  } catch (const EReadError &) {
    return 0;
  }
  int rank = 0;
  for (int code = 0; code < kHighScoreCategories; ++code) {
    // Qualifying ranks lie in the top ten.
    if (scores.Qualifies(scores.GetEntry(code, 0).Time, code, rank) && (rank < 0 || rank > 9))
      std::abort();
  }
  TMemoryStream saved;
  scores.SaveToStream(saved);
  saved.SetPosition(0);
  THighScore back;
  if (!back.LoadFromStream(saved) || !SameTables(scores, back))
    std::abort();
  return 0;
}
