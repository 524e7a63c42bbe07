/*
 * Checks small services the rest of the program builds on: random numbers, system colours, text
 * conversion and the default shell. The tests are independent, but the first reseeds the shared
 * random generator and the last changes an environment variable of the process and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "uPzAnsi.h"
#include "uPzColors.h"
#include "uPzHostServices.h"
#include "uPzRandom.h"

namespace {

TEST(RandomService, RangeSeedsAndNonPositiveBounds) {
  RandSeed(42);
  std::vector<int> first;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int r = Random(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    first.push_back(r);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 10u) << "every value comes up";
  RandSeed(42);
  for (int expected : first)
    ASSERT_EQ(Random(10), expected) << "a seed repeats the sequence";
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1), 0);
  const double f = RandomFloat();
  EXPECT_GE(f, 0.0);
  EXPECT_LT(f, 1.0);
}

TEST(SystemColors, IndicesResolveThroughTheTableAndPlainColoursPass) {
  EXPECT_EQ(Color32(clRed), 0xFFFF0000u);
  // TColor keeps red in its lowest byte, so 0x00332211 has red 0x11 and becomes 0xFF112233.
  // WinColor goes the other way and drops the alpha.
  EXPECT_EQ(Color32(TColor(0x00332211)), 0xFF112233u);
  EXPECT_EQ(Color32(clBtnFace), 0xFFF0F0F0u);
  EXPECT_EQ(Color32(clAppWorkSpace), 0xFFABABABu);
  EXPECT_EQ(Color32(clHighlight), 0xFF3399FFu);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(WinColor(0x80112233u), 0x332211);
  EXPECT_EQ(GetSysColor(99), clBlack);
}

TEST(AnsiText, Windows1252RoundTripsThroughUtf8) {
  const std::string ansi = "Caf\xE9 \x80 \x93quoted\x94 \x9F";
  const std::string utf8 = AnsiToUtf8(ansi);
  EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D \xC5\xB8");
  EXPECT_EQ(Utf8ToAnsi(utf8), ansi);
  // The three-byte character gives one question mark, not three.
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD x \xFF"), "? x ?") << "missing characters and bad bytes";
  EXPECT_EQ(Utf8ToAnsi("\xC3"), "?") << "a sequence cut short";
}

TEST(HostServices, DefaultShellFollowsTheEnvironment) {
  IShell &shell = *HostServices().Shell;
  const char *old = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old only
  // tells whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(shell.TempFolder(), "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(shell.TempFolder(), "/tmp/");
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  EXPECT_NE(shell.OwnExecutablePath().find("pieceworks_core_tests"), std::string::npos);
}

} // namespace
