/*
 * Loads the two kinds of input the commands share, pictures and the template library, and rewords
 * failures so that the message names the file. The library comes from the given file or from a
 * search: first the folder of this tool, then the folder of the jigsaw program on PATH. Both
 * loaders also reject input that decodes but holds nothing.
 */
#include "ToolFiles.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ToolCommand.h"
#include "uPzBitmap32.h"
#include "uPzPictureFormat.h"
#include "uPzPieceworks.h"
#include "uPzStreams.h"

namespace {

// stat follows symbolic links, so a link to a regular file counts.
bool IsFile(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// The folder of the jigsaw program on PATH, with a trailing slash, or "".
std::string JigsawFolder() {
  const char *path = std::getenv("PATH");
  if (!path)
    return {};
  std::string list = path;
  size_t start = 0;
  // The last entry has no colon, so its end is the list length. "/usr/bin:/bin" gives 0 to 8, then
  // 9 to 13, and start 14 ends the loop.
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    std::string dir = list.substr(start, end - start);
    if (!dir.empty()) {
      const std::string exe = dir + "/jigsaw";
      if (IsFile(exe) && access(exe.c_str(), X_OK) == 0) {
        // Resolving links finds the real program folder, where the library lies, when PATH holds
        // only a link. The returned buffer must be freed.
        if (char *real = realpath(exe.c_str(), nullptr)) {
          std::string r = real;
          std::free(real);
          return r.substr(0, r.rfind('/') + 1);
        }
        return dir + "/";
      }
    }
    start = end + 1;
  }
  return {};
}

} // namespace

TBitmap32 LoadPictureFile(const std::string &fileName) {
  std::vector<uint8_t> bytes;
  try {
    // Reading and decoding are caught separately so the message tells which failed.
    bytes = ReadFileBytes(fileName);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot read " + fileName + ": " + e.what());
  }
  TBitmap32 picture;
  try {
    LoadPicture(bytes, picture);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot decode " + fileName + ": " + e.what());
  }
  if (picture.Empty())
    throw std::runtime_error(fileName + " holds an empty picture");
  return picture;
}

std::string LoadTemplateLibrary(TPzJigsawPieceCollection &generator, const std::optional<std::string> &fileName) {
  std::string chosen;
  if (fileName) {
    chosen = *fileName;
  } else {
    // The first folder holding the file wins; a given file name skips the search entirely.
    for (const std::string &dir : {ExecutableFolder(), JigsawFolder()})
      if (!dir.empty() && IsFile(dir + "all.pzkt")) {
        chosen = dir + "all.pzkt";
        break;
      }
    if (chosen.empty())
      throw std::runtime_error("no all.pzkt beside pieceworks or jigsaw; name one with --templates FILE");
  }
  try {
    generator.LoadFromFile(chosen);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot read the template library " + chosen + ": " + e.what());
  }
  if (generator.Presets.empty() || generator.TemplateCount() == 0)
    throw std::runtime_error("the template library " + chosen + " holds no templates");
  return chosen;
}
