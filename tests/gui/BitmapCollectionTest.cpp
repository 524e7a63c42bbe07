// Bitmap items and collections: change notifications, pictures from streams and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

#include "GUITestHelpers.h"
#include "uPzBitmap.h"
#include "uPzBmpCodec.h"
#include "uPzGUIControl.h"
#include "uPzJpegCodec.h"

namespace {

// Counts repaint requests and does not call the base, so a request has no other effect.
class TInvalidateProbe : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;
  int Count = 0;
  void Invalidate() override { ++Count; }
};

class BitmapCollection : public ::testing::Test {
protected:
  // Records the codes in order and checks that the callback is handed the collection that changed.
  void SetUp() override {
    FFrames.AddNotifyEvent([this](TPzCustomBitmapCollection &c, int code) {
      EXPECT_EQ(&c, &FFrames);
      FCodes.push_back(code);
    });
  }
  // Swapping empties the record, so each call returns only the codes since the previous one.
  std::vector<int> Codes() {
    std::vector<int> codes;
    codes.swap(FCodes);
    return codes;
  }
  TPzBitmapCollection FFrames;
  std::vector<int> FCodes;
};

TEST_F(BitmapCollection, ChangesAreAnnouncedWithTheirCodesUnlessLocked) {
  TPzGUIPtr<TInvalidateProbe> listener(NewGUI<TInvalidateProbe>(nullptr));
  FFrames.AddListener(listener.get());
  // Adding an item has to raise neither a code nor an invalidation: nothing is reset between here
  // and the first step, which expects its own code alone.
  auto *item = static_cast<TPzCustomBitmapItem *>(FFrames.Items().Add());
  // The steps share one collection and build on each other: the repeated picture size is silent
  // only because the step before it set 4 x 5.
  struct TStep {
    const char *what;
    std::function<void()> run;
    std::vector<int> codes;
  } steps[] = {
      {"style", [&] { item->SetStyle(TPzDrawStyle::pzdsTile); }, {kChangeStyle}},
      {"bitmap", [&] { item->Bitmap().SetSize(3, 3); }, {kChangeBitmap}},
      {"bitmap copied in", [&] { item->SetBitmap(Solid(2, 2, clRed32)); }, {kChangeBitmap}},
      {"background colour", [&] { FFrames.SetBackgroundColor(clRed); }, {kChangeBackgroundColor}},
      {"picture size", [&] { FFrames.SetPictureSize(4, 5); }, {kChangePictureSize}},
      {"the same picture size", [&] { FFrames.SetPictureSize(4, 5); }, {}},
      {"locked",
       [&] {
         // Changes made under the lock are dropped, not postponed: EndUpdate announces nothing
         // either.
         FFrames.BeginUpdate();
         FFrames.SetBackgroundColor(clBlue);
         item->SetStyle(TPzDrawStyle::pzdsCenter);
         FFrames.EndUpdate();
       },
       {}},
      {"emptied", [&] { FFrames.Clear(); }, {kChangeItemsCleared}},
  };
  int expectedInvalidations = 0;
  for (const TStep &s : steps) {
    SCOPED_TRACE(s.what);
    s.run();
    EXPECT_EQ(Codes(), s.codes);
    // The probe's counter is not reset, so the expected value is a running total of one
    // invalidation per code.
    expectedInvalidations += int(s.codes.size());
    EXPECT_EQ(listener->Count, expectedInvalidations) << "listener controls are invalidated";
  }
  // The probe is freed when the test body ends, before the fixture's collection, so its address
  // must be taken out first.
  FFrames.RemoveListener(listener.get());
}

