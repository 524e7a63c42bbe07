// Finding the appended project and extra pictures of an executable from any bytes, then
// reading and merging what was found.
#include "uAppendedData.h"
#include "uExtJigsawImages.h"
#include "uJigsawProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TMemoryStream file(std::vector<uint8_t>(data, data + size));
  TMemoryStream projectBlock, extraBlock;
  uint32_t extraSize = 0;
  bool found = false;
  try {
    ReadExtraImageBlock(file, extraBlock, extraSize);
    found = ReadProjectBlock(file, projectBlock, extraSize);
  } catch (const EReadError &) {
    return 0;
  }
  if (!found)
    return 0;
  TJigsawProject2 project(nullptr);
  try {
    project.LoadFromStream(&projectBlock);
    TExtJigsawImages images;
    extraBlock.SetPosition(0);
    if (extraBlock.Size() > 0)
      images.LoadFromBlock(extraBlock);
    project.Assign(images);
  } catch (const Exception &) {
    // Stream, format, script and picture errors are the outcomes bad data may have.
  }
  return 0;
}
