/*
 * Replaces one icon image inside a Windows executable by overwriting its bytes in place, so the
 * new image must have the old one's exact byte count. FindResourceSection finds the section
 * header, TResTree walks the resource tree in that section and collects the icon images, and the
 * chosen image's address is turned into a file offset. All nodes read from one shared stream, so
 * an entry restores the position after visiting its target. The work is done in memory, and the
 * file is written only at the end.
 */
#include "uPzExeIcon.h"

#include <sys/stat.h>


namespace {

constexpr uint32_t kIconType = 3;
// The high bit of an entry's offset tells a further directory (set) from a data record (clear).
constexpr uint32_t kSubdirectory = 0x80000000u;
// A real tree has seven levels (root, types, names, languages, data); anything deeper is
// a loop in a damaged file.
constexpr int kMaxLevel = 7;
// Icon images of one program are a handful; this bounds the walk of a hostile tree.
constexpr int kMaxEntries = 65536;

// Numbers are put together byte by byte, which gives little-endian values on any host and needs no
// alignment.
uint32_t U32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

bool ReadFull(TStream &s, void *buffer, int64_t count) { return s.Read(buffer, count) == count; }

} // namespace

// ---- the tree ----

TResTree::TResTree(TMemoryStream &stream) : FStream(stream), FBase(stream.Position()) {
  // The tree is built in the body because its nodes use FIcons and the counters, which are
  // declared after FRoot and would not yet exist in the initialiser list.
  FRoot = std::make_unique<TResDir>(*this, stream, 1);
}

void TResTree::Seek(uint32_t offset) {
  // Offsets in the tree count from the start of the section's raw data; the flag bit is no part of
  // them.
  const int64_t pos = FBase + int64_t(offset & ~kSubdirectory);
  if (pos > FStream.Size())
    throw EReadError();
  FStream.SetPosition(pos);
}

void TResTree::CountEntry() {
  // The count covers the whole tree, since several entries may point at one directory and multiply
  // the walk.
  if (++FEntries > kMaxEntries)
    throw EExeIconError("Too many resource entries");
}

TResData *TResTree::FindIcon(uint32_t number) const {
  for (TResData *d : FIcons)
    if ((number == 0 || d->IconID == number) && d->Size != 0 && d->DataRVA != 0)
      return d;
  return nullptr;
}

TResDir::TResDir(TResTree &tree, TMemoryStream &stream, int level) : TRes(tree) {
  // Directories sit on odd levels and their entries on even ones: 1 is the root, 2 the types, 4
  // the icon IDs and 6 the languages.
  if (level > kMaxLevel)
    throw EExeIconError("Resource directory nested too deeply");
  uint8_t h[16];
  stream.ReadBuffer(h, 16);
  NamedCount = U16(h + 12);
  IDCount = U16(h + 14);
  for (int i = 0; i < int(NamedCount) + int(IDCount); ++i) {
    auto entry = std::make_unique<TResEnt>(tree, stream, level + 1);
    // An entry without children is a resource type other than icons and is not kept.
    if (!entry->Children.empty())
      Children.push_back(std::move(entry));
  }
}

TResEnt::TResEnt(TResTree &tree, TMemoryStream &stream, int level) : TRes(tree) {
  tree.CountEntry();
  uint8_t e[8];
  stream.ReadBuffer(e, 8);
  NameOrID = U32(e);
  Offset = U32(e + 4);
  // Leaving before the jump keeps the stream at the next entry.
  if (level == 2 && NameOrID != kIconType)
    return;
  // The ID and the language are kept in the tree so that the data node further down can copy them;
  // they must be set before the descent.
  if (level == 4)
    tree.FIconID = NameOrID;
  if (level == 6)
    tree.FLanguage = NameOrID;
  const int64_t after = stream.Position();
  tree.Seek(Offset);
  if (Offset & kSubdirectory)
    Children.push_back(std::make_unique<TResDir>(tree, stream, level + 1));
  else
    Children.push_back(std::make_unique<TResData>(tree, stream));
  // The next sibling entry follows this one directly, so the parent's loop depends on this
  // position.
  stream.SetPosition(after);
}

TResData::TResData(TResTree &tree, TMemoryStream &stream) : TRes(tree) {
  uint8_t d[16];
  stream.ReadBuffer(d, 16);
  DataRVA = U32(d);
  Size = U32(d + 4);
  CodePage = U32(d + 8);
  IconID = tree.FIconID;
  Language = tree.FLanguage;
  // The pointer stays valid as long as the tree, because the node is owned by its entry and never
  // moves.
  tree.FIcons.push_back(this);
}

// ---- finding things ----

