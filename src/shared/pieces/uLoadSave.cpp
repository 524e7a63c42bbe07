/*
 * Loads and saves jigsaw games through streams. LoadFromFile reads the file into memory and hands
 * it to LoadFromStream, whose ReadBody parses the header, the piece records and a trailing
 * picture. SaveToStream takes its records from the board given to SetPieces, or from Records while
 * Resave has set FResave. The order in which fields are written must match the order in which
 * ReadBody reads them.
 */
#include "uLoadSave.h"

#include <algorithm>
#include <bit>
#include <filesystem>

#include "uPzBmpCodec.h"
#include "uPzStreamFunc.h"
#include "uPzStreams.h"

namespace {

const char *const kFileError = "Error";

} // namespace

// Runs before parsing, so a failed load leaves nothing of the previous game in these fields. The
// board pointer, ratio and file name are kept.
void TJigsawFile::ResetFields() {
  Picture.Delete();
  Columns = Rows = 0;
  Scale = 3.0f;
  Records.clear();
  ElapsedTime = 0;
  CreatorPath.clear();
  PictureId = 0;
  Level = 3;
  HelpCount = 0;
  FVersion = 0;
}

void TJigsawFile::LoadFromFile(const std::string &fileName) {
  try {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
      throw EJigsawFileError("File:" + fileName + " is not found");
    TMemoryStream stream(ReadFileBytes(fileName));
    FFileName = fileName;
    LoadFromStream(stream);
  } catch (const std::exception &) {
    // Replaces the more specific messages raised below, so callers get one exception type and one
    // text.
    throw EJigsawFileError(kFileError);
  }
}

void TJigsawFile::LoadFromStream(TStream &stream) {
  try {
    ReadBody(stream);
  } catch (const std::exception &) {
    throw EJigsawFileError(kFileError);
  }
}

void TJigsawFile::ReadBody(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  ResetFields();
  TJigsawFileHeader5 header;
  header.Magic = sf.ReadInteger(stream);
  header.Version = sf.ReadInteger(stream);
  header.Columns = sf.ReadInteger(stream);
  header.Rows = sf.ReadInteger(stream);
  // The float travels as its raw 32 bits, not as a converted number.
  header.Scale = std::bit_cast<float>(sf.ReadInteger(stream));
  if (header.Magic != kJigsawFileMagic)
    throw EJigsawFileError("File:" + FFileName + " is not a jigsaw file");
  const int32_t version = header.Version;
  if (version < 1 || version > 6)
    throw EJigsawFileError("Not supported version");
  // Each version keeps the fields of those before it, so the tests are cumulative: version 3 has
  // time and path but no picture identifier. Fields a version lacks keep the header's defaults.
  if (version >= 2)
    header.Time = sf.ReadInteger(stream);
  if (version >= 3)
    header.Path = sf.ReadString(stream);
  if (version >= 4)
    header.PictureId = sf.ReadInteger(stream);
  if (version >= 6) {
    header.Level = sf.ReadByte(stream);
    HelpCount = uint16_t(sf.ReadWord(stream));
  }
  // The grid must be stored in full before anything is allocated for it.
  if (header.Columns < 0 || header.Rows < 0)
    throw EJigsawFileError("Negative grid");
  // Multiplied in 64 bits, since 70,000 x 70,000 would overflow 32.
  const int64_t count = int64_t(header.Columns) * header.Rows;
  if (stream.SizeKnown() && count > stream.Remaining() / kPieceRecordSize)
    throw EJigsawFileError("Grid larger than the file");
  // Read in slices, so that a stream of unknown size never makes room for more records
  // than it delivers.
  TJigsawArrayData records;
  std::vector<uint8_t> block;
  // 100,000 records are read as 65,536 and then 34,464. An empty grid skips the loop.
  for (int64_t left = count; left > 0;) {
    const int64_t slice = std::min<int64_t>(left, 65536);
    block.resize(size_t(slice) * kPieceRecordSize);
    stream.ReadBuffer(block.data(), int64_t(block.size()));
    const TJigsawArrayData part = DecodePieceRecords(block, size_t(slice));
    records.insert(records.end(), part.begin(), part.end());
    left -= slice;
  }
  // What follows the records is the picture, empty when nothing follows.
  std::vector<uint8_t> rest;
  uint8_t chunk[4096];
  for (int64_t got; (got = stream.Read(chunk, sizeof chunk)) > 0;)
    rest.insert(rest.end(), chunk, chunk + got);
  TBitmap32 picture;
  if (!rest.empty())
    LoadBmp(rest, picture);

  // The grid size, records and picture are taken over only after all of them were read, so a
  // failure above cannot leave a size without its records.
  Columns = header.Columns;
  Rows = header.Rows;
  Scale = header.Scale;
  ElapsedTime = header.Time;
  CreatorPath = std::move(header.Path);
  PictureId = header.PictureId;
  Level = header.Level;
  Records = std::move(records);
  Picture = std::move(picture);
  FVersion = version;
}

// The checks come before the first write, so a grid that does not match leaves the stream
// untouched. Picture is not written.
void TJigsawFile::SaveToStream(TStream &stream) {
  TJigsawArrayData fromBoard;
  const TJigsawArrayData *records = &Records;
  // Without a board this fails even for an empty grid. Negative sizes are raised to 0 before the
  // unsigned cast, which would otherwise make them huge.
  if (!FResave) {
    // A grid that disagrees with the stored size would make a file no reader can follow.
    if (!FPieces || FPieces->size() != size_t(std::max(Rows, 0)))
      throw EJigsawFileError(kFileError);
    for (const std::vector<TPiece> &row : *FPieces) {
      if (row.size() != size_t(std::max(Columns, 0)))
        throw EJigsawFileError(kFileError);
      for (const TPiece &piece : row)
        fromBoard.push_back(PieceRecordOf(piece, FRatio));
    }
    // Loaded records must fill the grid exactly: 3 columns by 4 rows need 12.
    records = &fromBoard;
  } else if (Columns < 0 || Rows < 0 || Records.size() != size_t(int64_t(Columns) * Rows)) {
    throw EJigsawFileError(kFileError);
  }
  const TPzStreamFunc &sf = StreamFunc();
  sf.WriteInteger(kJigsawFileMagic, stream);
  sf.WriteInteger(kJigsawFileVersion, stream);
  sf.WriteInteger(Columns, stream);
  sf.WriteInteger(Rows, stream);
  sf.WriteInteger(std::bit_cast<int32_t>(Scale), stream);
  sf.WriteInteger(ElapsedTime, stream);
  sf.WriteString(CreatorPath, stream);
  sf.WriteInteger(PictureId, stream);
  sf.WriteByte(Level, stream);
  sf.WriteWord(HelpCount, stream);
  const std::vector<uint8_t> bytes = EncodePieceRecords(*records);
  stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

// The whole game is built in memory first, so an error while encoding is raised before the file is
// touched.
void TJigsawFile::SaveToFile(const std::string &fileName) {
  TMemoryStream stream;
  SaveToStream(stream);
  WriteFileBytesSafely(fileName, stream.Memory(), size_t(stream.Size()));
}

void TJigsawFile::Resave(const std::string &fileName) {
  // The destructor clears the flag even when loading or saving throws; left set, it would make
  // later saves write Records instead of the board.
  struct TFlag {
    uint8_t &Flag;
    explicit TFlag(uint8_t &flag) : Flag(flag) { Flag = 1; }
    ~TFlag() { Flag = 0; }
  } flag(FResave);
  LoadFromFile(fileName);
  SaveToFile(fileName);
}
