// Reading an extra-image block from any bytes and merging its pictures into a project.
#include <cstdlib>

#include "uExtJigsawImages.h"
#include "uJigsawProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TMemoryStream block(std::vector<uint8_t>(data, data + size));
  TExtJigsawImages images;
  try {
    images.LoadFromBlock(block);
  } catch (const EReadError &) {
  }
  TJigsawProject2 project(nullptr);
  try {
    project.Assign(images);
  } catch (const EExecDataError &) {
    return 0; // every picture ID of a kind taken
  }
  if (project.Pictures.size() > size_t(images.Count()))
    std::abort();
  return 0;
}
