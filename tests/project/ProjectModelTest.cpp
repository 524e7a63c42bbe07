/*
 * Checks the project object in memory: its defaults, translation, picture IDs, the merging of
 * extra pictures, and copying. Pictures share one list, and the ID alone tells a playable picture
 * from a wallpaper; level ranges, wallpaper records and edges refer to pictures by that ID.
 * AddPicture keeps these side records and the counts in step, while tests that push into Pictures
 * directly call UpdatePictureCounts themselves. The clipboard tests use a fake host in place of
 * the desktop's.
 */
#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"
#include "uExtJigsawImages.h"
#include "uPzBmpCodec.h"
#include "uPzClipboard.h"
#include "uPzHostServices.h"
#include "uPzRandom.h"
#include "uPzThemeBitmap.h"

using namespace project_test;

namespace {

TEST(ProjectModel, FreshProjectHasItsDefaults) {
  TJigsawProject2 p(nullptr);
  ASSERT_EQ(p.SoundEvents.size(), 10u);
  // An event's place in the list equals its slot, so other code may index by slot.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(p.SoundEvents[size_t(i)]->Slot, i);
    EXPECT_TRUE(p.SoundEvents[size_t(i)]->SoundIDs.empty());
  }
  ASSERT_EQ(p.Menu.size(), 2u);
  const TMenuExRec &file = *p.Menu[0];
  EXPECT_EQ(file.Caption, "&File");
  EXPECT_EQ(file.Name, "&File");
  // The two top menus only open and carry script 0; the entry below the first has a command, 3.
  EXPECT_EQ(file.Script->ID(), 0);
  ASSERT_EQ(file.Children.size(), 1u);
  const TMenuExRec &exit = *file.Children[0];
  EXPECT_EQ(exit.Caption, "E&xit");
  EXPECT_EQ(exit.Script->ID(), 3);
  EXPECT_EQ(exit.ParentID, file.ID);
  EXPECT_EQ(p.Menu[1]->Caption, "&Help");
  EXPECT_EQ(p.Menu[1]->Script->ID(), 0);
  for (uint32_t id : {file.ID, exit.ID, p.Menu[1]->ID})
    EXPECT_NE(id, 0u);
  EXPECT_NE(file.ID, p.Menu[1]->ID);

  EXPECT_EQ(p.Title.Title, "Quellmora Jigsaw");
  EXPECT_EQ(p.GeneratorSettings.PieceSizeFactor, 4);
  EXPECT_EQ(p.GeneratorSettings.SpareSetting, 7);
  EXPECT_EQ(p.Options, 0x20);
  EXPECT_EQ(p.HighScoreFile, "JigsawHighScore.dat");
  EXPECT_EQ(p.OutlineColor, clAppWorkSpace);
  EXPECT_EQ(p.GuideColor, clAppWorkSpace);
  EXPECT_EQ(p.GuideAlpha, 255);
  EXPECT_EQ(p.GuideMode, 2);
  EXPECT_EQ(p.PreviewSize, 3);
  EXPECT_EQ(p.SoundOn, 1);
  EXPECT_EQ(p.WindowPosition, 4);
  EXPECT_EQ(p.UseStoredEdges, 1);
  EXPECT_EQ(p.SavedGame.Cols, 0);
  EXPECT_EQ(p.SavedGame.Rows, 0);
  EXPECT_TRUE(p.Pictures.empty());
  EXPECT_EQ(p.Banners().Count(), 0);
  // The containers must look banners up in this project's own collection.
  EXPECT_EQ(p.BannerContainers().Banners(), &p.Banners());
  // No text table: keys translate to themselves.
  EXPECT_EQ(p.Translate("Creating pieces"), "Creating pieces");
}

TEST(ProjectModel, TextTableLastMatchingLineWinsAndEmptyValuesGiveTheKey) {
  TJigsawProject2 p(nullptr);
  // Keys match without regard to case, so both finish lines compete and the later one gives Ende.
  // The last line for of is empty, which hides the earlier von and returns the key as asked for.
  p.TextTable.SetText("finish=Fertig\nOF=von\nFinish=Ende\nof=\nnoequals");
  EXPECT_EQ(p.Translate("Finish"), "Ende");
  EXPECT_EQ(p.Translate("of"), "of");
  EXPECT_EQ(p.Translate("noequals"), "noequals");
}

