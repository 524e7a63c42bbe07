// Icon replacement on a real Windows program built here with the mingw-w64 cross tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "uPzBitmap32.h"
#include "uPzExeIcon.h"
#include "uPzIconCodec.h"
#include "uPzStreams.h"

namespace {

namespace fs = std::filesystem;

// Gives a whole icon file with one image in a single colour, directory included.
std::vector<uint8_t> IconOf(int size, TColor32 color) {
  TBitmap32 bmp(size, size);
  bmp.Clear(color);
  return SaveIcon(bmp);
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next step reads it.
void WriteBytes(const fs::path &path, const std::vector<uint8_t> &bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                              std::streamsize(bytes.size()));
}

// Builds prog.exe (icon resource 1: 32 x 32 at 32 bits, red) and plain.exe (no
// resources) once.
class ExeIconTest : public ::testing::Test {
protected:
  // Runs once, before the first test. Without both cross tools it returns early, Built stays
  // false, and SetUp skips the tests.
  static void SetUpTestSuite() {
    Dir = fs::temp_directory_path() / ("pw-exeicon-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    if (std::system("command -v i686-w64-mingw32-gcc >/dev/null && command -v i686-w64-mingw32-windres >/dev/null") != 0)
      return;
    // The icon has to exist before windres runs. The script names it without a folder, which is
    // why the command changes into Dir first.
    WriteBytes(Dir / "app.ico", IconOf(32, 0xFFFF0000));
    std::ofstream(Dir / "app.rc") << "1 ICON \"app.ico\"\n";
    std::ofstream(Dir / "main.c") << "int main(void) { return 0; }\n";
    const std::string d = Dir.string();
    // The && chain stops at the first step that fails, so Built becomes true only when both
    // programs were made.
    const std::string cmd = "cd '" + d + "' && i686-w64-mingw32-windres app.rc -O coff -o app.o" +
                            " && i686-w64-mingw32-gcc -s main.c app.o -o prog.exe" +
                            " && i686-w64-mingw32-gcc -s main.c -o plain.exe";
    Built = std::system(cmd.c_str()) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(Dir); }

  // Gives the test a fresh copy to change, so prog.exe stays as built. Counter is static and makes
  // the name differ from that of the test before.
  void SetUp() override {
    if (!Built)
      GTEST_SKIP() << "mingw-w64 is missing: no Windows program to test on";
    Exe = (Dir / ("copy-" + std::to_string(++Counter) + ".exe")).string();
    fs::copy_file(Dir / "prog.exe", Exe);
    ::chmod(Exe.c_str(), 0755);
  }

  // Moves on by one byte after a match, so overlapping matches count too.
  static size_t Count(const std::vector<uint8_t> &hay, const std::vector<uint8_t> &needle) {
    size_t n = 0;
    for (auto it = hay.begin();
         (it = std::search(it, hay.end(), needle.begin(), needle.end())) != hay.end(); ++it)
      ++n;
    return n;
  }
  // The program stores the image apart from the icon file's directory, so a search in the program
  // has to leave those bytes out.
  static std::vector<uint8_t> Image(const std::vector<uint8_t> &icon) {
    return {icon.begin() + 22, icon.end()}; // one entry: 6 + 16 bytes of directory
  }
  // Turns the outcome into text: an empty string means the replacement raised nothing. An empty
  // file name stands for this test's copy.
  std::string ErrorOf(const std::vector<uint8_t> &icon, const std::string &file = "") {
    try {
      ReplaceExeIcon(file.empty() ? Exe : file, icon, 1);
    } catch (const std::exception &e) {
      return e.what();
    }
    return "";
  }

  // Static, since the suite's setup fills these before a fixture object exists.
  static inline fs::path Dir;
  static inline bool Built = false;
  static inline int Counter = 0;
  std::string Exe;
};

TEST_F(ExeIconTest, AnImageOfTheSameSizeReplacesIconOneAndNothingElse) {
  const auto red = IconOf(32, 0xFFFF0000), blue = IconOf(32, 0xFF0000FF);
  // The image is a 40-byte header, 32 * 32 * 4 = 4096 bytes of colour and a 32 * 4 = 128 byte
  // mask, 4264 in all.
  ASSERT_EQ(red.size(), 22u + 4264u);
  const auto before = ReadFileBytes(Exe);
  // The old image must occur exactly once, or the counts after the replacement would prove
  // nothing.
  ASSERT_EQ(Count(before, Image(red)), 1u);

  ReplaceExeIcon(Exe, blue, 1);
  const auto after = ReadFileBytes(Exe);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Count(after, Image(red)), 0u);
  ASSERT_EQ(Count(after, Image(blue)), 1u);
  const auto blueImage = Image(blue);
  // Where the new image starts; changed bytes may lie from here up to 4264 bytes further.
  const size_t at = size_t(std::search(after.begin(), after.end(), blueImage.begin(),
                                       blueImage.end()) - after.begin());
  size_t differing = 0;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) {
      ++differing;
      EXPECT_TRUE(i >= at && i < at + 4264) << "byte " << i << " outside the image changed";
    }
  // Without this, a replacement that wrote nothing would pass the loop above.
  EXPECT_GT(differing, 0u);
  struct stat st {};
  ASSERT_EQ(::stat(Exe.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u) << "the file stays executable";
}

TEST_F(ExeIconTest, FailuresNameTheirCauseAndLeaveTheFileAlone) {
  const auto before = ReadFileBytes(Exe);
  // The program's icon is 32 x 32, so a 16 x 16 image has no counterpart to replace.
  EXPECT_EQ(ErrorOf(IconOf(16, 0xFF00FF00)), "No matching icon.");
  EXPECT_EQ(ErrorOf(IconOf(32, 0xFF00FF00), (Dir / "plain.exe").string()),
            "No resource section exists in\n" + (Dir / "plain.exe").string());
  EXPECT_EQ(ReadFileBytes(Exe), before);
}

// Damaged programs: each patch must end in an error, never a crash or a hang.
TEST_F(ExeIconTest, DamagedProgramsRaise) {
  const auto good = ReadFileBytes(Exe);
  // The 32-bit value at offset 60 of the file, low byte first, is where the PE header starts.
  const uint32_t pe = good[60] | good[61] << 8 | good[62] << 16 | good[63] << 24;
  // 4 bytes of signature and 20 of file header come first. In a 32-bit optional header the data
  // directories start at 96, and the resource entry is the third: 96 + 2 * 8 = 112.
  const size_t dataDir = pe + 4 + 20 + 112; // resource RVA
  const auto u32At = [&](size_t at) {
    return uint32_t(good[at] | good[at + 1] << 8 | good[at + 2] << 16 | uint32_t(good[at + 3]) << 24);
  };
  const uint32_t rva = u32At(dataDir);
  // Where the resource section's raw data lies: find its header.
  const size_t sections = pe + 4 + 20 + 224;
  // Stays 0 if no header matches. The headers are 40 bytes apart, with the section's address at 12
  // and its file offset at 20; the resource section is the one whose address equals rva.
  size_t raw = 0;
  for (size_t h = sections; h + 40 <= good.size(); h += 40)
    if (u32At(h + 12) == rva) {
      raw = u32At(h + 20);
      break;
    }
  ASSERT_NE(raw, 0u);

  // One damage: value is written at offset at as four bytes, low byte first.
  struct Patch {
    const char *name;
    size_t at;
    uint32_t value;
    const char *message; // empty: any error
  };
  // A resource directory has its entry counts at 12 and its first entry at 16, with that entry's
  // offset 4 bytes in. A set top bit means a subdirectory, so 0x80000000 leads back to offset 0,
  // the root, and a reader that just follows it would not end.
  const Patch patches[] = {
      {"resources inside a section", dataDir, rva + 4, "Resources not at start of Section!"},
      {"root points back at itself", raw + 16 + 4, 0x80000000u, ""},
      {"entry beyond the file", raw + 16 + 4, 0x7FFFFFF0u, ""},
      {"huge entry count", raw + 12, 0xFFFFFFFFu, ""},
      {"PE offset beyond the file", 60, 0x7FFFFFFFu, ""},
  };
  // Every round starts from the good bytes, so the damages do not add up.
  for (const auto &p : patches) {
    SCOPED_TRACE(p.name);
    auto bytes = good;
    for (int k = 0; k < 4; ++k)
      bytes[p.at + size_t(k)] = uint8_t(p.value >> (8 * k));
    WriteBytes(Exe, bytes);
    const std::string error = ErrorOf(IconOf(32, 0xFF0000FF));
    EXPECT_FALSE(error.empty());
    if (*p.message)
      EXPECT_EQ(error, p.message);
    // The failed call must leave the damaged program byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(Exe), bytes);
  }
}

} // namespace
