/*
 * Exercises memory and file streams through their current position: reads and writes move it,
 * ReadBuffer insists on the full count and throws otherwise, while Read returns how much it got.
 * Copying between streams and the whole-file helpers are checked by the bytes they leave behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "uPzStreams.h"

namespace {

TEST(MemoryStream, WriteSeekReadAndReadPastEnd) {
  TMemoryStream s;
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  s.WriteBuffer(bytes, 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  s.SetPosition(3);
  uint8_t two[2] = {};
  s.ReadBuffer(two, 2);
  EXPECT_EQ(two[0], 4);
  EXPECT_EQ(two[1], 5);
  EXPECT_THROW(s.ReadBuffer(two, 1), EReadError);
  s.SetPosition(4);
  EXPECT_EQ(s.Read(two, 2), 1) << "a short read reports what it got";
  try {
    s.ReadBuffer(two, 2);
    FAIL();
  } catch (const EReadError &e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
}

TEST(MemoryStream, WritingBeyondTheEndGrowsAndSetSizeClampsPosition) {
  TMemoryStream s;
  // Writing at position 4 of an empty stream also creates the bytes before it, the first of which
  // must read as zero. The later SetSize(2) pulls the position back from 5 to 2.
  s.SetPosition(4);
  const uint8_t b = 9;
  s.WriteBuffer(&b, 1);
  ASSERT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Memory()[0], 0);
  EXPECT_EQ(s.Memory()[4], 9);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
}

TEST(Stream, CopyFromWithCountZeroCopiesTheWholeSource) {
  TMemoryStream src(std::vector<uint8_t>(200000));
  for (size_t i = 0; i < src.Bytes().size(); ++i)
    src.Bytes()[i] = uint8_t(i * 7);
  // A count of 0 ignores this position and copies from the start, whereas 11 bytes from position
  // 199990 are one more than remain.
  src.SetPosition(1234);
  TMemoryStream dst;
  EXPECT_EQ(dst.CopyFrom(src, 0), 200000);
  EXPECT_EQ(dst.Bytes(), src.Bytes());
  src.SetPosition(199990);
  EXPECT_THROW(dst.CopyFrom(src, 11), EReadError);
}

TEST(FileStream, RoundTripThroughAFileAndMissingFileError) {
  const auto dir = std::filesystem::temp_directory_path() / "pw-streams-test";
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "a.bin").string();
  TMemoryStream out(std::vector<uint8_t>{10, 20, 30});
  out.SaveToFile(name);
  {
    TFileStream f(name, fmOpenReadWrite);
    EXPECT_EQ(f.Size(), 3);
    // The seek makes 40 land after the three existing bytes, and the enclosing block ends the
    // stream's life before the file is loaded again.
    f.Seek(0, TSeekOrigin::soEnd);
    const uint8_t b = 40;
    f.WriteBuffer(&b, 1);
  }
  TMemoryStream in;
  in.LoadFromFile(name);
  EXPECT_EQ(in.Bytes(), (std::vector<uint8_t>{10, 20, 30, 40}));
  EXPECT_THROW(TFileStream((dir / "missing").string(), fmOpenRead), EFOpenError);

  const std::vector<uint8_t> replaced = {7};
  WriteFileBytesSafely(name, replaced.data(), replaced.size());
  EXPECT_EQ(ReadFileBytes(name), replaced);
  EXPECT_THROW(WriteFileBytesSafely((dir / "no" / "such").string(), replaced.data(), 1),
               EFOpenError);
  std::filesystem::remove_all(dir);
}

} // namespace