TEST(ProjectModel, PictureIDRangesAndDerivedCounts) {
  // A playable ID lies in 1..65535. A wallpaper ID is a nonzero multiple of 65536, its low 16 bits
  // being zero. 65537 has bits in both halves and is neither, and so is 0.
  struct TCase {
    uint32_t id;
    bool playable, wallpaper;
  } const cases[] = {{0, false, false},     {1, true, false},      {65535, true, false},
                     {65536, false, true},  {65537, false, false}, {0x7FFF0000, false, true},
                     {0xFFFF0001, false, false}};
  TJigsawProject2 p(nullptr);
  int playable = 0, wallpapers = 0;
  for (const TCase &c : cases) {
    EXPECT_EQ(IsPlayableID(c.id), c.playable) << c.id;
    EXPECT_EQ(IsWallpaperID(c.id), c.wallpaper) << c.id;
    auto rec = std::make_unique<TBMPData>();
    rec->ID = c.id;
    p.Pictures.push_back(std::move(rec));
    playable += c.playable;
    wallpapers += c.wallpaper;
  }
  // The records went into the list directly, so the counts are not right until this call.
  p.UpdatePictureCounts();
  EXPECT_EQ(p.PictureCount(), playable);
  EXPECT_EQ(p.WallpaperCount(), wallpapers);
}

TEST(ProjectModel, AddPictureMakesFreshIDsOfItsKindWithTheirRecords) {
  // New IDs are drawn at random; a fixed seed makes the run repeatable.
  RandSeed(7);
  TJigsawProject2 p(nullptr);
  p.DefaultWallpaperStyle = 2;
  p.DefaultWallpaperValue2 = 9;
  // The two kinds alternate, so index 0 is playable and index 1 a wallpaper, which the checks
  // below rely on.
  for (int i = 0; i < 40; ++i) {
    p.AddPicture(false);
    p.AddPicture(true);
  }
  std::set<uint32_t> ids;
  for (const auto &pic : p.Pictures) {
    EXPECT_TRUE(IsPlayableID(pic->ID) || IsWallpaperID(pic->ID));
    EXPECT_TRUE(pic->Name.empty());
    EXPECT_TRUE(pic->Data.Bytes().empty());
    ids.insert(pic->ID);
  }
  // The set drops repeats, so 80 entries mean that no ID was drawn twice.
  EXPECT_EQ(ids.size(), 80u);
  EXPECT_EQ(p.PictureCount(), 40);
  EXPECT_EQ(p.WallpaperCount(), 40);
  ASSERT_EQ(p.PictureLevels.size(), 40u);
  ASSERT_EQ(p.Wallpapers.size(), 40u);
  const TPictureLevelRec *level = p.FindLevel(p.Pictures[0]->ID);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->MinPieces, 0);
  EXPECT_EQ(level->MaxPieces, 50);
  EXPECT_EQ(level->FixedLayout, 0);
  // A wallpaper gets a wallpaper record with the project's default style instead of a level range.
  EXPECT_EQ(p.Wallpapers[0]->PictureID, p.Pictures[1]->ID);
  EXPECT_EQ(p.Wallpapers[0]->Style, 2);
  EXPECT_EQ(p.Wallpapers[0]->Value2, 9);
  EXPECT_EQ(p.FindLevel(p.Pictures[1]->ID), nullptr);
  // A given ID is taken as it is.
  EXPECT_EQ(p.AddPicture(false, 65535)->ID, 65535u);
}

TEST(ProjectModel, NewPictureIDRaisesWhenEveryIDOfTheKindIsTaken) {
  TJigsawProject2 p(nullptr);
  // Takes every playable ID. Drawing again until a free one turns up would never end here, so
  // NewPictureID has to notice that none is left.
  for (uint32_t id = 1; id <= 65535; ++id) {
    auto rec = std::make_unique<TBMPData>();
    rec->ID = id;
    p.Pictures.push_back(std::move(rec));
  }
  p.UpdatePictureCounts();
  EXPECT_THROW(p.NewPictureID(false), EExecDataError);
  // The wallpaper range is counted apart and still has room.
  EXPECT_TRUE(IsWallpaperID(p.NewPictureID(true)));
}

/// A project with five pictures and one wallpaper (selected), as the game carries it.
void FiveAndOne(TJigsawProject2 &p) {
  // The wallpaper comes fourth, between playable pictures, so removing those in front of it moves
  // its index.
  for (uint32_t id : {11u, 12u, 13u, 65536u * 3, 14u, 15u}) {
    TBMPData *pic = p.AddPicture(IsWallpaperID(id), id);
    pic->Name = "p" + std::to_string(id);
    SetData(*pic, {1, 2, 3});
  }
  // A position in Pictures, not an ID.
  p.WallpaperIndex = 3;
  auto edges = std::make_unique<TPieceEdgesRec>();
  // Belongs to a playable picture, so a merge that removes the picture has to remove these edges
  // too.
  edges->PictureID = 12;
  p.PieceEdges.push_back(std::move(edges));
}