bool FindResourceSection(TStream &stream) {
  uint8_t dos[64];
  if (!ReadFull(stream, dos, 64) || dos[0] != 'M' || dos[1] != 'Z')
    return false;
  stream.SetPosition(U32(dos + 60));
  // The 224 bytes are the 32-bit optional header; reading all of them leaves the stream at the
  // first section header.
  uint8_t sig[4], fileHeader[20], optional[224];
  if (!ReadFull(stream, sig, 4) || U32(sig) != 17744 || !ReadFull(stream, fileHeader, 20) ||
      !ReadFull(stream, optional, 224))
    return false;
  const uint16_t sections = U16(fileHeader + 2);
  // Data directory 2 (resources) of the 32-bit optional header.
  const uint32_t rva = U32(optional + 112);
  const uint32_t size = U32(optional + 116);
  if (rva == 0 || size == 0)
    return false;
  for (int i = 0; i <= sections; ++i) {
    uint8_t h[40];
    if (!ReadFull(stream, h, 40))
      return false;
    const uint32_t va = U32(h + 12);
    const uint32_t rawSize = U32(h + 16);
    // The sum is taken in 64 bits, so a section near the top of the address range cannot wrap
    // around.
    if (rva >= va && uint64_t(rva) < uint64_t(va) + rawSize) {
      // The caller starts the tree at the section's first raw byte, so the directory must begin
      // there.
      if (rva != va)
        throw EExeIconError("Resources not at start of Section!");
      // Steps back over the header just read, because the caller reads it again.
      stream.Seek(-40, TSeekOrigin::soCurrent);
      return true;
    }
  }
  return false;
}

bool FindIconImage(TStream &icon, uint32_t byteSize) {
  uint8_t h[6];
  if (!ReadFull(icon, h, 6))
    return false;
  if (!(U16(h) == 0 || U16(h + 2) == 1))
    return false;
  for (int i = 0; i < U16(h + 4); ++i) {
    uint8_t e[16];
    if (!ReadFull(icon, e, 16))
      return false;
    // Only the byte size is compared; the width, height and colour depth play no part.
    if (U32(e + 8) == byteSize) {
      icon.SetPosition(U32(e + 12));
      return true;
    }
  }
  return false;
}

void ReplaceExeIcon(const std::string &fileName, std::span<const uint8_t> icon, uint32_t iconNumber) {
  TMemoryStream file;
  file.LoadFromFile(fileName);
  // Any failure raises here, before the file is touched.
  ReplaceExeIconImage(file, icon, iconNumber, fileName);
  struct stat st {};
  // When the file's mode cannot be read, 0755 is used.
  const unsigned mode = ::stat(fileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
  WriteFileBytesSafely(fileName, file.Memory(), size_t(file.Size()), mode);
}

void ReplaceExeIconImage(TMemoryStream &file, std::span<const uint8_t> icon, uint32_t iconNumber,
                         const std::string &fileName) {
  TMemoryStream iconStream(std::vector<uint8_t>(icon.begin(), icon.end()));

  const std::string noSection = "No resource section exists in\n" + fileName;
  if (!FindResourceSection(file))
    throw EExeIconError(noSection);
  uint8_t section[40];
  if (!ReadFull(file, section, 40))
    throw EExeIconError(noSection);
  const uint32_t va = U32(section + 12);
  const uint32_t rawPointer = U32(section + 20);
  if (rawPointer > file.Size())
    throw EExeIconError(noSection);
  // TResTree takes the current position as the base of all its offsets, so this must come first.
  file.SetPosition(rawPointer);
  TResTree tree(file);

  const TResData *data = tree.FindIcon(iconNumber);
  if (!data)
    throw EExeIconError("No matching icon exists in\n" + fileName);
  // Turns a memory address into a file offset. With DataRVA 0x5200, va 0x5000 and rawPointer
  // 0x3000 the image lies at 0x3200.
  const int64_t offset = int64_t(data->DataRVA) + rawPointer - va;
  if (!FindIconImage(iconStream, data->Size))
    throw EExeIconError("No matching icon.");
  // The image goes over bytes of the file; it may neither start outside nor run past it,
  // and the icon must hold all of it.
  if (offset < 0 || offset + int64_t(data->Size) > file.Size() || iconStream.Remaining() < int64_t(data->Size))
    throw EExeIconError("Error while copying the icon.");
  std::vector<uint8_t> image(data->Size);
  // FindIconImage left the icon stream at the start of the matching image.
  if (iconStream.Read(image.data(), data->Size) != int64_t(data->Size))
    throw EExeIconError("Error while copying the icon.");
  file.SetPosition(offset);
  file.WriteBuffer(image.data(), int64_t(image.size()));
}
