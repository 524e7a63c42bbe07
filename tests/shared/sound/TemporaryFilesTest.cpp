// Temporary files: their names, their delete lists and how those lists live in the
// configuration store between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "SoundTestHelpers.h"
#include "uPzConfig.h"
#include "uPzRandom.h"
#include "uPzTemporaryFiles.h"

namespace fs = std::filesystem;

namespace {

using namespace SoundTest;

// Services.Shell.Folder is put straight in front of bare file names here, so it has to end in a
// separator.
class TemporaryFiles : public ::testing::Test {
protected:
  // The stream is a temporary that closes at the end of its statement, so the one-byte file is
  // complete on disk before the path is returned.
  std::string Touch(const std::string &name) {
    const std::string path = Services.Shell.Folder + name;
    std::ofstream(path) << "x";
    return path;
  }
  TSoundServices Services;
};

TEST_F(TemporaryFiles, NamesAreZeroUnderscoreNumberAndExtensionInTheTempFolder) {
  TPzTemporaryFiles files;
  const std::regex pattern("0_([0-9]+)\\.wav");
  // Both spellings must give the same form: "wav" gets a dot added and ".wav" gets no second one.
  for (const char *extension : {"wav", ".wav"}) {
    const std::string name = files.NewTempName(extension);
    // rfind with position 0 can match only at the start, which makes this a prefix test. It is an
    // ASSERT because the substr below cuts off exactly that prefix.
    ASSERT_EQ(name.rfind(Services.Shell.Folder, 0), 0u) << name;
    std::smatch m;
    const std::string base = name.substr(Services.Shell.Folder.size());
    ASSERT_TRUE(std::regex_match(base, m, pattern)) << name;
    EXPECT_LT(std::stoi(m[1]), 65535);
  }
}

TEST_F(TemporaryFiles, ATakenNameIsDrawnAgain) {
  TPzTemporaryFiles files;
  // The same seed before both calls makes the second one draw the first number again. Without it
  // the names would differ by chance and the redraw would go untested.
  RandSeed(77);
  const std::string first = files.NewTempName("mid");
  std::ofstream(first) << "taken";
  RandSeed(77);
  const std::string second = files.NewTempName("mid");
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(second));
}

TEST_F(TemporaryFiles, AWrittenFileHoldsTheBytesUntilPurged) {
  // The explicit length of 12 keeps the four zero bytes; without it the string would end after
  // "RIFF".
  const std::string bytes("RIFF\0\0\0\0WAVE", 12);
  std::string name;
  {
    TPzTemporaryFiles files;
    name = files.WriteTempFile(".wav", bytes.data(), bytes.size());
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(files.DeleteList(), std::vector<std::string>{name});
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    files.Purge();
    EXPECT_FALSE(fs::exists(name));
    EXPECT_TRUE(files.DeleteList().empty());
    // This second file is left on the delete list on purpose, so that the end of the block can
    // show the destructor removing it.
    name = files.WriteTempFile("wav", bytes.data(), bytes.size());
  }
  EXPECT_FALSE(fs::exists(name)); // the destructor purges too
}

TEST_F(TemporaryFiles, PurgeKeepsOnlyWhatCannotBeDeleted) {
  const std::string gone = Touch("gone.wav");
  // A file that is already gone counts as deleted and leaves the list, unlike the folder below
  // that is listed as a file.
  const std::string missing = Services.Shell.Folder + "never-made.wav";
  const std::string notAFile = Services.Shell.Folder + "folder-in-file-list";
  fs::create_directory(notAFile);
  const std::string emptyFolder = Services.Shell.Folder + "empty";
  fs::create_directory(emptyFolder);
  const std::string fullFolder = Services.Shell.Folder + "full";
  fs::create_directory(fullFolder);
  // The file inside is what keeps this folder from being removed, so it stays listed while the
  // empty one goes.
  std::ofstream(fullFolder + "/inside") << "x";

  TPzTemporaryFiles files;
  for (const auto &f : {gone, missing, notAFile})
    files.AddFile(f);
  for (const auto &f : {emptyFolder, fullFolder})
    files.AddFolder(f);
  files.Purge();
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_FALSE(fs::exists(emptyFolder));
  EXPECT_EQ(files.DeleteList(), std::vector<std::string>{notAFile});
  EXPECT_EQ(files.DeleteFolders(), std::vector<std::string>{fullFolder});
}

TEST_F(TemporaryFiles, TheStoreCarriesTheListsToTheNextRun) {
  const std::string leftOver = Touch("0_12.wav");
  const std::string spaced = Touch("with space, and comma.mid");
  const std::string busy = Services.Shell.Folder + "busy";
  fs::create_directory(busy);
  std::ofstream(busy + "/inside") << "x";
  TPzConfig config;
  // The lists have to be stored before the object is built, because the constructor reads them and
  // purges at once. The keys are spelled in another case than the ones read back below, so lookup
  // must ignore case.
  config.SetString("deletelist", PzCommaText({leftOver, spaced}));
  config.SetString("DELETEFOLDER", PzCommaText({busy}));
  const std::string folder = Services.Shell.Folder + "own/";
  fs::create_directory(folder);
  config.SetString("TemporaryFolder", folder.substr(0, folder.size() - 1)); // no "/"

  TPzTemporaryFiles files(&config);
  EXPECT_FALSE(fs::exists(leftOver));
  EXPECT_FALSE(fs::exists(spaced));
  // The default "?" tells a stored empty list from a key that is absent.
  EXPECT_EQ(config.GetString("DeleteList", "?"), "");
  EXPECT_EQ(config.GetString("DeleteFolder", "?"), busy);

  const std::string name = files.WriteTempFile("mp3", "ID3", 3);
  EXPECT_EQ(name.rfind(folder + "0_", 0), 0u) << name;
  // The object is still alive here, so the list must be stored as soon as a file is written and
  // not first on destruction.
  EXPECT_EQ(PzSplitCommaText(config.GetString("DeleteList", "")), std::vector<std::string>{name});
}

TEST(CommaText, QuotesNamesThatNeedItAndReadsThemBack) {
  const std::vector<std::string> names = {"/tmp/0_1.wav", "/tmp/a b.mid", "/x/\"q\",r", "plain"};
  const std::string text = PzCommaText(names);
  // A space, comma or quote makes a name quoted, and inner quotes are doubled: /x/"q",r becomes
  // "/x/""q"",r". The other names stay as they are.
  EXPECT_EQ(text, "/tmp/0_1.wav,\"/tmp/a b.mid\",\"/x/\"\"q\"\",r\",plain");
  EXPECT_EQ(PzSplitCommaText(text), names);
  EXPECT_TRUE(PzSplitCommaText("").empty());
  // A quote that is never closed runs to the end of the text.
  EXPECT_EQ(PzSplitCommaText("\"open"), std::vector<std::string>{"open"});
}

} // namespace