TEST(ProjectModel, MergingExtraPicturesReplacesThePlayablePictures) {
  TJigsawProject2 p(nullptr);
  FiveAndOne(p);
  TExtJigsawImages images;
  TExtJigsawImage *image = images.Add();
  image->ImageID = 12; // an ID a removed picture had
  image->ImgFormat = TImageFormat::ifJPEG;
  image->Stream.Bytes() = TestJpeg(8, 8);
  p.Assign(images);

  ASSERT_EQ(p.Pictures.size(), 2u);
  EXPECT_EQ(p.Pictures[0]->ID, 65536u * 3);
  // The pictures 11, 12 and 13 in front of the wallpaper are gone, so its index goes from 3 to 0.
  EXPECT_EQ(p.WallpaperIndex, 0) << "the wallpaper stays selected";
  const TBMPData &added = *p.Pictures[1];
  EXPECT_EQ(added.ID, 12u);
  EXPECT_EQ(added.Name, "Image#0");
  // JPEG data is taken over as it is, without being encoded again.
  EXPECT_EQ(added.Data.Bytes(), image->Stream.Bytes());
  ASSERT_EQ(p.PictureLevels.size(), 1u) << "the removed pictures' ranges go with them";
  EXPECT_EQ(p.FindLevel(12)->MinPieces, 0);
  // A merged picture gets the range 0..24, where AddPicture gives 0..50.
  EXPECT_EQ(p.FindLevel(12)->MaxPieces, 24);
  EXPECT_TRUE(p.PieceEdges.empty());
  EXPECT_EQ(p.PictureCount(), 1);
  EXPECT_EQ(p.WallpaperCount(), 1);
}

TEST(ProjectModel, MergingConvertsBitmapsAndDrawsMissingIDs) {
  TJigsawProject2 p(nullptr);
  TExtJigsawImages images;
  // The third entry has the letters of a bitmap but nothing that decodes, so it is left out
  // without ending the merge.
  const struct {
    TImageFormat format;
    TExtJigsawImageType type;
    Bytes data;
  } cases[] = {
      {TImageFormat::ifBMP, TExtJigsawImageType::itPicture, SaveBmp(jigsaw_test::RampPicture(9, 7), 24)},
      {TImageFormat::ifBMP, TExtJigsawImageType::itWallpaper, SaveBmp(jigsaw_test::RampPicture(5, 4), 32)},
      {TImageFormat::ifBMP, TExtJigsawImageType::itPicture, {'B', 'M', 1, 2}}, // left out
      {TImageFormat::ifJPEG, TExtJigsawImageType::itPicture, TestJpeg(6, 6)},
  };
  for (const auto &c : cases) {
    TExtJigsawImage *image = images.Add();
    // No ImageID is set, so the project draws one, and ImgType decides from which range.
    image->ImgFormat = c.format;
    image->ImgType = c.type;
    image->Stream.Bytes() = c.data;
  }
  p.Assign(images);
  ASSERT_EQ(p.Pictures.size(), 3u);
  // The number is the place in the source collection, so the dropped third image leaves a gap
  // between 1 and 3.
  const char *names[] = {"Image#0", "Image#1", "Image#3"};
  const int widths[] = {9, 5, 6};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p.Pictures[i]->Name, names[i]);
    TBitmap32 bmp;
    // This decodes for the former bitmaps as well, which shows that the project stores them as
    // JPEG.
    LoadJpeg(p.Pictures[i]->Data.Bytes(), bmp);
    EXPECT_EQ(bmp.Width(), widths[i]);
  }
  EXPECT_TRUE(IsPlayableID(p.Pictures[0]->ID));
  EXPECT_TRUE(IsWallpaperID(p.Pictures[1]->ID));
  EXPECT_EQ(p.Wallpapers.size(), 1u);
}

TEST(ProjectModel, MergingAnEmptyCollectionChangesNothing) {
  TJigsawProject2 p(nullptr);
  FiveAndOne(p);
  // Nothing to merge must not count as replacing the playable pictures with nothing.
  TExtJigsawImages images;
  p.Assign(images);
  EXPECT_EQ(p.Pictures.size(), 6u);
  EXPECT_EQ(p.PictureLevels.size(), 5u);
  EXPECT_EQ(p.PieceEdges.size(), 1u);
  EXPECT_EQ(p.WallpaperIndex, 3);
}

