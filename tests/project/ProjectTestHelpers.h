#pragma once

// Small projects, picture files, template libraries and hand-made project streams for
// the project tests.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/pieces/JigsawFixtures.h"
#include "uJigsawProject.h"
#include "uJigsawProjectTags.h"
#include "uProjectRecordIO.h"
#include "uPzJpegCodec.h"
#include "uPzZLib.h"

namespace project_test {

using Bytes = std::vector<uint8_t>;

/// A folder under the temporary folder, removed with the object.
class TTempDir {
public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pwproject.XXXXXX").string();
    FPath = ::mkdtemp(pattern.data());
  }
  ~TTempDir() { std::filesystem::remove_all(FPath); }
  std::string File(const std::string &name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

/// A library with seven cell sizes, each with one horizontal and one vertical template,
/// that fits a 240 x 240 picture at every level.
inline TPzJigsawPieceCollection TestLibrary() {
  TPzJigsawPieceCollection library;
  library.Presets = {{48, 48}, {40, 40}, {30, 30}, {20, 20}, {16, 16}, {20, 16}, {12, 12}};
  for (int i = 0; i < 7; ++i) {
    library.TemplateList().push_back(jigsaw_test::KeepTemplate(10 + i, 8, false, i));
    library.TemplateList().push_back(jigsaw_test::KeepTemplate(8, 10 + i, true, i));
  }
  return library;
}

inline Bytes TemplateBlockOf(const TPzJigsawPieceCollection &collection) {
  TMemoryStream block;
  collection.SaveToStream(block);
  return block.Bytes();
}

inline Bytes TestJpeg(int width = 240, int height = 240) {
  return SaveJpeg(jigsaw_test::RampPicture(width, height), 80);
}

/// A project whose writer reads the test library from dir.
inline void UseLibrary(TJigsawProject2 &project, const TTempDir &dir) {
  const std::string path = dir.File(kTemplateLibraryName);
  if (!std::filesystem::exists(path))
    TestLibrary().SaveToFile(path);
  project.TemplateLibraryFile = path;
}

inline void SetData(TDataRec &rec, const Bytes &bytes) {
  rec.Data.Bytes() = bytes;
  rec.Data.SetPosition(0);
}

/// Writes records of a body by hand.
class TBodyBuilder {
public:
  TBodyBuilder() { W.Bytes(kBodyHeader); }
  TRecordWriter &Writer() { return W; }
  /// A record whose L is the payload's length.
  TBodyBuilder &Record(uint16_t tag, const Bytes &payload) {
    W.Header(tag, uint32_t(payload.size()));
    W.Bytes(payload);
    return *this;
  }
  /// A record with a given L and payload.
  TBodyBuilder &Raw(uint16_t tag, uint32_t length, const Bytes &payload) {
    W.Header(tag, length);
    W.Bytes(payload);
    return *this;
  }
  Bytes Body(bool withEnd = true) {
    if (withEnd)
      W.Header(ProjectTag::End, 0);
    return S.Bytes();
  }
  /// The compressed body, behind a preview block of only the end record when asked.
  Bytes Stream(bool withPreview = true) {
    const Bytes body = Body();
    const Bytes packed = CompressBuffer(body.data(), body.size());
    Bytes out;
    if (withPreview)
      out = {0xAD, 0xDE, 0, 0, 6, 0, 0, 0, 0xB9, 0x1E, 0, 0, 0, 0};
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
  }

private:
  TMemoryStream S;
  TRecordWriter W{S};
};

/// Little-endian fields for hand-made payloads.
class TPayload {
public:
  TPayload &U8(uint8_t v) { return Put(&v, 1); }
  TPayload &U16(uint16_t v) { W.U16(v); return *this; }
  TPayload &U32(uint32_t v) { W.U32(v); return *this; }
  TPayload &Str(const std::string &s) { W.String(s); return *this; }
  TPayload &Raw(const Bytes &b) { W.Bytes(b); return *this; }
  operator Bytes() const { return S.Bytes(); }

private:
  TPayload &Put(const void *p, int64_t n) {
    S.WriteBuffer(p, n);
    return *this;
  }
  TMemoryStream S;
  TRecordWriter W{S};
};

inline void Load(TJigsawProject2 &project, const Bytes &bytes) {
  TMemoryStream s(bytes);
  project.LoadFromStream(&s);
}

inline Bytes Save(TJigsawProject2 &project) {
  TMemoryStream s;
  project.SaveToStream(s);
  return s.Bytes();
}

} // namespace project_test
