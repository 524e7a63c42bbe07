/*
 * Checks how a whole project is written to a stream and read back. A stream is an optional preview
 * block followed by a compressed body of tagged records. Some tests fill a project, save it and
 * load it into a second one; others build bodies by hand to reach old, odd or damaged forms the
 * writer does not produce. A fix-up after reading completes what older streams lack. Saving a
 * project with pictures needs a template library, so tests call UseLibrary first or place the
 * library file themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ProjectTestHelpers.h"
#include "uJigsawProjectMenu.h"
#include "uPzBmpCodec.h"
#include "uPzHostServices.h"
#include "uPzIconCodec.h"
#include "uPzStreamFunc.h"
#include "uJigsawDataType.h"
#include "uSprCreator2.h"

using namespace project_test;

namespace {

// The bytes climb by 7 and wrap at 256. Different seeds give different blocks, so data read into
// the wrong field shows.
Bytes Blob(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = uint8_t(seed + i * 7);
  return b;
}

// Rewinds after replacing the bytes, so a later read starts at the beginning and not where the old
// content was left.
void SetBlock(TMemoryStream &s, const Bytes &b) {
  s.Bytes() = b;
  s.SetPosition(0);
}

/// The inflated body of a written project stream.
Bytes BodyOf(const Bytes &stream) {
  // Expects a stream with a preview: bytes 4 to 7 hold the preview's length v, low byte first, and
  // the compressed body starts at 8 + v. With v = 100 that is offset 108.
  const uint32_t v = uint32_t(stream[4] | stream[5] << 8 | stream[6] << 16 | stream[7] << 24);
  return DecompressBuffer(stream.data() + 8 + v, stream.size() - 8 - v);
}

// Finds the bytes at any offset, so the needle should be long enough not to turn up by chance.
bool Contains(const Bytes &haystack, const Bytes &needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// A tag of 2 bytes and a length of 4. The length is not compared with what follows, which lets
// tests state a wrong one.
Bytes Header(uint16_t tag, uint32_t length) { return TPayload().U16(tag).U32(length); }

void AddScriptWithText(TScriptItem &script, int32_t id, const std::string &text) {
  script.SetID(id);
  SetStringParameter(script, text);
}

/// A project that uses every record kind the writer writes.
void FillEveryRecord(TJigsawProject2 &p) {
  // AddPicture also makes the level range and the wallpaper record that are changed further down
  // through PictureLevels[0] and Wallpapers[0].
  SetData(*p.AddPicture(false, 5), TestJpeg());
  TBMPData *wallpaper = p.AddPicture(true, 65536 * 2);
  SetData(*wallpaper, TestJpeg(32, 16));
  wallpaper->Name = "table.jpg";
  p.Pictures[0]->Name = "first.jpg";
  auto sound = std::make_unique<TWaveData>();
  sound->ID = 3;
  sound->Name = "snap.wav";
  SetData(*sound, Blob(100, 1));
  p.Sounds.push_back(std::move(sound));
  // Sound 4 is not in the project; an event keeps such an ID through saving and loading.
  p.SoundEvents[8]->SoundIDs = {3, 4};
  p.SavedGame.Cols = 2;
  p.SavedGame.Rows = 1;
  // A piece record takes 40 bytes, so 2 x 1 pieces need 80, and the 1 x 1 layout below needs 40.
  SetBlock(p.SavedGame.Pieces, Blob(80, 2));
  auto layout = std::make_unique<TPieceLayoutRec>();
  layout->PictureID = 5;
  layout->Cols = 1;
  layout->Rows = 1;
  SetBlock(layout->Pieces, Blob(40, 3));
  p.PictureLayouts.push_back(std::move(layout));
  p.GeneratorSettings = {5, 6, 1, 0x123456};
  p.MinPieces = 10;
  p.MaxPieces = 30;
  p.PictureLevels[0]->FixedLayout = 1;
  p.PlayOrder = 2;
  p.TimeLimitOn = 1;
  p.TimeLimit = 300;
  p.WindowStyle = 19;
  SetBlock(p.LegacySkinBitmap, Blob(30, 4));
  auto button = std::make_unique<TSkinButtonRec>();
  button->ID = 77;
  button->Left = -3;
  button->Top = 4;
  // The three images have equal sizes but different seeds, so a swap between them would show. The
  // test of odd lengths counts on their 48 bytes together.
  SetBlock(button->ImageNormal, Blob(16, 5));
  SetBlock(button->ImageUp, Blob(16, 6));
  SetBlock(button->ImageDown, Blob(16, 7));
  button->Width = button->Height = 2;
  button->Command = 15;
  button->Reserved = 9;
  p.SkinButtons.push_back(std::move(button));
  p.PlayArea = {1, 2, 300, 200, 0};
  p.DefaultWallpaperStyle = 3;
  p.DefaultWallpaperValue2 = 5;
  auto skin = std::make_unique<TSkinRec>();
  // The label and the banner container below refer to the skin by this ID, and the skin refers to
  // its button by 77.
  skin->ID = 500;
  skin->WindowStyle = 19;
  SetBlock(skin->Bitmap, Blob(50, 8));
  skin->ExtraSize = 1234; // a kept value, not bytes
  skin->ButtonIDs = {77};
  skin->AreaLeft = 10;
  skin->AreaTop = 11;
  skin->AreaWidth = 400;
  skin->AreaHeight = 300;
  skin->AreaExtra = 13;
  skin->Reserved = 14;
  p.Skins.push_back(std::move(skin));
  p.Title.Title = "Every record";
  p.Icon.Bytes() = SaveIcon(jigsaw_test::RampPicture(4, 4));
  p.SoundOn = 0;
  p.WindowPosition = 2;
  p.Wallpapers[0]->Style = 1;
  auto group = std::make_unique<TActionGroup>(nullptr);
  group->SetCaption("Group");
  TActionItem *action = group->AddAction();
  action->SetCaption("Act");
  AddScriptWithText(*action->AddScript(), 13, "page.html");
  p.ActionGroups.push_back(std::move(group));
  auto node = std::make_unique<TMenuExRec>();
  node->ID = 900;
  node->MenuKind = kMenuKindPopup;
  node->Name = "Links";
  node->Caption = "";
  node->Visible = 0;
  node->Reserved = 3;
  auto child = std::make_unique<TMenuExRec>();
  child->ID = 901;
  // Set to the parent's ID, as the tree has it, so the fix-up on loading has nothing to change.
  child->ParentID = 900;
  child->Caption = "-";
  AddScriptWithText(*child->Script, 11, "http://example.org");
  node->Children.push_back(std::move(child));
  p.Menu.push_back(std::move(node));
  // The wallpaper was added second, so its position in Pictures is 1.
  p.WallpaperIndex = 1;
  p.SkinIndex = 0;
  auto edges = std::make_unique<TPieceEdgesRec>();
  edges->PictureID = 5;
  // Picture 5 brings its edges along, so loading must keep these two rather than work out new
  // ones.
  edges->Edges = {{0, 0, 1, 2}, {1, 0, 0, 3}};
  p.PieceEdges.push_back(std::move(edges));
  p.UseStoredEdges = 0;
  auto label = std::make_unique<TSkinLabelRec>();
  label->ID = 40;
  label->SkinID = 500;
  label->Left = 5;
  label->Top = 6;
  label->Width = 70;
  label->Height = 20;
  label->Transparent = 1;
  label->Spare = 2;
  label->Color = 0x00FF00;
  label->Font = {0x0000FF, "Verdana", -12, 9, kFontBold | kFontItalic};
  SetBlock(label->Data, {'T', 'i', 'm', 'e'});
  p.Labels.push_back(std::move(label));
  p.NoRotation = 1;
  p.SpareByte = 9;
  p.OutlineMode = 1;
  // The widths are 20 and 21, and the other values grow with i as well, so the banners cannot be
  // mistaken for each other. The URL is set before the event so that the script can carry it.
  for (int i = 0; i < 2; ++i) {
    TBanner *banner = p.Banners().Add();
    banner->SetName("banner" + std::to_string(i));
    banner->URL = "http://example.org/" + std::to_string(i);
    banner->Left = i;
    banner->Top = 2 * i;
    banner->Interval = 1000 * (i + 1);
    banner->Data.Bytes() = TestJpeg(20 + i, 10);
    banner->SetEventID(i == 0 ? 11 : 13);
    banner->UpdateSize();
  }
  TBannerContainer *container = p.BannerContainers().Add();
  container->SetName("strip");
  container->SkinID = 500;
  container->Left = 7;
  container->Top = 8;
  // Added in reverse, so the container's own order differs from that of the collection and has to
  // be stored.
  container->Add(p.Banners().Items(1));
  container->Add(p.Banners().Items(0));
  p.SoundFormats.Add(3, 4);
  auto buttonScript = std::make_unique<TButtonScriptRec>();
  buttonScript->ID = 600;
  buttonScript->ButtonID = 77;
  buttonScript->Script->SetID(15);
  int32_t value = 42;
  buttonScript->Script->Parameter().Add(kScriptParamInteger, 4, &value);
  buttonScript->Reserved = 4;
  p.ButtonScripts.push_back(std::move(buttonScript));
  AddScriptWithText(*p.StartActions().AddScript(), 13, "start.html");
  p.ExitActions().AddScript()->SetID(16);
  p.WinActions().AddScript()->SetID(18);
  // The template text and the numbers around it form one record; the values differ enough to show
  // a shifted read.
  p.HighScoreEntry = {1, 1, "entry.html", 320, 240};
  p.Options = kOptNoHighScores | kOptDragModeOff | kOptShowGuide | kOptShowPreview;
  p.ShadeLevel = 5;
  p.PreviewSize = 6;
  p.Language.SetText("quit=Really quit?");
  p.Splash2.SetWidth(33);
  p.SetName("Everything");
  p.StoreReflection();
}

TEST(ProjectStream, RoundTripOfEveryRecordKind) {
  TTempDir dir;
  TJigsawProject2 p(nullptr);
  UseLibrary(p, dir);
  FillEveryRecord(p);
  const Bytes stream = Save(p);

  TJigsawProject2 q(nullptr);
  // The target is a fresh project, so values that differ from the defaults must have come from the
  // stream.
  Load(q, stream);
  ASSERT_EQ(q.Pictures.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(q.Pictures[i]->ID, p.Pictures[i]->ID);
    EXPECT_EQ(q.Pictures[i]->Name, p.Pictures[i]->Name);
    EXPECT_EQ(q.Pictures[i]->Data.Bytes(), p.Pictures[i]->Data.Bytes());
  }
  ASSERT_EQ(q.Sounds.size(), 1u);
  EXPECT_EQ(q.Sounds[0]->Name, "snap.wav");
  EXPECT_EQ(q.Sounds[0]->Data.Bytes(), p.Sounds[0]->Data.Bytes());
  ASSERT_EQ(q.SoundEvents.size(), 10u);
  EXPECT_EQ(q.SoundEvents[8]->Slot, 8);
  EXPECT_EQ(q.SoundEvents[8]->SoundIDs, (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(q.SavedGame.Cols, 2);
  EXPECT_EQ(q.SavedGame.Rows, 1);
  EXPECT_EQ(q.SavedGame.Pieces.Bytes(), p.SavedGame.Pieces.Bytes());
  ASSERT_EQ(q.PictureLayouts.size(), 1u);
  EXPECT_EQ(q.PictureLayouts[0]->Pieces.Bytes(), Blob(40, 3));
  EXPECT_EQ(q.GeneratorSettings.PieceSizeFactor, 5);
  EXPECT_EQ(q.GeneratorSettings.SpareSetting, 6);
  EXPECT_EQ(q.GeneratorSettings.EdgeColorFlag, 1);
  EXPECT_EQ(q.GeneratorSettings.EdgeColor, 0x123456);
  EXPECT_EQ(q.MinPieces, 10);
  EXPECT_EQ(q.MaxPieces, 30);
  ASSERT_EQ(q.PictureLevels.size(), 1u);
  EXPECT_EQ(q.PictureLevels[0]->FixedLayout, 1);
  // The picture's own upper limit from AddPicture. The project-wide limit of 30 is a separate
  // value and must not replace it.
  EXPECT_EQ(q.PictureLevels[0]->MaxPieces, 50);
  EXPECT_EQ(q.PlayOrder, 2);
  EXPECT_EQ(q.TimeLimitOn, 1);
  EXPECT_EQ(q.TimeLimit, 300);
  EXPECT_EQ(q.WindowStyle, 19);
  EXPECT_EQ(q.LegacySkinBitmap.Bytes(), Blob(30, 4));
  ASSERT_EQ(q.SkinButtons.size(), 1u);
  const TSkinButtonRec &button = *q.SkinButtons[0];
  EXPECT_EQ(button.Left, -3);
  EXPECT_EQ(button.ImageNormal.Bytes(), Blob(16, 5));
  EXPECT_EQ(button.ImageUp.Bytes(), Blob(16, 6));
  EXPECT_EQ(button.ImageDown.Bytes(), Blob(16, 7));
  EXPECT_TRUE(button.ImageExtra.Bytes().empty());
  EXPECT_EQ(button.Command, 15);
  EXPECT_EQ(button.Reserved, 9u);
  EXPECT_EQ(q.PlayArea.Width, 300);
  EXPECT_EQ(q.PlayArea.Top, 2);
  EXPECT_EQ(q.DefaultWallpaperStyle, 3);
  EXPECT_EQ(q.DefaultWallpaperValue2, 5);
  ASSERT_EQ(q.Skins.size(), 1u);
  EXPECT_EQ(q.Skins[0]->ExtraSize, 1234u);
  EXPECT_EQ(q.Skins[0]->ButtonIDs, (std::vector<uint32_t>{77}));
  EXPECT_EQ(q.Skins[0]->Bitmap.Bytes(), Blob(50, 8));
  EXPECT_EQ(q.Skins[0]->AreaExtra, 13);
  EXPECT_EQ(q.Skins[0]->Reserved, 14u);
  EXPECT_EQ(q.Title.Title, "Every record");
  EXPECT_EQ(q.Icon.Bytes(), p.Icon.Bytes());
  EXPECT_EQ(q.SoundOn, 0);
  EXPECT_EQ(q.WindowPosition, 2);
  ASSERT_EQ(q.Wallpapers.size(), 1u);
  EXPECT_EQ(q.Wallpapers[0]->Style, 1);
  ASSERT_EQ(q.ActionGroups.size(), 1u);
  EXPECT_EQ(q.ActionGroups[0]->Caption(), "Group");
  ASSERT_EQ(q.ActionGroups[0]->ActionCount(), 1);
  EXPECT_EQ(q.ActionGroups[0]->Actions(0)->Scripts(0)->ID(), 13);
  // The two default menus come first, then the added Links node.
  ASSERT_EQ(q.Menu.size(), 3u);
  const TMenuExRec &links = *q.Menu[2];
  EXPECT_EQ(links.MenuKind, kMenuKindPopup);
  EXPECT_EQ(links.Name, "Links");
  EXPECT_EQ(links.Visible, 0);
  EXPECT_EQ(links.Reserved, 3u);
  ASSERT_EQ(links.Children.size(), 1u);
  EXPECT_EQ(links.Children[0]->ParentID, 900u);
  EXPECT_EQ(links.Children[0]->Script->ID(), 11);
  ASSERT_EQ(links.Children[0]->Script->Parameter().Count(), 1);
  EXPECT_EQ(q.Menu[0]->Children[0]->Script->ID(), 3);
  EXPECT_EQ(q.WallpaperIndex, 1);
  ASSERT_EQ(q.PieceEdges.size(), 1u);
  EXPECT_EQ(q.PieceEdges[0]->Edges, p.PieceEdges[0]->Edges);
  EXPECT_EQ(q.UseStoredEdges, 0);
  ASSERT_EQ(q.Labels.size(), 1u);
  const TSkinLabelRec &label = *q.Labels[0];
  EXPECT_EQ(label.SkinID, 500u);
  EXPECT_EQ(label.Font.Name, "Verdana");
  EXPECT_EQ(label.Font.Height, -12);
  EXPECT_EQ(label.Font.Style, kFontBold | kFontItalic);
  EXPECT_EQ(label.Spare, 2);
  EXPECT_EQ(label.Color, 0x00FF00);
  EXPECT_EQ(label.Data.Bytes(), (Bytes{'T', 'i', 'm', 'e'}));
  EXPECT_EQ(q.NoRotation, 1);
  EXPECT_EQ(q.SpareByte, 9);
  EXPECT_EQ(q.OutlineMode, 1);
  ASSERT_EQ(q.Banners().Count(), 2);
  const TBanner &banner = *q.Banners().Items(0);
  EXPECT_EQ(banner.ID, p.Banners().Items(0)->ID);
  EXPECT_EQ(banner.URL, "http://example.org/0");
  EXPECT_EQ(banner.Interval, 1000);
  EXPECT_EQ(banner.Width(), 20);
  EXPECT_EQ(banner.Script().Parameter().Count(), 1) << "the open-link command carries the URL";
  ASSERT_EQ(q.BannerContainers().Count(), 1);
  const TBannerContainer &container = *q.BannerContainers().Items(0);
  EXPECT_EQ(container.Name(), "strip");
  ASSERT_EQ(container.Count(), 2);
  // Compares pointers: the container refers to the banners of the loaded project and holds no
  // copies. Its first slot is banner 1, as it was added.
  EXPECT_EQ(container.Items(0), q.Banners().Items(1));
  // The wider of 21 and 20.
  EXPECT_EQ(container.Width(), 21);
  EXPECT_EQ(q.SoundFormats.Items(), p.SoundFormats.Items());
  ASSERT_EQ(q.ButtonScripts.size(), 1u);
  EXPECT_EQ(q.ButtonScripts[0]->Script->ID(), 15);
  EXPECT_EQ(q.ButtonScripts[0]->Reserved, 4u);
  EXPECT_EQ(q.StartActions().ScriptCount(), 1);
  EXPECT_EQ(q.ExitActions().Scripts(0)->ID(), 16);
  EXPECT_EQ(q.WinActions().Scripts(0)->ID(), 18);
  EXPECT_EQ(q.HighScoreEntry.Template, "entry.html");
  EXPECT_EQ(q.HighScoreEntry.Height, 240);
  EXPECT_EQ(q.Options, p.Options);
  EXPECT_EQ(q.ShadeLevel, 5);
  EXPECT_EQ(q.PreviewSize, 6);
  EXPECT_EQ(q.PieceTemplates.Bytes(), p.PieceTemplates.Bytes());
  EXPECT_FALSE(q.PieceTemplates.Bytes().empty());
  // The text comes back with a line end behind every line, which the assigned text did not have.
  EXPECT_EQ(q.Language.Text(), "quit=Really quit?\r\n");
  EXPECT_EQ(q.Splash2.Width(), 33);
  EXPECT_EQ(q.Name(), "Everything");
  // The preview: a thumbnail below 64 pixels and the grid of the first picture.
  EXPECT_LT(q.Preview.Bitmap.Width(), 64);
  EXPECT_EQ(q.Preview.Bitmap.Width(), p.Preview.Bitmap.Width());
  EXPECT_GE(q.Preview.Cols, 3);
  EXPECT_EQ(q.Preview.Cols, p.Preview.Cols);

  // Written again, the stream is the same.
  UseLibrary(q, dir);
  // Equal bytes also cover fields that are not checked by name above, and show that loading does
  // not add a second set of defaults or derived records.
  EXPECT_EQ(Save(q), stream);
}

TEST(ProjectStream, RecordsWithOddLengthsAreWrittenAsTheFormatHasThem) {
  TTempDir dir;
  TJigsawProject2 p(nullptr);
  UseLibrary(p, dir);
  FillEveryRecord(p);
  // Records can be searched for in the inflated body only, as the stream holds them compressed.
  const Bytes body = BodyOf(Save(p));
  // The body opens with the byte 3 and the letters PZZ, ahead of the first record.
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 4), (Bytes{3, 'P', 'Z', 'Z'}));
  // Skin button: the images (48 bytes) plus 60.
  EXPECT_TRUE(Contains(body, TPayload().Raw(Header(7871, 48 + 60)).U32(77)));
  // Wallpaper defaults: the second value counts zero bytes written after it.
  EXPECT_TRUE(Contains(body, TPayload().Raw(Header(7875, 8)).U32(3).U32(5).Raw(Bytes(5, 0)).U16(7876)));
  // Banner: the name and data lengths plus 25.
  const TBanner &banner = *p.Banners().Items(0);
  // The 7 is the length of the name banner0. The URL is not part of the sum, so the stated length
  // is not the real size of the record.
  EXPECT_TRUE(Contains(body, TPayload().Raw(Header(7888, uint32_t(7 + banner.Data.Bytes().size() + 25))).U32(banner.ID)));
  // The end record closes the body.
  EXPECT_EQ(Bytes(body.end() - 6, body.end()), Header(7850, 0));
}

TEST(ProjectStream, EmptyIconIsWrittenWithZeroLengthAndReadsEmpty) {
  TTempDir dir;
  TJigsawProject2 p(nullptr);
  UseLibrary(p, dir);
  const Bytes stream = Save(p);
  // The length is 8 because two 32-bit zeros follow; the first is the icon's size.
  EXPECT_TRUE(Contains(BodyOf(stream), TPayload().Raw(Header(7878, 8)).U32(0).U32(0)));
  TJigsawProject2 q(nullptr);
  // Bytes put there beforehand prove that an empty record clears the icon and is not just ignored.
  q.Icon.Bytes() = {1, 2, 3};
  Load(q, TBodyBuilder().Record(7878, TPayload().U32(0).U32(0)).Stream());
  EXPECT_TRUE(q.Icon.Bytes().empty());
}

TEST(ProjectStream, WriterLeavesOutPicturesAndSoundsWithoutData) {
  TTempDir dir;
  TJigsawProject2 p(nullptr);
  UseLibrary(p, dir);
  // Picture 9 and the sound below have no data, so after the round trip just picture 10 is left.
  p.AddPicture(false, 9);
  SetData(*p.AddPicture(false, 10), TestJpeg());
  p.Sounds.push_back(std::make_unique<TWaveData>());
  TJigsawProject2 q(nullptr);
  Load(q, Save(p));
  ASSERT_EQ(q.Pictures.size(), 1u);
  EXPECT_EQ(q.Pictures[0]->ID, 10u);
  EXPECT_TRUE(q.Sounds.empty());
}

TEST(ProjectStream, RecordsTheWriterDropsAreReadButNotWrittenAgain) {
  TBodyBuilder b;
  // The file name in record 8085 is led by its length, 10, so the two zeros behind it do not
  // become part of the name.
  b.Record(8084, TPayload().U8(3).U8(100).U32(0x112233))
      .Record(8085, TPayload().U8(10).Raw({'s', 'c', 'o', 'r', 'e', 's', '.', 'd', 'a', 't'}).Raw({0, 0}))
      .Record(8086, {9, 8, 7})
      .Record(7861, TPayload().Str("Old").Str("&Old").U8(1).U32(0).Str("More").Str("").U8(0).U32(0));
  TJigsawProject2 p(nullptr);
  Load(p, b.Stream());
  EXPECT_EQ(p.GuideMode, 3);
  EXPECT_EQ(p.GuideAlpha, 100);
  EXPECT_EQ(p.GuideColor, 0x112233);
  EXPECT_EQ(p.HighScoreFile, "scores.dat");
  EXPECT_EQ(p.SkinBitmaps.Bytes(), (Bytes{9, 8, 7}));
  ASSERT_EQ(p.MenuItems.size(), 2u);
  EXPECT_EQ(p.MenuItems[0]->Caption, "&Old");
  EXPECT_EQ(p.MenuItems[1]->Name, "More");

  TTempDir dir;
  UseLibrary(p, dir);
  TJigsawProject2 q(nullptr);
  Load(q, Save(p));
  // The second project shows the defaults of a fresh one, because the writer left these records
  // out.
  EXPECT_EQ(q.GuideMode, 2);
  EXPECT_EQ(q.GuideAlpha, 255);
  EXPECT_EQ(q.GuideColor, clAppWorkSpace);
  EXPECT_EQ(q.HighScoreFile, "JigsawHighScore.dat");
  EXPECT_TRUE(q.SkinBitmaps.Bytes().empty());
  EXPECT_TRUE(q.MenuItems.empty());
}

TEST(ProjectStream, UnknownTagsAndOddLengthsArePassedOver) {
  const std::string title = "After";
  // This record follows the odd one in every case. A reader that ends up even one byte off would
  // miss it, so the title shows that the odd record was passed over exactly.
  const Bytes titleRecord = TPayload().Str(title).U32(0);
  // The records hold their own header, right or wrong. The skin button states 62 bytes but has 11
  // fields of 4 bytes and 2 image bytes, 46 in all, so the reader must go by the fields. The fixed
  // record states 12 and uses 8, so there the surplus 4 are skipped by length.
  struct TCase {
    const char *name;
    Bytes records;
  } const cases[] = {
      {"unknown tag", TPayload().Raw(Header(9999, 5)).Raw({1, 2, 3, 4, 5})},
      {"reserved 7874", TPayload().Raw(Header(7874, 12)).U32(4).U32(0xFFFFFFFF).U32(0)},
      {"guide with another length", TPayload().Raw(Header(8084, 2)).Raw({5, 5})},
      {"fixed record with surplus", TPayload().Raw(Header(7862, 12)).U8(2).Raw({0, 0, 0}).U32(0).U32(0xAAAAAAAA)},
      {"skin button, L = images + 60", TPayload().Raw(Header(7871, 2 + 60)).U32(1).U32(0).U32(0)
                                           .U32(2).Raw({1, 2}).U32(0).U32(0).U32(0).U32(1).U32(1).U32(6).U32(0)},
      {"skin with a kept ExtraSize", TPayload().Raw(Header(7876, 42)).U32(1).U16(19).U32(0).U32(100000)
                                         .U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0)},
      {"wallpaper defaults with bytes", TPayload().Raw(Header(7875, 8)).U32(1).U32(3).Raw({7, 7, 7})},
      {"wallpaper defaults, negative", TPayload().Raw(Header(7875, 8)).U32(1).U32(0xFFFFFFFF)},
      {"banner length not used", TPayload().Raw(Header(7888, 0)).U32(5).Str("b").Str("u").U32(0).U32(0)
                                     .U32(0).U32(0).U8(0).U32(0)},
      {"level with L = 0", TPayload().Raw(Header(7867, 0))},
  };
  for (const TCase &c : cases) {
    TBodyBuilder b;
    // Goes in raw, without the length that Record would work out. For the wallpaper defaults, a
    // second value of 3 means that three more bytes follow; FFFFFFFF is -1 as a signed number and
    // means that none do.
    b.Writer().Bytes(c.records);
    b.Record(7877, titleRecord);
    TJigsawProject2 p(nullptr);
    ASSERT_NO_THROW(Load(p, b.Stream())) << c.name;
    EXPECT_EQ(p.Title.Title, title) << c.name;
  }
}

TEST(ProjectStream, ShortFixedRecordsReadTheirBytesAndZeros) {
  TJigsawProject2 p(nullptr);
  p.TimeLimit = 99;
  // The record has 4 bytes, enough for the switch alone. The limit is then read as 0; the 99 set
  // before does not survive.
  Load(p, TBodyBuilder().Raw(7863, 4, {1, 0, 0, 0}).Stream());
  EXPECT_EQ(p.TimeLimitOn, 1);
  EXPECT_EQ(p.TimeLimit, 0);
}

TEST(ProjectStream, StreamWithoutPreviewIsABody) {
  TJigsawProject2 p(nullptr);
  // With false the builder leaves out the preview block, so the compressed body starts at the
  // first byte and the preview bitmap stays empty.
  Load(p, TBodyBuilder().Record(7862, TPayload().U8(1).Raw({0, 0, 0}).U32(0)).Stream(false));
  EXPECT_EQ(p.PlayOrder, 1);
  EXPECT_EQ(p.Preview.Bitmap.Width(), 0);
}

TEST(ProjectStream, PreviewRecordsAreRead) {
  const Bytes bmp = SaveBmp(jigsaw_test::RampPicture(5, 3), 32);
  // The record with tag 1 is unknown and is passed over by its length of 2. The preview record
  // adds 16 to the bitmap's size for its four 32-bit fields, and 7865 ends the preview.
  const Bytes previewRecords = TPayload().Raw(Header(1, 2)).Raw({0, 0}).Raw(Header(7864, uint32_t(bmp.size() + 16)))
                                   .U32(3).U32(4).U32(uint32_t(bmp.size())).Raw(bmp).U32(0).Raw(Header(7865, 0));
  // The mark 57005, a 16-bit zero and the size of the records make up the 8 bytes in front of
  // them.
  Bytes stream = TPayload().U16(57005).U16(0).U32(uint32_t(previewRecords.size())).Raw(previewRecords);
  const Bytes body = TBodyBuilder().Stream(false);
  stream.insert(stream.end(), body.begin(), body.end());
  TJigsawProject2 p(nullptr);
  Load(p, stream);
  EXPECT_EQ(p.Preview.Cols, 3);
  EXPECT_EQ(p.Preview.Rows, 4);
  EXPECT_EQ(p.Preview.Bitmap.Width(), 5);
  EXPECT_EQ(p.Preview.Bitmap.Height(), 3);
}

TEST(ProjectStream, LayoutRecordDoesNotTouchTheSavedGame) {
  TJigsawProject2 p(nullptr);
  // A layout carries columns, rows and piece data just as the saved game does, so the test makes
  // sure the one is not read into the other.
  Load(p, TBodyBuilder().Record(7868, TPayload().U32(5).U32(1).U32(1).Raw(Blob(40, 1)).U32(0)).Stream());
  ASSERT_EQ(p.PictureLayouts.size(), 1u);
  EXPECT_EQ(p.PictureLayouts[0]->PictureID, 5u);
  EXPECT_EQ(p.PictureLayouts[0]->Pieces.Bytes(), Blob(40, 1));
  EXPECT_EQ(p.SavedGame.Cols, 0);
  EXPECT_TRUE(p.SavedGame.Pieces.Bytes().empty());
}

TEST(ProjectStream, MenuTreesOfBothForms) {
  // The block gets its own ID, 14, to differ from the 7 that the node around it states.
  TMemoryStream script;
  TScriptItem block(nullptr);
  block.SetID(14);
  block.SaveToStream(script);
  // Node: ID, ParentID, kind, Name, Caption, Visible, script ID [, script block], Reserved.
  const Bytes current = TPayload().U32(1).U32(10).U32(0).U8(0).Str("N").Str("C").U8(1).U32(7)
                            .U32(uint32_t(script.Size())).Raw(script.Bytes()).U32(0)
                            .U32(1).U32(0).U32(10).U8(1).Str("").Str("-").U8(1).U32(0xFFFFFFFF).U32(0).U32(0).U32(0);
  // The older form has no script block: the script ID is followed directly by the reserved value
  // and the number of children. The newer one puts the block's size, which may be 0, between them.
  const Bytes older = TPayload().U32(1).U32(20).U32(0).U8(0).Str("Old").Str("").U8(0).U32(5).U32(0).U32(0);
  TJigsawProject2 p(nullptr);
  Load(p, TBodyBuilder().Record(7890, current).Stream());
  ASSERT_EQ(p.Menu.size(), 1u);
  EXPECT_EQ(p.Menu[0]->Script->ID(), 14) << "the script block's own ID wins over the node's";
  ASSERT_EQ(p.Menu[0]->Children.size(), 1u);
  // FFFFFFFF is read as a signed number, and an empty block leaves it in place.
  EXPECT_EQ(p.Menu[0]->Children[0]->Script->ID(), -1);
  EXPECT_NE(p.Menu[0]->Children[0]->ID, 0u) << "the fix-up gives the node an ID";
  EXPECT_EQ(p.Menu[0]->Children[0]->ParentID, 10u);
  Load(p, TBodyBuilder().Record(7882, older).Stream());
  // The second load goes into the same project and replaces the menu instead of adding to it.
  ASSERT_EQ(p.Menu.size(), 1u);
  EXPECT_EQ(p.Menu[0]->Name, "Old");
  EXPECT_EQ(p.Menu[0]->Script->ID(), 5);
  EXPECT_EQ(p.Menu[0]->Visible, 0);
}

TEST(ProjectStream, ContainerNamingAMissingBannerDropsThatSlot) {
  const Bytes banner = TPayload().U32(5).Str("b").Str("").U32(0).U32(0).U32(0).U32(500).U8(0).U32(0);
  // Three slots name the banners 5, 6 and 5. There is no 6, so two slots remain, and both lead to
  // the same banner, since repeats are allowed. The values 1 and 2 behind them arrive in Left and
  // Top, so the dropped ID was still read.
  const Bytes container = TPayload().U32(1).Str("c").U32(0).U32(3).U32(5).U32(6).U32(5).U32(1).U32(2);
  TJigsawProject2 p(nullptr);
  Load(p, TBodyBuilder().Record(7888, banner).Record(7889, container).Stream());
  ASSERT_EQ(p.BannerContainers().Count(), 1);
  const TBannerContainer &c = *p.BannerContainers().Items(0);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Items(0), p.Banners().Items(0));
  EXPECT_EQ(c.Items(1), p.Banners().Items(0));
  EXPECT_EQ(c.Left, 1);
  EXPECT_EQ(c.Top, 2);
}

TEST(ProjectStream, OptionBitsMapToTheirSettings) {
  // Bits 0 to 2 are switches, 3 to 5 hold the shade, 6 shows the preview and 7 to 9 hold its size,
  // where 0 gives 3. The value 5 << 7 = 640 therefore means size 5, and 0x3FF sets all ten bits.
  struct TCase {
    uint32_t bits;
    uint8_t options, shade, previewSize;
  } const cases[] = {
      {0, 0, 0, 3},
      {1, kOptNoHighScores, 0, 3},
      {2, kOptDragModeOff, 0, 3},
      {4, kOptShowGuide, 0, 3},
      {7 << 3, 0, 7, 3},
      {1 << 6, kOptShowPreview, 0, 3},
      {5 << 7, 0, 0, 5},
      {0x3FF, kOptNoHighScores | kOptDragModeOff | kOptShowGuide | kOptShowPreview, 7, 7},
  };
  for (const TCase &c : cases) {
    TJigsawProject2 p(nullptr);
    // Starts at 4 so that a shade of 0 in the stream is seen to overwrite it.
    p.ShadeLevel = 4;
    Load(p, TBodyBuilder().Record(8080, TPayload().U32(c.bits)).Stream());
    EXPECT_EQ(p.Options, c.options) << c.bits;
    EXPECT_EQ(p.ShadeLevel, c.shade) << c.bits;
    EXPECT_EQ(p.PreviewSize, c.previewSize) << c.bits;
    // A stored size of 0 is read as 3 and would be written back as 3, so the way back is compared
    // only where the size bits are set.
    if (c.bits != 0 && (c.bits >> 7) != 0)
      EXPECT_EQ(OptionBitsOf(c.options, c.shade, c.previewSize), c.bits);
  }
}

TEST(ProjectStream, BadStreamsRaiseTheirErrors) {
  const Bytes good = TBodyBuilder().Stream();
  // The first byte should be 3. All else is in order, so the header is the only reason to fail.
  Bytes badHeader = TPayload().Raw({4, 'P', 'Z', 'Z'}).Raw(Header(7850, 0));
  badHeader = CompressBuffer(badHeader.data(), badHeader.size());
  // This failure has its own message and must not be an EReadError. That class derives from
  // Exception, so its handler has to stand first or it would never be reached.
  try {
    TJigsawProject2 p(nullptr);
    Load(p, badHeader);
    FAIL();
  } catch (const EReadError &) {
    FAIL() << "the header is checked";
  } catch (const Exception &e) {
    EXPECT_STREQ(e.what(), "Stream data contains invalid project format.");
  }

  const Bytes notZlib = TPayload().U16(57005).U16(0).U32(0).Raw({1, 2, 3, 4, 5, 6});
  // Leaves out the record 7850, so the body runs out before the reader is told to stop.
  Bytes truncatedBody = TBodyBuilder().Body(false);
  truncatedBody = CompressBuffer(truncatedBody.data(), truncatedBody.size());
  // 20 MiB of zeros behind a valid header shrink to a tiny part of that when compressed. The
  // reader has to give up instead of inflating whatever it is handed.
  Bytes bomb(20u << 20, 0);
  std::copy(std::begin(kBodyHeader), std::end(kBodyHeader), bomb.begin());
  bomb = CompressBuffer(bomb.data(), bomb.size());
  // States nearly 2 GiB of picture data in a body of a few bytes.
  const Bytes huge = TBodyBuilder().Raw(7856, 0x7FFFFFF0, TPayload().U32(1).U32(0)).Stream();
  // Announces over a billion edges, while the record ends right behind the count.
  const Bytes hugeCount = TBodyBuilder().Raw(7885, 8, TPayload().U32(1).U32(0x3FFFFFFF)).Stream();
  // The preview is said to take 1000 bytes, but 4 are left.
  const Bytes shortPreview = TPayload().U16(57005).U16(0).U32(1000).U32(0);
  // Every node says it has one child, which is the next node, so the tree goes 100 levels deep.
  // The children are not closed off, as the reader must stop before it gets to the bottom.
  const Bytes deepMenu = [] {
    TPayload tree;
    for (int i = 0; i < 100; ++i)
      tree.U32(1).U32(1).U32(0).U8(0).U32(0).U32(0).U8(1).U32(0).U32(0).U32(0);
    return TBodyBuilder().Record(7890, tree).Stream();
  }();
  const struct {
    const char *name;
    Bytes stream;
  } cases[] = {{"shorter than 8 bytes", {0xAD, 0xDE, 0}},
               {"body not zlib", notZlib},
               {"no end record", truncatedBody},
               {"inflates far beyond its size", bomb},
               {"data length beyond the body", huge},
               {"edge count beyond the body", hugeCount},
               {"preview length beyond the stream", shortPreview},
               {"menu nested too deep", deepMenu},
               {"cut inside the body", Bytes(good.begin(), good.end() - 3)}};
  for (const auto &c : cases) {
    // A fresh project for every case, so a half-read stream cannot affect the next one.
    TJigsawProject2 p(nullptr);
    EXPECT_THROW(Load(p, c.stream), EReadError) << c.name;
  }
  TJigsawProject2 p(nullptr);
  // A null stream means there is nothing to load and is not an error.
  EXPECT_NO_THROW(p.LoadFromStream(nullptr));
}

TEST(ProjectStream, FixUpCompletesWhatOlderStreamsLack) {
  TJigsawProject2 p(nullptr);
  const Bytes jpeg = TestJpeg();
  // Edges can be worked out only with a template library, so the stream brings its own.
  const Bytes library = TemplateBlockOf(TestLibrary());
  TBodyBuilder b;
  // Pictures: two playable, two wallpapers with one wallpaper record.
  for (uint32_t id : {1u, 65536u, 2u, 131072u})
    b.Raw(7856, uint32_t(jpeg.size()), TPayload().U32(id).Str("").Raw(jpeg).U32(0));
  // Covers the first wallpaper and leaves the second without a record.
  b.Record(7880, TPayload().U32(65536).U32(1).U32(0).U32(0));
  // The default style 2, which wallpaper records made by the fix-up take over.
  b.Record(7875, TPayload().U32(2).U32(0));
  // The single-skin form: window style 19 and a bitmap of three bytes. Together with the buttons
  // and the play area below, it stands in for a skin record.
  b.Record(7870, TPayload().U16(19).U32(3).Raw({1, 2, 3}).U32(0));
  for (uint32_t id : {30u, 31u})
    b.Record(7871, TPayload().U32(id).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(id + 100).U32(0));
  b.Record(7873, TPayload().U32(1).U32(2).U32(320).U32(200).U32(0));
  // Both nodes have the ID 0, and the child names a parent 99 that does not exist.
  b.Record(7890, TPayload().U32(1).U32(0).U32(0).U8(0).Str("A").Str("").U8(1).U32(0).U32(0).U32(0)
                     .U32(1).U32(0).U32(99).U8(0).Str("B").Str("").U8(1).U32(0).U32(0).U32(0).U32(0));
  for (uint32_t id : {5u, 0x0300u, 0x10000u, 0x0301u})
    b.Raw(7857, 2, TPayload().U32(id).Str("").Raw({1, 2}).U32(0));
  // This tag has no length behind it; the library block follows at once, so Record cannot be used.
  b.Writer().U16(8081);
  b.Writer().Bytes(library);
  Load(p, b.Stream());

  // The stream had no skin record, so one is put together from the window style, the bitmap, both
  // buttons and the play area.
  ASSERT_EQ(p.Skins.size(), 1u);
  const TSkinRec &skin = *p.Skins[0];
  EXPECT_NE(skin.ID, 0u);
  EXPECT_EQ(skin.WindowStyle, 19);
  EXPECT_EQ(skin.Bitmap.Bytes(), (Bytes{1, 2, 3}));
  EXPECT_EQ(skin.ButtonIDs, (std::vector<uint32_t>{30, 31}));
  EXPECT_EQ(skin.AreaWidth, 320);
  EXPECT_EQ(skin.AreaTop, 2);

  // One record from the stream plus one for either wallpaper makes three, so 65536 has two.
  ASSERT_EQ(p.Wallpapers.size(), 3u) << "one more for every wallpaper, the recorded one too";
  EXPECT_EQ(p.Wallpapers[1]->PictureID, 65536u);
  EXPECT_EQ(p.Wallpapers[2]->PictureID, 131072u);
  EXPECT_EQ(p.Wallpapers[2]->Style, 2);

  // The two playable pictures get edges, and the wallpapers get none.
  ASSERT_EQ(p.PieceEdges.size(), 2u);
  EXPECT_EQ(p.PieceEdges[1]->PictureID, 2u);
  // No range record: the factor is PieceSizeFactor 4, cells of 60 on the 240 picture.
  const TScaleGrid grid = ScaleGridOf(4.0f, 240, 240, 240, 240);
  ASSERT_EQ(p.PieceEdges[0]->Edges.size(), size_t(grid.Count));
  // The first piece lies in the top left corner: its outer sides are straight, stored as 0, and
  // the two inner ones carry an edge.
  const TPieceEdgeDesc &corner = p.PieceEdges[0]->Edges[0];
  EXPECT_EQ(corner.Left, 0);
  EXPECT_EQ(corner.Top, 0);
  EXPECT_NE(corner.Right, 0);
  EXPECT_NE(corner.Bottom, 0);

  ASSERT_EQ(p.ButtonScripts.size(), 2u);
  EXPECT_EQ(p.ButtonScripts[1]->ButtonID, 31u);
  // The script ID comes from the button's command, which was written as its ID plus 100: 31 + 100
  // = 131.
  EXPECT_EQ(p.ButtonScripts[1]->Script->ID(), 131);
  EXPECT_NE(p.ButtonScripts[0]->ID, p.ButtonScripts[1]->ID);

  ASSERT_EQ(p.Menu.size(), 1u);
  EXPECT_NE(p.Menu[0]->ID, 0u);
  EXPECT_EQ(p.Menu[0]->ParentID, 0u);
  EXPECT_NE(p.Menu[0]->Children[0]->ID, 0u);
  EXPECT_EQ(p.Menu[0]->Children[0]->ParentID, p.Menu[0]->ID) << "the stored 99 gives way";

  // Of the four sounds, 5 gets format 1 and 0x0300 gets format 2; 0x10000 and 0x0301 get no entry.
  const std::vector<TSoundIDFormatAssoc::TEntry> formats = {{5, 1}, {0x0300, 2}};
  EXPECT_EQ(p.SoundFormats.Items(), formats);
  // No selection record: the first wallpaper and the first skin.
  EXPECT_EQ(p.WallpaperIndex, 1);
  EXPECT_EQ(p.SkinIndex, 0);
  EXPECT_EQ(p.PictureCount(), 2);
  EXPECT_EQ(p.WallpaperCount(), 2);
}

TEST(ProjectStream, LevelRuleFactors) {
  TJigsawProject2 p(nullptr);
  // Set to 3, away from the default 4, so that the fallback for a missing level can be told from
  // it.
  p.GeneratorSettings.PieceSizeFactor = 3;
  // The range 0..50 gives 4 whatever the project's own factor is, and a minimum of 101 gives 2.
  struct TCase {
    int32_t min, max;
    float factor;
  } const cases[] = {{0, 50, 4.0f}, {101, 1, 2.0f}, {0, 24, 3.0f}, {1, 100, 3.0f}};
  for (const TCase &c : cases) {
    const TPictureLevelRec level{1, c.min, c.max, 0, 0};
    EXPECT_EQ(p.LevelFactor(&level, 240, 240, 240, 240), c.factor) << c.min << " " << c.max;
  }
  EXPECT_EQ(p.LevelFactor(nullptr, 240, 240, 240, 240), 3.0f);
  // A range of 10 to 30 pieces matches none of the cases above, so the factor is searched for.
  const TPictureLevelRec fitted{1, 10, 30, 0, 0};
  const float factor = p.LevelFactor(&fitted, 240, 240, 240, 240);
  const int count = ScaleGridOf(factor, 240, 240, 240, 240).Count;
  EXPECT_LE(count, 30);
  // One step of 0.25 lower would give more than 30 pieces, so the factor found is the smallest
  // step that keeps to the upper limit.
  EXPECT_GT(ScaleGridOf(factor - 0.25f, 240, 240, 240, 240).Count, 30);
}

TEST(ProjectStream, WriterRebuildsTheEmbeddedGameAndFixedLayouts) {
  TTempDir dir;
  TJigsawProject2 p(nullptr);
  UseLibrary(p, dir);
  SetData(*p.AddPicture(false, 5), TestJpeg());
  // Asks the writer for a layout of this picture, and RebuildSavedGame asks for a new embedded
  // game. Neither is filled in by hand, so what the second project holds was made during the save.
  p.PictureLevels[0]->FixedLayout = 1;
  p.RebuildSavedGame = 1;
  p.MinPieces = p.MaxPieces = -1;
  p.WindowStyle = 15;
  p.PlayArea = {0, 0, 400, 300, 0};
  TJigsawProject2 q(nullptr);
  Load(q, Save(p));
  // The picture is 240 x 240 and the view is the play area of 400 x 300; the writer must arrive at
  // the same grid from the project's values.
  const TScaleGrid grid = ScaleGridOf(4.0f, 240, 240, 400, 300);
  EXPECT_EQ(q.SavedGame.Cols, grid.Columns);
  EXPECT_EQ(q.SavedGame.Rows, grid.Rows);
  const TJigsawArrayData records =
      DecodePieceRecords(q.SavedGame.Pieces.Bytes(), size_t(grid.Columns * grid.Rows));
  ASSERT_EQ(q.SavedGame.Pieces.Bytes().size(), size_t(40 * grid.Count));
  const int templateCount = int(TestLibrary().TemplateCount());
  for (const TJigsawPieceRecord &r : records) {
    // The pieces are scattered so that they start at least 50 short of the right and bottom ends:
    // 400 - 50 = 350 and 300 - 50 = 250.
    EXPECT_LT(r.X, 350);
    EXPECT_LT(r.Y, 250);
    // A piece is wider than its cell by a margin on both sides, which leaves room for the tabs.
    EXPECT_EQ(r.Width, grid.Cell + 2 * grid.Margin);
    // Edge numbers go up to the number of templates itself, since 0 is taken by the straight edge.
    EXPECT_LE(r.RightEdge, templateCount);
  }
  // Neighbours in a row share one edge, so both records must hold the same number or the pieces
  // would not fit.
  EXPECT_EQ(records[1].LeftEdge, records[0].RightEdge);
  ASSERT_EQ(q.PictureLayouts.size(), 1u);
  EXPECT_EQ(q.PictureLayouts[0]->PictureID, 5u);
  EXPECT_EQ(q.PictureLayouts[0]->Cols, grid.Columns) << "range 0..50 gives the factor 4";
}

/// A shell whose executable lies in a given folder.
class TFolderShell : public TPosixShell {
public:
  explicit TFolderShell(std::string exe) : FExe(std::move(exe)) {}
  std::string OwnExecutablePath() override { return FExe; }

private:
  std::string FExe;
};

TEST(ProjectStream, TemplateLibraryIsReadBesideTheRunningExecutable) {
  TTempDir dir;
  TFolderShell shell(dir.File("jigsaw"));
  // The global pointer is kept because shell is a local object and must not be referred to after
  // the test.
  IShell *saved = HostServices().Shell;
  HostServices().Shell = &shell;
  TJigsawProject2 p(nullptr);
  SetData(*p.AddPicture(false, 5), TestJpeg());
  // UseLibrary is not called here, so the writer looks for the library in the folder of the
  // shell's path, which is still empty.
  EXPECT_THROW(Save(p), EFOpenError) << "no all.pzkt yet";
  TestLibrary().SaveToFile(dir.File("all.pzkt"));
  TJigsawProject2 q(nullptr);
  EXPECT_NO_THROW(Load(q, Save(p)));
  // The checks before this point are of the EXPECT kind and carry on after a failure, so the
  // pointer is put back in that case too.
  HostServices().Shell = saved;
  // The subset holds the presets the picture needs, numbered from 0.
  TPzPresets presets;
  TPzPieceTemplates templates;
  // Reading starts at the current position, so the block is rewound first.
  q.PieceTemplates.SetPosition(0);
  ReadTemplateBlock(q.PieceTemplates, presets, templates);
  EXPECT_FALSE(presets.empty());
  // The stream carries a part of the library, not the whole, and two templates for every preset in
  // it.
  EXPECT_LT(presets.size(), TestLibrary().Presets.size());
  EXPECT_EQ(templates.size(), 2 * presets.size());
}

} // namespace
