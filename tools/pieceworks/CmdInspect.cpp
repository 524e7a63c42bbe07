// pieceworks inspect: recognises and prints a project, a puzzle executable, a saved game,
// a high-score file or a template block.
#include <cstdio>
#include <cstring>

#include "InspectJson.h"
#include "InspectText.h"
#include "ToolCommand.h"
#include "uAppendedData.h"
#include "uExtJigsawImages.h"
#include "uHighScore.h"
#include "uJigsawProject.h"
#include "uJigsawProjectTags.h"
#include "uLoadSave.h"
#include "uPzTemplateBlock.h"
#include "uPzZLib.h"

namespace {

// Run prints this text to stdout for a help request. The same text is handed to RunToolCommand in
// Main, so a new option has to be described here and added to the TToolArgs list in Run.
const char kUsage[] =
    "usage: pieceworks inspect FILE [--json]\n"
    "\n"
    "Tells what FILE is and prints it: a project stream, a puzzle executable with a\n"
    "project appended (with the project's offset and size and the extra pictures), a\n"
    "saved game (.jsw), a high-score file or a template block (all.pzkt).\n"
    "\n"
    "  --json   print JSON; byte blocks appear as {\"size\", \"sha256\"}\n";

// Reads four bytes, low byte first, so 10 00 00 00 gives 16. The index is not checked: callers
// test the size before calling. Each byte is widened before its shift, so a top byte of 0x80 or
// more does not run into the sign of an int.
uint32_t U32At(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Lets the reader's exceptions through. View turns them into an "error" entry for a puzzle
// executable and passes them on for a bare project stream.
TJson LoadedProject(const std::vector<uint8_t> &bytes) {
  TJigsawProject2 project(nullptr);
  TMemoryStream s(bytes);
  project.LoadFromStream(&s);
  return ProjectJson(project);
}

/// A zlib stream whose first bytes inflate to the project body header.
bool IsBareBody(const std::vector<uint8_t> &bytes) {
  // The two-byte zlib header: the low nibble 8 means deflate, and the pair read high byte first
  // must divide by 31. 78 9C passes, since 0x789C is 30876, or 996 times 31. This cheap test
  // spares most other files the inflating below.
  if (bytes.size() < 2 || (bytes[0] & 0x0F) != 8 || ((bytes[0] << 8) | bytes[1]) % 31 != 0)
    return false;
  TMemoryStream source(bytes);
  TZDecompressionStream z(source);
  uint8_t head[4];
  try {
    // Fewer than four inflated bytes count as no match, and so does a stream zlib rejects.
    return z.Read(head, 4) == 4 && std::memcmp(head, kBodyHeader, 4) == 0;
  } catch (const EZLibError &) {
    return false;
  }
}

bool IsTemplateBlock(const std::vector<uint8_t> &bytes) {
  // The leading length counts the bytes after itself, so a 100-byte file must start with 96.
  if (bytes.size() < 6 || U32At(bytes, 0) != bytes.size() - 4)
    return false;
  TMemoryStream s(bytes);
  TPzPresets presets;
  TPzPieceTemplates templates;
  // The parse is the test and its results are dropped; View parses the block again to print it. An
  // exception other than EReadError leaves this function.
  try {
    ReadTemplateBlock(s, presets, templates);
  } catch (const EReadError &) {
    return false;
  }
  return true;
}

TJson View(const std::string &fileName) {
  TMemoryStream projectBlock, extraBlock;
  TAppendedData found;
  if (ReadAppendedProject(fileName, projectBlock, extraBlock, &found)) {
    TJson j;
    j["format"] = "executable";
    j["ProjectOffset"] = found.ProjectOffset;
    j["ProjectSize"] = found.ProjectSize;
    j["ExtraImageBlock"] = found.ExtraPresent ? TJson(found.ExtraSize) : TJson(nullptr);
    // The trailer is shown even when the blocks it locates are damaged.
    TExtJigsawImages images;
    // The block is rewound before it is read. An empty one skips the loading and prints as an
    // empty picture set.
    extraBlock.SetPosition(0);
    try {
      if (extraBlock.Size() > 0)
        images.LoadFromBlock(extraBlock);
      j["ExtraImages"] = ExtraImagesJson(images);
    } catch (const std::exception &e) {
      j["ExtraImages"] = {{"error", e.what()}};
    }
    // Caught apart from the extra pictures, so damage to one block still leaves the other printed.
    try {
      j["Project"] = LoadedProject(projectBlock.Bytes());
    } catch (const std::exception &e) {
      j["Project"] = {{"error", e.what()}};
    }
    return j;
  }
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "HGSC", 4) == 0) {
    THighScore scores;
    TMemoryStream s(bytes);
    scores.LoadFromStream(s);
    return HighScoreJson(scores);
  }
  if (bytes.size() >= 2 && (bytes[0] | bytes[1] << 8) == kPreviewMagic)
    return LoadedProject(bytes);
  if (bytes.size() >= 4 && int32_t(U32At(bytes, 0)) == kJigsawFileMagic) {
    TJigsawFile game;
    TMemoryStream s(bytes);
    game.LoadFromStream(s);
    return SavedGameJson(game);
  }
  // The two tests without a magic number of their own come last, after the signatures have been
  // ruled out.
  if (IsTemplateBlock(bytes)) {
    TJson j;
    j["format"] = "template-block";
    // Kept in a named variable because items() refers to the object it is called on; a temporary
    // would be gone before the loop ran.
    const TJson block = TemplateBlockJson(TMemoryStream(bytes));
    for (const auto &[key, value] : block.items())
      j[key] = value;
    return j;
  }
  if (IsBareBody(bytes))
    return LoadedProject(bytes);
  throw std::runtime_error(fileName +
                           ": not a project, puzzle executable, saved game, high-score file or template block");
}

int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {}, {"--json"});
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(1, "FILE");
  // The view is complete before anything is printed, so a file that View rejects leaves stdout
  // empty.
  const TJson view = View(args.Positional()[0]);
  if (args.Flag("--json"))
    std::printf("%s\n", view.dump(2).c_str());
  else
    PrintSummary(stdout, view);
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("inspect", kUsage, args, Run); }

const TToolCommandRegistrar kRegistrar({"inspect", "tell what a file is and print it", Main});

} // namespace
