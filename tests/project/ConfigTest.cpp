/*
 * Checks program settings kept as a registry.ini file in a folder named after the program. The
 * fixture points XDG_CONFIG_HOME at a temporary folder and swaps the global shell for a fake one,
 * then puts both back after the test. Within a test, settings usually go out through one object
 * and come back through another, or the raw file text is inspected. That shows how names are
 * matched, how types and escapes are stored and what a save that fails midway leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "uPzConfig.h"
#include "uPzHostServices.h"

namespace {

namespace fs = std::filesystem;

// Reports whatever path the test puts in Exe; the rest of the shell keeps its POSIX behaviour.
class TFakeShell : public TPosixShell {
public:
  std::string Exe;
  std::string OwnExecutablePath() override { return Exe; }
};

class ConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process ID keeps parallel runs apart. A later process can get the same ID, so leftovers
    // are removed before the folder is made.
    FDir = fs::temp_directory_path() / ("pw-config-" + std::to_string(::getpid()));
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    // The value is copied before setenv runs, because the pointer from getenv may not outlive the
    // change. FHadXdg tells an unset variable from one that was set but empty.
    const char *old = std::getenv("XDG_CONFIG_HOME");
    FOldXdg = old ? old : "";
    FHadXdg = old != nullptr;
    setenv("XDG_CONFIG_HOME", FDir.c_str(), 1);
    FOldShell = HostServices().Shell;
    HostServices().Shell = &FShell;
  }
  void TearDown() override {
    // FShell is a member of the fixture and dies with it, so the global pointer must go back
    // first.
    HostServices().Shell = FOldShell;
    if (FHadXdg)
      setenv("XDG_CONFIG_HOME", FOldXdg.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(FDir);
  }
  // Gives the store's raw text, or an empty string when the file cannot be opened.
  std::string StoreText(const std::string &key) {
    std::ifstream in(TPzCustomConfig::StoreFileName(key));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path FDir;
  TFakeShell FShell;
  IShell *FOldShell = nullptr;
  std::string FOldXdg;
  bool FHadXdg = false;
};

TEST_F(ConfigTest, ProgramsWithTheSameFileNameShareOneKey) {
  FShell.Exe = "/opt/one/MyPuzzle.exe";
  TPzConfig first;
  FShell.Exe = "/home/me/games/MyPuzzle";
  TPzConfig second;
  // Both the folder and the .exe ending are dropped, so the two paths yield the same key and the
  // second object reads what the first one saved.
  EXPECT_EQ(first.KeyName, "MyPuzzle");
  EXPECT_EQ(second.KeyName, "MyPuzzle");
  EXPECT_EQ(TPzCustomConfig::StoreFileName("MyPuzzle"), (FDir / "MyPuzzle" / "registry.ini").string());

  first.SetString("DeleteList", "/tmp/a.wav,/tmp/b.mid");
  first.SetInteger("Count", -7);
  first.Items().Add(); // an item with an empty name and value is kept too
  first.SaveConfig();
  second.LoadConfig();
  EXPECT_EQ(second.GetString("deletelist", "none"), "/tmp/a.wav,/tmp/b.mid");
  ASSERT_NE(second.FindTyped("COUNT", ctInteger), nullptr);
  EXPECT_EQ(second.FindTyped("COUNT", ctInteger)->Value, "-7");
}

TEST_F(ConfigTest, NamesIgnoreCaseAndTypesSeparateStringsFromIntegers) {
  TPzConfig config;
  config.SetString("TemporaryFolder", "/a");
  config.SetString("temporaryfolder", "/b");
  EXPECT_EQ(config.Items().Count(), 1);
  EXPECT_EQ(config.GetString("TEMPORARYFOLDER", ""), "/b");
  // The item keeps its name and changes its type, so the count stays 1 and the string read falls
  // back to its default.
  config.SetInteger("TemporaryFolder", 5);
  EXPECT_EQ(config.Items().Count(), 1);
  EXPECT_EQ(config.GetString("TemporaryFolder", "default"), "default")
      << "an integer item is not a string";
  EXPECT_EQ(config.FindItem("nothing"), nullptr);
}

TEST_F(ConfigTest, ValuesOfOtherKindsStayInTheStoreAndAMissingStoreLoadsNothing) {
  TPzConfig config;
  config.SetString("Kept", "yes");
  config.Load("NoSuchProgram");
  EXPECT_EQ(config.GetString("Kept", ""), "yes") << "a missing key leaves the items";

  fs::create_directories(FDir / "Tool");
  // After the C++ escapes, the file holds real backslashes: \= keeps the equals sign inside the
  // name, and \n in the value turns into a line break on loading.
  std::ofstream(FDir / "Tool" / "registry.ini")
      << "Raw=hex:01,02,03\nPath=expand_sz:$HOME/x\nOdd\\=Name=sz:line1\\nline2\n";
  config.Load("Tool");
  EXPECT_EQ(config.Items().Count(), 2) << "the raw value is not loaded";
  EXPECT_EQ(config.FindTyped("Path", ctExpandString)->Value, "$HOME/x");
  EXPECT_EQ(config.GetString("Odd=Name", ""), "line1\nline2");
  // Strings in memory are single bytes in Windows-1252: E9 is an accented e and 80 the euro sign.
  // In the file they become C3 A9 and E2 82 AC.
  config.SetString("Caf\xE9", "\x80");
  config.Save("Tool");
  const std::string text = StoreText("Tool");
  // Save merges into the existing file, so a value that Load passed over is still there
  // afterwards.
  EXPECT_NE(text.find("Raw=hex:01,02,03"), std::string::npos) << "untouched";
  EXPECT_NE(text.find("Caf\xC3\xA9=sz:\xE2\x82\xAC"), std::string::npos) << "stored as UTF-8";
  TPzConfig again;
  again.Load("Tool");
  EXPECT_EQ(again.GetString("caf\xE9", ""), "\x80");
}

TEST_F(ConfigTest, EveryNameSurvivesASave) {
  // Names that look like comments, section headers or escapes in the file.
  const std::string names[] = {"#hash", ";semi", "[section]", "a=b", "back\\slash", "new\nline", "", "x:y"};
  TPzConfig config;
  // The value carries the index of its name, so two names that were mixed up or merged in the file
  // would show.
  for (size_t i = 0; i < std::size(names); ++i)
    config.SetString(names[i], "v" + std::to_string(i));
  config.Save("Names");
  TPzConfig back;
  back.Load("Names");
  EXPECT_EQ(back.Items().Count(), int(std::size(names)));
  for (size_t i = 0; i < std::size(names); ++i)
    EXPECT_EQ(back.GetString(names[i], "missing"), "v" + std::to_string(i)) << names[i];
}

TEST_F(ConfigTest, AnIntegerThatIsNotANumberEndsTheSaveWithoutRaising) {
  TPzConfig config;
  config.SetString("Before", "1");
  config.SetInteger("Broken", 0);
  // Set directly on the item, past SetInteger, to get an integer item whose text does not convert.
  config.FindItem("Broken")->Value = "twelve";
  config.SetString("After", "2");
  // Items are written in order: Before reaches the file, Broken stops the save, and After is not
  // reached. The caller sees no exception.
  EXPECT_NO_THROW(config.Save("Stops"));
  TPzConfig loaded;
  loaded.Load("Stops");
  EXPECT_EQ(loaded.GetString("Before", ""), "1");
  EXPECT_EQ(loaded.FindItem("Broken"), nullptr);
  EXPECT_EQ(loaded.FindItem("After"), nullptr);

  fs::create_directories(FDir / "Blocked");
  fs::create_directories(FDir / "Blocked" / "registry.ini"); // a folder where the file goes
  EXPECT_NO_THROW(config.Save("Blocked"));
}

} // namespace