TEST(ProjectModel, ClearListsKeepsPicturesAndEmptiesTheRest) {
  TJigsawProject2 p(nullptr);
  FiveAndOne(p);
  p.Banners().Add();
  p.BannerContainers().Add();
  // The ten sound events and the default menus go too, so the project is not back in its fresh
  // state afterwards.
  p.ClearLists();
  EXPECT_EQ(p.Pictures.size(), 6u);
  EXPECT_TRUE(p.PictureLevels.empty());
  EXPECT_TRUE(p.Wallpapers.empty());
  EXPECT_TRUE(p.SoundEvents.empty());
  EXPECT_TRUE(p.Menu.empty());
  EXPECT_EQ(p.Banners().Count(), 0);
  EXPECT_EQ(p.BannerContainers().Count(), 0);
}

TEST(ProjectModel, SkinBitmapsFillTheSkinsThemeCollection) {
  const Bytes bmp = SaveBmp(jigsaw_test::RampPicture(6, 4), 24);
  TJigsawProject2 p(nullptr);
  // The property holds raw bytes, which are parsed when LoadSkinBitmaps is called. Of the two
  // strings, the second becomes the skin name.
  p.SkinBitmaps.Bytes() = TPayload().U16(1).U8(2).U32(uint32_t(bmp.size())).Raw(bmp).Str("").Str("Window_Top")
                              .U16(0).U16(0).U16(0).U16(0).U16(6).U16(4).U16(0);
  TPzThemeBitmapCollection bitmaps;
  p.LoadSkinBitmaps(bitmaps);
  ASSERT_EQ(bitmaps.Count(), 1);
  EXPECT_EQ(bitmaps.Item(0)->SkinName, "Window_Top");
  EXPECT_EQ(bitmaps.Item(0)->Bitmap().Width(), 6);
  // Loading replaces what the collection held, so an empty block empties it.
  p.SkinBitmaps.Clear();
  p.LoadSkinBitmaps(bitmaps);
  EXPECT_EQ(bitmaps.Count(), 0);
}

// Keeps the clipboard in a map; Refuse makes it turn a copy down.
class TFakeClipboard : public IClipboard {
public:
  bool Refuse = false;
  std::map<std::string, Bytes> Data;
  bool HasFormat(const std::string &format) override { return Data.count(format) != 0; }
  bool SetData(const std::string &format, const Bytes &bytes) override {
    if (Refuse)
      return false;
    // Assigning the whole map drops the earlier content, so one format is held at a time.
    Data = {{format, bytes}};
    return true;
  }
  Bytes GetData(const std::string &format) override { return Data[format]; }
};

TEST(ProjectModel, CopiesGoThroughTheClipboardAndBetweenProjects) {
  TTempDir dir;
  TJigsawProject2 source(nullptr);
  // Copying writes the project as a stream, and a project with a picture needs the piece templates
  // for that.
  UseLibrary(source, dir);
  SetData(*source.AddPicture(false, 5), TestJpeg());
  source.Title.Title = "Copied";

  TFakeClipboard host;
  TPzClipboard clipboard(&host);
  source.AssignTo(clipboard);
  ASSERT_TRUE(host.HasFormat("QuellmoraPRJX"));
  TJigsawProject2 pasted(nullptr);
  pasted.Assign(clipboard);
  EXPECT_EQ(pasted.Title.Title, "Copied");
  ASSERT_EQ(pasted.Pictures.size(), 1u);

  TJigsawProject2 copy(nullptr);
  copy.Assign(source);
  EXPECT_EQ(copy.Title.Title, "Copied");

  // A host that refuses and a clipboard with no host both end in an exception, so a failed copy
  // cannot pass unnoticed.
  host.Refuse = true;
  try {
    source.AssignTo(clipboard);
    FAIL();
  } catch (const EExecDataError &e) {
    EXPECT_STREQ(e.what(), "Unable to copy data to clipboard");
  }
  TPzClipboard none(nullptr);
  EXPECT_THROW(source.AssignTo(none), EExecDataError);
  // A clipboard without a project is not a source.
  TFakeClipboard empty;
  // Pasting from a clipboard without the project format is a conversion error, not an empty
  // project.
  TPzClipboard emptyClipboard(&empty);
  EXPECT_THROW(copy.Assign(emptyClipboard), EConvertError);
}

} // namespace
