// Reading a project stream from any bytes; a project that reads writes a stream that
// reads again. The first byte chooses the input's form: even, the rest is a project
// stream; odd, the rest is an uncompressed body, compressed here so that mutations reach
// the record readers past the zlib check.
#include <cstdlib>
#include <filesystem>

#include "uJigsawProject.h"
#include "uPzPieceworks.h"
#include "uPzTemplateSubset.h"
#include "uJigsawProjectTags.h"
#include "uSprCreator2.h"
#include "uPzZLib.h"

namespace {

/// A small template library in the temporary folder, written once.
const std::string &LibraryFile() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "fuzz_project_stream.pzkt").string();
    TPzJigsawPieceCollection library;
    library.Presets = {{48, 48}, {30, 30}, {20, 20}, {12, 12}};
    for (uint8_t i = 0; i < 4; ++i)
      for (bool vertical : {false, true}) {
        TPzPieceTemplate t;
        t.Width = t.Height = 8;
        t.Vertical = vertical;
        t.PresetNo = i;
        t.Codes[0] = t.Codes[1] = {8, 0};
        library.TemplateList().push_back(t);
      }
    library.SaveToFile(file);
    return file;
  }();
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  std::vector<uint8_t> bytes;
  if (data[0] & 1) {
    bytes = CompressBuffer(data + 1, size - 1);
  } else {
    bytes.assign(data + 1, data + size);
  }
  TMemoryStream in(std::move(bytes));
  TJigsawProject2 project(nullptr);
  try {
    project.LoadFromStream(&in);
  } catch (const EReadError &) {
    return 0;
  } catch (const EInvalidGraphic &) {
    return 0; // a banner picture that does not decode
  } catch (const EScriptItemErr &) {
    return 0;
  } catch (const EScriptParamErr &) {
    return 0;
  } catch (const EActionItemErr &) {
    return 0;
  } catch (const Exception &e) {
    if (e.Message() != sInvalidProjectFormat)
      std::abort();
    return 0;
  }
  project.TemplateLibraryFile = LibraryFile();
  TMemoryStream out;
  try {
    project.SaveToStream(out);
  } catch (const EInvalidGraphic &) {
    return 0; // pictures that do not decode cannot be written
  } catch (const EPieceGeneratorError &) {
    return 0;
  }
  TJigsawProject2 again(nullptr);
  again.LoadFromStream(&out); // anything written reads back
  if (again.Pictures.size() > project.Pictures.size())
    std::abort();
  return 0;
}
