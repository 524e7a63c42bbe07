// Reading any bytes as the per-user configuration file: nothing may come out of Load, and
// what was read is saved and read back with the same values.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "uPzConfig.h"

namespace {
std::string gFolder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char pattern[] = "/tmp/pwfuzzconfig.XXXXXX";
  gFolder = ::mkdtemp(pattern);
  ::setenv("XDG_CONFIG_HOME", gFolder.c_str(), 1);
  std::filesystem::create_directories(gFolder + "/in");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    std::ofstream out(TPzCustomConfig::StoreFileName("in"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
  }
  std::filesystem::remove_all(gFolder + "/out");
  TPzCustomConfig config;
  config.Load("in");
  config.Save("out");
  TPzCustomConfig back;
  back.Load("out");
  for (int i = 0; i < config.Items().Count(); ++i) {
    const auto *item = static_cast<const TPzConfigItem *>(config.Items().Items(i));
    const TPzConfigItem *last = config.FindItem(item->Name);
    const TPzConfigItem *read = back.FindItem(item->Name);
    if (!read || read->Value != last->Value || read->Type != last->Type)
      std::abort(); // a value read must survive a save
  }
  return 0;
}