TEST_F(BitmapCollection, LoadPictureTellsJpegFromBitmapByItsMarker) {
  const std::vector<uint8_t> jpeg = SaveJpeg(Solid(12, 8, clRed32));
  TMemoryStream js(jpeg);
  FFrames.LoadPicture(js, true);
  EXPECT_EQ(Codes(), std::vector<int>{}) << "a JPEG loads without any notification";
  ASSERT_EQ(FFrames.Count(), 1);
  EXPECT_EQ(FFrames.Item(0)->Interval, 100);
  EXPECT_EQ(FFrames.PictureWidth(), 12);
  EXPECT_EQ(FFrames.PictureHeight(), 8);
  EXPECT_EQ(FFrames.UpdateLock(), 0);

  // Loading into the filled collection replaces its content: the clearing is announced first and
  // the new size last. Codes in between are left open.
  TMemoryStream bs(SaveBmp(Solid(5, 3, clBlue32), 32));
  FFrames.LoadPicture(bs, false);
  const std::vector<int> codes = Codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), kChangeItemsCleared);
  EXPECT_EQ(codes.back(), kChangePictureSize);
  // (4, 2) is the last pixel of the 5 x 3 picture, so the whole picture must have been read.
  EXPECT_EQ(FFrames.Item(0)->Bitmap().Pixel(4, 2), clBlue32);

  // These are the bytes that loaded above with true; here the flag is false and the load fails.
  TMemoryStream notJfif(jpeg); // bytes 0-3 are no marker: read as a bitmap
  EXPECT_THROW(FFrames.LoadPicture(notJfif, false), EInvalidGraphic);
  // Eight bytes are too few, which shows as a read error and not as an invalid graphic.
  TMemoryStream tiny(std::vector<uint8_t>(8, 0));
  EXPECT_THROW(FFrames.LoadPicture(tiny, true), EReadError);
}

TEST(BitmapItem, LoadFromFileReadsByExtensionAndOnlyRegularFiles) {
  // The process ID keeps test runs that happen at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("pw-bitmap-item-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto write = [&](const char *name, const std::vector<uint8_t> &bytes) {
    const std::string path = (dir / name).string();
    WriteFileBytesSafely(path, bytes.data(), bytes.size());
    return path;
  };
  const std::vector<uint8_t> jpeg = SaveJpeg(Solid(6, 4, clWhite32));
  const std::vector<uint8_t> bmp = SaveBmp(Solid(3, 2, clGreen32), 24);
  // The source type follows the extension in either case, not the content: c.png holds BMP bytes,
  // yet it is typed as PNG, keeps its bytes and leaves the picture 1 wide.
  struct TCase {
    std::string path;
    int width;            ///< of the picture afterwards (the item starts 1 x 1)
    int sourceType;       ///< -1: SourceData stays empty
    size_t sourceSize;
  } cases[] = {
      {write("a.JPG", jpeg), 6, kSourceJpeg, jpeg.size()},
      {write("b.bmp", bmp), 3, kSourceBmp, bmp.size()},
      {write("c.png", bmp), 1, kSourcePng, bmp.size()},
      {write("d.txt", {1, 2, 3}), 1, kSourceUnknown, 3},
      {(dir / "missing.bmp").string(), 1, -1, 0},
      {dir.string(), 1, -1, 0},
      {"/dev/zero", 1, -1, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.path);
    TPzCustomBitmapItem item;
    item.SetBitmap(Solid(1, 1, clRed32));
    item.LoadFromFile(c.path);
    EXPECT_EQ(item.Bitmap().Width(), c.width);
    // A missing file, a directory and a device are passed over without an exception. Reading
    // /dev/zero to its end would not finish, so the kind of file has to be checked before reading.
    if (c.sourceType < 0) {
      EXPECT_EQ(item.SourceData().Size(), 0);
      EXPECT_EQ(item.SourceType(), kSourceUnknown);
    } else {
      EXPECT_EQ(item.SourceType(), c.sourceType);
      EXPECT_EQ(size_t(item.SourceData().Size()), c.sourceSize);
    }
  }
  TPzCustomBitmapItem bad;
  // d.txt held the same three bytes and was accepted as unknown; with a picture extension they
  // raise an error.
  EXPECT_THROW(bad.LoadFromFile(write("bad.gif", {1, 2, 3})), EInvalidGraphic);
  std::filesystem::remove_all(dir);
}

} // namespace
