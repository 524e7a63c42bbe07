/*
 * Plays whole games through TPzJigsawApplication on a 400 x 300 paint box and checks its state,
 * its callbacks and the pixels drawn. The fixture builds a small project and an application; a
 * test changes the project first, then calls Prepare, which cuts the pieces and builds the board,
 * guide and preview, and then Start. Time passes only by calls of ClockTick, so no test waits for
 * a real second. Callbacks add to the counters and the report list of the fixture, which the tests
 * read back. To play again with other settings, a test calls Unprepare, changes the project and
 * prepares anew.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "shared/pieces/JigsawFixtures.h"
#include "framework/AppTestHelpers.h"
#include "uJigsawProject.h"
#include "uLoadSave.h"
#include "uPzGUIAnimatedImage.h"
#include "uPzGUIForm.h"
#include "uPzGUIImage.h"
#include "uPzGUIInput.h"
#include "uPzGUIShapeControl.h"
#include "uPzGraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzAutosave.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzPixelRatio.h"
#include "uPzRandom.h"
#include "uPzStreams.h"
#include "uPzThreadTimer.h"

using namespace jigsaw_test;

using namespace app_test;

namespace {

using TReport = std::tuple<int, std::string, int>;

/// A project of 20-pixel cells with templates that keep every pixel, an application on
/// the 400 x 300 paint box, and the progress reports and callbacks it gives.
class JigsawApplicationTest : public TAppHostTest {
protected:
  // The base class comes first because it supplies the owner form and the paint box used here. The
  // fixed seed makes the cut and the scatter repeatable, and rotation is off unless a test turns
  // it on.
  void SetUp() override {
    TAppHostTest::SetUp();
    RandSeed(3);
    Project = std::make_unique<TJigsawProject2>(nullptr);
    WriteTemplateBlock(Project->PieceTemplates, {{20, 20}},
                       {KeepTemplate(20, 14, false, 0), KeepTemplate(14, 20, true, 0),
                        KeepTemplate(20, 12, false, 0), KeepTemplate(12, 20, true, 0)});
    Project->NoRotation = 1;
    App = std::make_unique<TPzJigsawApplication>(nullptr);
    App->SetOwnerForm(OwnerForm());
    // The client area has to be set before SetProject, which asserts on it.
    App->SetClientArea(&PaintBox());
    App->OnProgress = [this](TObject *, int kind, const std::string &text, int pct) {
      Reports.emplace_back(kind, text, pct);
    };
    App->OnSecond = [this](TObject *) { ++Seconds; };
    App->OnLose = [this](TObject *) { ++Losses; };
    App->OnWin = [this](TObject *) { ++Wins; };
  }
  // The application goes before the project because SetProject gave it a plain pointer to the
  // project. The base class, with the paint box, is taken down last.
  void TearDown() override {
    App.reset();
    Project.reset();
    TAppHostTest::TearDown();
  }

  /// Sets the project, the picture and level 0, and prepares.
  void Prepare(const TBitmap32 &picture) {
    // Keeps the order project, picture, level, Prepare. The default 60 x 60 picture on 20-pixel
    // cells gives 3 x 3 pieces at level 0.
    App->SetProject(Project.get());
    App->SetPicture(picture);
    App->SetLevel(0);
    App->Prepare();
  }
  void Prepare() { Prepare(RampPicture(60, 60)); }

  /// Gives the project a sound under sound ID id for the slot.
  void AddSlotSound(int slot, uint32_t id) {
    // A sound needs three entries that agree on the ID: the wave data, its format and the event of
    // the slot. The player later knows the sound by another number: slot 0 is heard as 1, slot 5
    // as 106 and slot 6 as 107.
    auto wave = std::make_unique<TWaveData>();
    wave->ID = id;
    wave->Data.Bytes() = WavBytes();
    Project->Sounds.push_back(std::move(wave));
    Project->SoundFormats.Add(id, pzsfWAV);
    Project->SoundEvents[size_t(slot)]->SoundIDs.push_back(id);
  }

  std::unique_ptr<TJigsawProject2> Project;
  std::unique_ptr<TPzJigsawApplication> App;
  std::vector<TReport> Reports;
  int Seconds = 0;
  int Losses = 0;
  int Wins = 0;
};

// ---- preconditions ----

TEST_F(JigsawApplicationTest, ProjectAndPrepareNeedTheClientArea) {
  // This application never gets a client area. SetProject and Prepare must refuse with their own
  // messages, while SetPicture in between is accepted. FAIL ends the test if no exception comes.
  TPzJigsawApplication bare(nullptr);
  try {
    bare.SetProject(Project.get());
    FAIL() << "a project was taken without a client area";
  } catch (const EAssertionFailed &e) {
    EXPECT_EQ(e.Message(), "Setting project need client area");
    EXPECT_EQ(e.Unit(), "shared\\jigsaw\\uPzJigsawApplication");
  }
  bare.SetPicture(RampPicture(60, 60));
  try {
    bare.Prepare();
    FAIL() << "prepared without a client area";
  } catch (const EAssertionFailed &e) {
    EXPECT_EQ(e.Message(), "Client Area not defined");
  }
}

// ---- pieces and progress ----

TEST_F(JigsawApplicationTest, PieceCreationReportsEveryPieceWithTranslatedTexts) {
  // The key is in lower case although the text asked for is "Creating pieces", so the lookup
  // ignores case. The empty translation of Finish falls back to the word itself.
  Project->TextTable.Add("creating pieces=Teile werden geschnitten");
  Project->TextTable.Add("OF=von");
  Project->TextTable.Add("Finish=");
  Prepare();
  // One report opens the progress, nine follow for the pieces of the 3 x 3 grid, and one closes
  // it.
  ASSERT_EQ(Reports.size(), 11u);
  EXPECT_EQ(Reports.front(), (TReport{kProgressBegin, "Teile werden geschnitten", 0}));
  // Piece n of 9 reports n x 100 / 9, rounded: the fifth gives 55.6 and so 56.
  const int percentages[] = {11, 22, 33, 44, 56, 67, 78, 89, 100};
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(Reports[size_t(n)],
              (TReport{kProgressStep, std::to_string(n) + " von 9", percentages[n - 1]}));
  EXPECT_EQ(Reports.back(), (TReport{kProgressEnd, "Finish", 100}));
}

// Eight pieces make every odd step end in a half: 12.5 goes down to 12, 37.5 up to 38, 62.5 down
// to 62 and 87.5 up to 88. Rounding halves always up would give 13 and 63 instead.
TEST_F(JigsawApplicationTest, HalfPercentagesRoundToTheEvenNeighbour) {
  Prepare(RampPicture(80, 40));
  ASSERT_EQ(App->Generator().Columns() * App->Generator().Rows(), 8);
  std::vector<int> steps;
  for (const auto &[kind, text, pct] : Reports)
    if (kind == kProgressStep)
      steps.push_back(pct);
  EXPECT_EQ(steps, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
}

// The saved game is sound in itself, five records for a 5 x 1 grid, but the picture gives 3 x 3.
// The mismatch shows up after the progress has begun, so the closing report must still go out
// while the exception passes, or a progress display would stay open.
TEST_F(JigsawApplicationTest, AnErrorWhileCuttingStillClosesTheProgress) {
  TJigsawFile wrongGrid;
  wrongGrid.Columns = 5;
  wrongGrid.Rows = 1;
  wrongGrid.Level = 0;
  wrongGrid.Records.resize(5);
  App->SetSavedGame(&wrongGrid);
  EXPECT_THROW(Prepare(), EJigsawFileError);
  ASSERT_GE(Reports.size(), 2u);
  EXPECT_EQ(Reports.front(), (TReport{kProgressBegin, "Creating pieces", 0}));
  EXPECT_EQ(Reports.back(), (TReport{kProgressEnd, "Finish", 100}));

  Reports.clear();
  // Unprepare empties the picture. CreatePieces checks for it before it reports the beginning,
  // which is why no report at all is expected here.
  App->Unprepare();
  try {
    App->CreatePieces();
    FAIL() << "pieces cut from no picture";
  } catch (const EAssertionFailed &e) {
    EXPECT_EQ(e.Message(), "Bitmap not spesified");
    EXPECT_EQ(e.Unit(), "shared\\jigsaw\\uPzJigsawApplication");
  }
  EXPECT_TRUE(Reports.empty());
}

TEST_F(JigsawApplicationTest, EachPieceKeepsOnlyTheSpriteOfItsRotation) {
  for (const uint8_t noRotation : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(int(noRotation));
    // On the first round nothing is prepared yet, and Unprepare has to cope with that. The
    // rotation setting is changed between the two calls so that the next Prepare picks it up.
    App->Unprepare();
    Project->NoRotation = noRotation;
    Prepare();
    EXPECT_EQ(App->NoRotation(), noRotation != 0);
    EXPECT_EQ(App->Board()->NoRotation, noRotation);
    // Only the sprite of the piece's rotation; the others are made when the piece turns
    // to them.
    for (const auto &row : App->Board()->Pieces())
      for (const TPiece &piece : row) {
        int sprites = 0;
        for (int k = 0; k < 4; ++k)
          sprites += piece.HasSprite(k) ? 1 : 0;
        EXPECT_TRUE(piece.HasSprite(piece.Rotation));
        EXPECT_EQ(sprites, 1);
        if (noRotation) {
          EXPECT_EQ(piece.Rotation, 0);
        }
      }
  }
}

// Records are written row by row, so record r x 3 + c belongs to Piece(c, r): record 1 is Piece(1,
// 0) and record 4 is Piece(1, 1). The edits below give each of these pieces a state that a fresh
// game would not have.
TEST_F(JigsawApplicationTest, ARestoredGameTakesLevelTimeAndPiecesAndShadowsJoinedPiecesFully) {
  Project->NoRotation = 0;
  Prepare();
  TJigsawFile saved;
  saved.Columns = 3;
  saved.Rows = 3;
  saved.Level = 0;
  saved.ElapsedTime = 77;
  for (const auto &row : App->Board()->Pieces())
    for (const TPiece &piece : row)
      saved.Records.push_back(PieceRecordOf(piece));
  saved.Records[0].Joined = 1;
  saved.Records[0].Rotation = 1;
  saved.Records[1].Joined = 0;
  saved.Records[1].Rotation = 2;
  saved.Records[4].X = 123;
  // A copy is needed, since Unprepare empties the application's own picture.
  const TBitmap32 picture = App->PictureBitmap();

  App->Unprepare();
  App->SetSavedGame(&saved);
  Prepare(picture);
  EXPECT_TRUE(App->Restoring());
  EXPECT_EQ(App->Seconds(), 77);
  EXPECT_EQ(App->Level(), 0);
  const TPiece &joined = App->Board()->Piece(0, 0);
  const TPiece &loose = App->Board()->Piece(1, 0);
  EXPECT_EQ(joined.Rotation, 1);
  for (int k = 0; k < 4; ++k) {
    // The joined piece has its shadow in all four rotations, the loose one just in its present
    // rotation, 2.
    EXPECT_TRUE(joined.HasShadow(k)) << k;
    EXPECT_EQ(loose.HasShadow(k), k == 2) << k;
  }
  EXPECT_EQ(App->Board()->Piece(1, 1).X, 123);
}

// ---- the clock ----

TEST_F(JigsawApplicationTest, TheCountDownLosesOnTheTickThatReachesZero) {
  Project->TimeLimitOn = 1;
  Project->TimeLimit = 3;
  AddSlotSound(5, 55);
  Prepare();
  App->Start();
  EXPECT_TRUE(App->CountDown());
  EXPECT_EQ(App->Seconds(), 3);
  App->ClockTick();
  App->ClockTick();
  EXPECT_EQ(App->Seconds(), 1);
  EXPECT_EQ(Losses, 0);
  EXPECT_NE(ModeOf(App->Sounds(), 106), TMediaMode::mpPlaying);
  App->ClockTick();
  EXPECT_EQ(App->Seconds(), 0);
  EXPECT_EQ(Losses, 1);
  EXPECT_EQ(Seconds, 3);
  EXPECT_EQ(App->Board()->State(), kLayerStopped);
  EXPECT_EQ(ModeOf(App->Sounds(), 106), TMediaMode::mpPlaying);
  EXPECT_FALSE(App->Sounds().Find(106)->Looping());
  EXPECT_TRUE(App->Finished());
  App->ClockTick();
  EXPECT_EQ(Losses, 1);
  EXPECT_EQ(App->Seconds(), 0);
}

TEST_F(JigsawApplicationTest, ATimeLimitOfZeroCountsBelowZeroAndNeverLoses) {
  Project->TimeLimitOn = 1;
  Project->TimeLimit = 0;
  Prepare();
  App->Start();
  // The game is lost on the tick that arrives at zero. A clock that starts at zero goes straight
  // to -1 and never arrives there, so five ticks leave -5 and no loss.
  for (int i = 0; i < 5; ++i)
    App->ClockTick();
  EXPECT_EQ(App->Seconds(), -5);
  EXPECT_EQ(Losses, 0);
  EXPECT_EQ(Seconds, 5);
}

TEST_F(JigsawApplicationTest, TheClockCountsUpFromTheStartAndReportsWhileTheBoardRuns) {
  Prepare();
  EXPECT_FALSE(App->Clock().Enabled());
  App->ClockTick();
  EXPECT_EQ(App->Seconds(), 0) << "no game is running before the start";
  App->Start();
  EXPECT_TRUE(App->Clock().Enabled());
  App->ClockTick();
  App->ClockTick();
  EXPECT_EQ(App->Seconds(), 2);
  EXPECT_EQ(Seconds, 2);
  // Stopping the board alone leaves the application's clock running: the third tick still counts,
  // but OnSecond is not called for it.
  App->Board()->Stop();
  App->ClockTick();
  EXPECT_EQ(App->Seconds(), 3) << "the time goes on while the board is stopped";
  EXPECT_EQ(Seconds, 2) << "but is not reported";
}

TEST_F(JigsawApplicationTest, PauseKeepsTheClockAndThePreviewForTheResume) {
  Prepare();
  App->Start();
  App->ClockTick();
  App->ClockTick();
  // The preview must be visible before the pause, or the check after Resume would say nothing
  // about its return.
  ASSERT_TRUE(App->PreviewWindow()->Visible());
  App->Pause();
  EXPECT_FALSE(App->Clock().Enabled());
  EXPECT_FALSE(App->PreviewWindow()->Visible());
  EXPECT_EQ(App->Board()->State(), kLayerPaused);
  EXPECT_EQ(App->Seconds(), 2);
  App->Resume();
  EXPECT_TRUE(App->Clock().Enabled());
  EXPECT_TRUE(App->PreviewWindow()->Visible());
  EXPECT_EQ(App->Board()->State(), kLayerRunning);
  App->ClockTick();
  EXPECT_EQ(App->Seconds(), 3);

  // A preview the player had closed stays closed.
  App->PreviewWindow()->Hide();
  // Pause remembers whether the preview was visible, and Resume brings back that state instead of
  // always showing the window.
  App->Pause();
  App->Resume();
  EXPECT_FALSE(App->PreviewWindow()->Visible());
}

// One tick leaves 1 second in both rounds, counted up from 0 or down from 2. In the countdown one
// more tick would reach zero and lose, so the three ticks after the win show that a won game can't
// be lost later.
TEST_F(JigsawApplicationTest, AWonGameStopsItsClock) {
  for (const bool countDown : {false, true}) {
    SCOPED_TRACE(countDown);
    App->Unprepare();
    Project->TimeLimitOn = countDown ? 1 : 0;
    Project->TimeLimit = 2;
    Prepare();
    App->Start();
    App->ClockTick();
    const int32_t atWin = App->Seconds();
    // The board's own handler is called directly, as it would be on a win, without having to join
    // the pieces first.
    App->Board()->OnWin(App->Board());
    EXPECT_TRUE(App->Finished());
    const int wins = Wins, seconds = Seconds;
    for (int i = 0; i < 3; ++i)
      App->ClockTick();
    EXPECT_EQ(App->Seconds(), atWin);
    EXPECT_EQ(Seconds, seconds);
    EXPECT_EQ(Losses, 0);
    EXPECT_FALSE(App->Clock().Enabled());
    EXPECT_EQ(Wins, wins);
    App->Start();
    EXPECT_FALSE(App->Finished()) << "a new start clears the finish";
  }
  // One win for each round: neither the later ticks nor the new start call OnWin again.
  EXPECT_EQ(Wins, 2);
}

TEST_F(JigsawApplicationTest, StopAndUnprepareEndTheGame) {
  Prepare();
  App->Start();
  App->ClockTick();
  App->SetSolvedCount(2);
  App->Stop();
  // Stop sets the time back and halts the clock. Unprepare goes further and also lets go of the
  // picture, the board, the guide and every child of the root.
  EXPECT_EQ(App->Seconds(), 0);
  EXPECT_FALSE(App->Clock().Enabled());
  EXPECT_EQ(App->State(), kAppStopped);
  App->Unprepare();
  EXPECT_TRUE(App->PictureBitmap().Empty());
  EXPECT_TRUE(App->Pieces().empty());
  EXPECT_EQ(App->Board(), nullptr);
  EXPECT_EQ(App->Guide(), nullptr);
  EXPECT_EQ(App->Root()->ChildCount(), 0);
  EXPECT_EQ(App->SolvedCount(), 0);
  // The play rectangle is cleared as well, so it has to be set again after each Unprepare and
  // before the next Prepare.
  EXPECT_EQ(App->PlayRect(), TRect{});
  EXPECT_FALSE(App->CountDown());
}

// ---- board, layers and preview ----

TEST_F(JigsawApplicationTest, BorderOnlyKeepsTheOuterRingAndJoinedPiecesWhileTheBoardRuns) {
  // The grid is 4 x 4, so there are four inner pieces. The one at (1, 1) counts as joined and
  // stays visible, and the other three are hidden.
  Prepare(RampPicture(80, 80));
  TPzJigsawBoard &board = *App->Board();
  ASSERT_EQ(board.Columns(), 4);
  ASSERT_EQ(board.Rows(), 4);
  App->SetBorderOnly(true);
  EXPECT_FALSE(App->BorderOnly()) << "the board is not running yet";
  App->Start();
  board.Piece(1, 1).Joined = 1;
  App->SetBorderOnly(true);
  EXPECT_TRUE(App->BorderOnly());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const bool inner = r > 0 && r < 3 && c > 0 && c < 3;
      const bool shown = !inner || (c == 1 && r == 1);
      EXPECT_EQ(board.Piece(c, r).Visible, shown ? 1 : 0) << c << "," << r;
    }
  // SetBorderOnly acts only while the board runs. The call during the pause is dropped, not kept
  // for later, so it has to be made again after Resume.
  App->Pause();
  App->SetBorderOnly(false);
  EXPECT_EQ(board.Piece(2, 2).Visible, 0) << "nothing happens while paused";
  App->Resume();
  App->SetBorderOnly(false);
  for (const auto &row : board.Pieces())
    for (const TPiece &piece : row)
      EXPECT_EQ(piece.Visible, 1);
}

TEST_F(JigsawApplicationTest, TheBoardTakesThePlayRectAndTheProjectsSettings) {
  Project->ShadeLevel = 2;
  Project->Options = kOptDragModeOff;
  // Must be set before Prepare, which gives the board these bounds.
  App->SetPlayRect({10, 20, 310, 220});
  Prepare();
  TPzJigsawBoard &board = *App->Board();
  EXPECT_EQ(board.GetBoundsRect(), (TRect{10, 20, 310, 220}));
  EXPECT_EQ(board.EdgeShade, 2);
  EXPECT_EQ(board.CellWidth, 20);
  EXPECT_EQ(board.CellHeight, 20);
  EXPECT_FALSE(board.DragMode);
  EXPECT_TRUE(board.Prepared());
  EXPECT_EQ(board.Application(), App.get());
  EXPECT_EQ(App->Root()->IndexOfChild(&board), 0);
  // The board holds the pieces; the application keeps none of their pixels.
  EXPECT_TRUE(App->Pieces().empty());
  ASSERT_EQ(board.Pieces().size(), size_t(board.Rows()));
  for (const auto &row : board.Pieces())
    for (const TPiece &piece : row) {
      // The play rectangle runs from 10 to 310, so 300 is the board's own width, and the left edge
      // of each scattered piece must fall within it.
      EXPECT_GE(piece.X, 0);
      EXPECT_LT(piece.X, 300);
    }
}

TEST_F(JigsawApplicationTest, WithoutAWallpaperTheSurfaceIsGrey) {
  // The play rectangle is smaller than the paint box, while the background covers the full 400 x
  // 300. Both pixels read below lie outside the 200 x 150 board, so what they show is the
  // background.
  App->SetPlayRect({0, 0, 200, 150});
  Prepare();
  ASSERT_NE(App->Background(), nullptr);
  EXPECT_EQ(App->Wallpaper(), nullptr);
  EXPECT_EQ(App->Background()->BackgroundColor, Color32(127, 127, 127));
  EXPECT_EQ(App->Background()->Width(), 400);
  EXPECT_EQ(App->Background()->Height(), 300);
  App->Start();
  // Far from the pieces and the preview the surface shows the background.
  EXPECT_EQ(Buffer().Pixel(390, 290), Color32(127, 127, 127));
  EXPECT_EQ(Buffer().Pixel(250, 200), Color32(127, 127, 127));
}

TEST_F(JigsawApplicationTest, TheWallpaperLiesAtTheBackWithItsStyle) {
  TBMPData *playable = Project->AddPicture(false);
  playable->Data.Bytes() = SaveJpeg(SolidPicture(8, 8, Color32(200, 0, 0)));
  TBMPData *wall = Project->AddPicture(true);
  wall->Data.Bytes() = SaveJpeg(SolidPicture(32, 16, Color32(0, 0, 200)));
  Project->Wallpapers.back()->Style = kLayoutTiled;
  // Index 0 is the playable picture, and using it as a wallpaper would be wrong: the application
  // goes without one. Index 1, set later, is the real wallpaper.
  Project->WallpaperIndex = 0;
  Prepare();
  EXPECT_EQ(App->Wallpaper(), nullptr) << "the picture at the index is no wallpaper";

  App->Unprepare();
  Project->WallpaperIndex = 1;
  Prepare();
  TPzGUIAnimatedImage *wallpaper = App->Wallpaper();
  ASSERT_NE(wallpaper, nullptr);
  // The surface has either a wallpaper or a plain background, not both.
  EXPECT_EQ(App->Background(), nullptr);
  EXPECT_EQ(wallpaper->Mode(), kLayoutTiled);
  EXPECT_EQ(wallpaper->Frames().Count(), 1);
  EXPECT_EQ(wallpaper->Frames().PictureWidth(), 32);
  EXPECT_EQ(wallpaper->GetBoundsRect(), (TRect{0, 0, 400, 300}));
  // Children are kept from front to back, so the last index is the one behind everything else.
  EXPECT_EQ(App->Root()->IndexOfChild(wallpaper), App->Root()->ChildCount() - 1);
}

// Each mode is checked at one pixel against the grid picture: the flat mode gives the project's
// colour, the grey mode the mean of the three channels, and the picture mode the pixel itself.
TEST_F(JigsawApplicationTest, TheGuideShowsThePieceOutlinesInItsMode) {
  struct TCase {
    uint8_t Mode;
    TColor Color;
  };
  const TCase cases[] = {{kGuideFlat, TColor(0x102030)}, {kGuideGrey, 0}, {kGuidePicture, 0}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(c.Mode));
    App->Unprepare();
    Project->GuideMode = c.Mode;
    Project->GuideColor = c.Color;
    Project->GuideAlpha = 99;
    Project->Options = uint8_t(kOptShowGuide | kOptShowPreview);
    Prepare();
    TPzGUIAnimatedImage *guide = App->Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->Visible());
    EXPECT_EQ(guide->Bitmap()->MasterAlpha, 99);
    const TBitmap32 &grid = App->Generator().GridPicture;
    EXPECT_EQ(guide->Width(), grid.Width());
    // The point (30, 30) is the centre of the middle cell, which runs from 20 to 40 each way, so
    // it lies inside a piece and away from the outlines.
    const TColor32 source = grid.Pixel(30, 30);
    const uint8_t grey = uint8_t((((source >> 16) & 0xFF) + ((source >> 8) & 0xFF) + (source & 0xFF)) / 3);
    // A TColor has red in its lowest byte and Color32 takes red first, so 0x102030 becomes red
    // 0x30, green 0x20, blue 0x10.
    const TColor32 expected = c.Mode == kGuideFlat   ? Color32(0x30, 0x20, 0x10)
                              : c.Mode == kGuideGrey ? Color32(grey, grey, grey)
                                                     : source;
    EXPECT_EQ(guide->Bitmap()->Pixel(30, 30), expected);
    // ToggleGuide returns the new state: the guide was visible, so the first call gives false and
    // the second true.
    EXPECT_EQ(App->ToggleGuide(), false);
    EXPECT_EQ(App->ToggleGuide(), true);
  }
  App->Unprepare();
  Project->Options = kOptShowPreview;
  Prepare();
  EXPECT_FALSE(App->Guide()->Visible());
}

TEST_F(JigsawApplicationTest, AtARatioAGuideNotShownHoldsNoPictureUntilItIsFirstShown) {
  // The ratio is set before Prepare, so the guide is made for two device pixels to each logical
  // one.
  GraphicEngine().SetPixelRatio(2);
  // The guide made at the start, shown.
  Project->Options = uint8_t(kOptShowGuide | kOptShowPreview);
  RandSeed(3);
  Prepare(RampPicture(61, 63));
  // Copied, because Unprepare destroys the guide that holds it.
  const TBitmap32 shownAtStart = *App->Guide()->Bitmap();
  const int width = App->Guide()->Width(), height = App->Guide()->Height();
  App->Unprepare();
  // The same game with the guide hidden: the same cut, a guide of the same size and
  // place, no picture until it is shown, then the same picture.
  RandSeed(3);
  Project->Options = kOptShowPreview;
  Prepare(RampPicture(61, 63));
  App->Start();
  TPzGUIAnimatedImage &guide = *App->Guide();
  EXPECT_FALSE(guide.Visible());
  // An unshown guide costs no memory for pixels, yet its size and place must already be right,
  // since Start centres it by them.
  EXPECT_TRUE(guide.Bitmap()->Empty());
  EXPECT_EQ(guide.Width(), width);
  EXPECT_EQ(guide.Height(), height);
  EXPECT_EQ(guide.Left(), (400 - width) / 2) << "centred by its size";
  EXPECT_TRUE(App->ToggleGuide());
  ASSERT_EQ(guide.Bitmap()->Width(), 2 * width);
  EXPECT_EQ(guide.Bitmap()->Height(), 2 * height);
  EXPECT_EQ(guide.PixelScale, 2.0);
  int differ = 0, opaque = 0;
  for (int y = 0; y < shownAtStart.Height(); ++y)
    for (int x = 0; x < shownAtStart.Width(); ++x) {
      differ += guide.Bitmap()->Pixel(x, y) != shownAtStart.Pixel(x, y);
      // Counts solid pixels so that two fully transparent pictures can't pass as equal.
      opaque += (shownAtStart.Pixel(x, y) >> 24) == 255;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(guide.Bitmap()->MasterAlpha, Project->GuideAlpha);
  // Hidden again and the screen's ratio changes: no picture is kept for it.
  EXPECT_FALSE(App->ToggleGuide());
  GraphicEngine().SetPixelRatio(1.5);
  App->FollowPixelRatio();
  // The guide is fetched again from the application instead of through the earlier reference,
  // because following the ratio may have replaced it. Its picture appears on the next toggle, at
  // the new ratio of 1.5.
  EXPECT_TRUE(App->Guide()->Bitmap()->Empty());
  EXPECT_TRUE(App->ToggleGuide());
  EXPECT_EQ(App->Guide()->Bitmap()->Width(), DevicePixels(width, 1.5));
  // The graphic engine is shared, so the ratio goes back to 1 for whatever runs next.
  GraphicEngine().SetPixelRatio(1);
}

TEST_F(JigsawApplicationTest, ThePictureIsHeldOnceAtFullSizeAndThePreviewAtItsShownSize) {
  // Red on the left, blue on the right.
  TBitmap32 picture = SolidPicture(200, 100, Color32(220, 0, 0));
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x)
      picture.SetPixel(x, y, Color32(0, 0, 220));
  const TBitmap32 original = picture;
  Project->PreviewSize = 3;
  // The steps are written out because the fixture's Prepare takes a constant picture and so can't
  // hand it over by a move.
  App->SetProject(Project.get());
  App->SetPicture(std::move(picture));
  EXPECT_TRUE(picture.Empty()) << "the picture is taken over, not copied";
  EXPECT_EQ(picture.Width(), 0);
  App->SetLevel(0);
  App->Prepare();
  // The generator cut the pieces from its grid picture and kept no copy of the picture.
  EXPECT_TRUE(App->Generator().Picture.Empty());
  EXPECT_FALSE(App->Generator().GridPicture.Empty());
  App->Start();
  ASSERT_EQ(App->PictureBitmap().Width(), 200);
  // Compares all 20,000 pixels with the copy taken before the move: the full picture must come
  // through cutting unchanged.
  EXPECT_TRUE(std::equal(original.Bits(), original.Bits() + 200 * 100, App->PictureBitmap().Bits()));
  TPzGUIImage &image = *App->PreviewImage();
  const TBitmap32 &shown = *image.Bitmap();
  // Preview size 3: 200 x 0.3 by 100 x 0.3.
  ASSERT_EQ(image.Width(), 60);
  ASSERT_EQ(image.Height(), 30);
  EXPECT_EQ(shown.Width(), 60);
  EXPECT_EQ(shown.Height(), 30);
  // Red meets blue at column 30 of the 60-pixel preview. Columns 5 and 54 lie far from it, where
  // scaling can't mix the colours, and the three rows cover top, middle and bottom. Alpha is
  // masked out of the comparison.
  for (const auto &[x, want] : {std::pair{5, Color32(220, 0, 0)}, std::pair{54, Color32(0, 0, 220)}})
    for (int y : {2, 15, 27}) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      EXPECT_EQ(shown.Pixel(x, y) | 0xFF000000u, want | 0xFF000000u);
    }
}

TEST_F(JigsawApplicationTest, StartCentresTheGuideAndShowsThePreviewAboveTheBoard) {
  Project->PreviewSize = 5;
  Prepare(RampPicture(61, 63));
  App->Start();
  const TPzGUIAnimatedImage &guide = *App->Guide();
  EXPECT_EQ(guide.Left(), (400 - guide.Width()) / 2);
  TPzGUIForm *preview = App->PreviewWindow();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Caption(), "Preview");
  EXPECT_TRUE(preview->Visible());
  // 61 x 0.5 = 30.5 rounds down to 30, 63 x 0.5 = 31.5 up to 32.
  EXPECT_EQ(preview->GetBoundsRect(), (TRect{20, 20, 20 + 30 + 8, 20 + 32 + 36}));
  // The window is 8 wider and 36 higher than its image. Placed at (4, 31), the image has 4 pixels
  // on either side, 31 above and 5 below.
  EXPECT_EQ(App->PreviewImage()->GetBoundsRect(), (TRect{4, 31, 4 + 30, 31 + 32}));
  EXPECT_TRUE(App->PreviewImage()->Stretch);
  EXPECT_TRUE(App->PreviewImage()->Buffered);
  // A lower child index is nearer the front, so the preview lies over the board.
  EXPECT_LT(App->Root()->IndexOfChild(preview), App->Root()->IndexOfChild(App->Board()));
  EXPECT_TRUE(App->Root()->Enabled());
  EXPECT_EQ(App->State(), kAppRunning);
  EXPECT_EQ(App->Board()->State(), kLayerRunning);

  App->Unprepare();
  // With no option bits set the preview window still exists, but Start leaves it hidden.
  Project->Options = 0;
  Prepare();
  App->Start();
  EXPECT_FALSE(App->PreviewWindow()->Visible());
}

TEST_F(JigsawApplicationTest, ASurfaceThatTakesAnotherSizeIsFilledAndDrawnAgain) {
  struct TCase {
    const char *What;
    TRect PlayRect; // as the main window sets it; all zero for the whole surface
    TRect Board;    // the board's bounds after the surface grew to 500 x 360
  };
  const TCase cases[] = {
      {"a board over the whole surface grows with it", {}, {0, 0, 500, 360}},
      {"a board in a skin's area keeps its place", {10, 20, 310, 220}, {10, 20, 310, 220}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    App->Unprepare();
    // The case before left the surface at 500 x 360, so it's brought back to 400 x 300 first. The
    // play rectangle follows after Unprepare, which would have cleared it.
    Engine().SetSize(400, 300);
    App->SetPlayRect(c.PlayRect);
    Prepare(RampPicture(61, 63));
    App->Start();
    std::vector<std::pair<int, int>> before;
    for (const TPiece &piece : App->Board()->Pieces()[0])
      before.emplace_back(piece.X, piece.Y);
    // The window system sized the window: the surface followed, its buffer made anew.
    Engine().SetSize(500, 360);
    // The new buffer must not be grey at this point yet. Otherwise the same pixel being grey after
    // FitClientArea wouldn't show that anything was drawn.
    ASSERT_NE(Buffer().Pixel(450, 330), Color32(127, 127, 127));
    App->FitClientArea();
    EXPECT_EQ(App->Root()->Width(), 500);
    EXPECT_EQ(App->Root()->Height(), 360);
    EXPECT_EQ(App->Background()->Width(), 500);
    EXPECT_EQ(App->Background()->Height(), 360);
    EXPECT_EQ(App->Board()->GetBoundsRect(), c.Board);
    const TPzGUIAnimatedImage &guide = *App->Guide();
    // The guide is centred anew in the larger surface, in both cases, even when the board itself
    // keeps its place.
    EXPECT_EQ(guide.Left(), (500 - guide.Width()) / 2);
    EXPECT_EQ(guide.Top(), (360 - guide.Height()) / 2);
    // Drawn again at once, to the new corner; the pieces stay where they lay.
    EXPECT_EQ(Buffer().Pixel(450, 330), Color32(127, 127, 127));
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(std::make_pair(App->Board()->Pieces()[0][i].X, App->Board()->Pieces()[0][i].Y), before[i]);
  }
  // Without a game there is nothing to fit.
  App->Unprepare();
  Engine().SetSize(320, 200);
  // With no board, guide or background left, the call has to return without touching them.
  App->FitClientArea();
  EXPECT_EQ(App->Board(), nullptr);
}

// ---- sounds ----

TEST_F(JigsawApplicationTest, TheWinSoundIsSwallowedAfterSolves) {
  AddSlotSound(6, 66);
  AddSlotSound(0, 10);
  Prepare();
  App->Start();
  // Slot 0 holds the music, which Start plays at once.
  EXPECT_EQ(App->MusicEvent(), 1);
  EXPECT_EQ(ModeOf(App->Sounds(), 1), TMediaMode::mpPlaying);
  int32_t w = kAppPlaySoundLooped, l = pzseFinished;
  // A solve by the program counts in SolvedCount. While the count isn't zero the request for the
  // finishing sound is ignored; with the count at 0 the very same message starts it, looping.
  App->SetSolvedCount(1);
  App->SendAppMessage(kAppMessage, w, l);
  EXPECT_NE(ModeOf(App->Sounds(), 107), TMediaMode::mpPlaying);
  App->SetSolvedCount(0);
  App->SendAppMessage(kAppMessage, w, l);
  EXPECT_EQ(ModeOf(App->Sounds(), 107), TMediaMode::mpPlaying);
  EXPECT_TRUE(App->Sounds().Find(107)->Looping());
  // StopSounds also takes the looping mark off the sound, not just the playback.
  App->StopSounds();
  EXPECT_FALSE(App->Sounds().Find(107)->Looping());
}

TEST_F(JigsawApplicationTest, TheProjectSwitchesSoundOffForTheGame) {
  AddSlotSound(0, 10);
  // Slot 0 has a sound, so the silence after Start comes from the project's switch and not from a
  // missing file.
  Project->SoundOn = 0;
  Prepare();
  App->Start();
  EXPECT_FALSE(App->SoundOn());
  EXPECT_NE(ModeOf(App->Sounds(), 1), TMediaMode::mpPlaying);
}

} // namespace

// ---- puzzles beyond the six levels ----

// 30 x 20 cells of 20 pixels: a 600 x 400 grid on a 960 x 640 table, more than the
// 400 x 300 board shows.
TEST_F(JigsawApplicationTest, AHugeChoiceIsCutFromTheFullPictureOntoATableFittedIntoView) {
  const TPzHugeChoice choice{600, 0, 30, 20, 20, 20, 25.0};
  App->SetProject(Project.get());
  App->SetPicture(RampPicture(120, 80)); // what the preview shows
  App->SetLevel(5);
  // These limits hold for a level's grid. The huge grid goes past them with its 30 x 20 = 600
  // pixels, but the guide keeps to them: 600 x 400 is halved to 300 x 200.
  App->Generator().MaxWidth = 300;
  App->Generator().MaxHeight = 300;
  // The large picture is handed over apart from the small one given to SetPicture: pieces are cut
  // from the former, and the preview uses the latter.
  App->SetHuge(choice, RampPicture(750, 500));
  App->Prepare();
  App->Start();
  TPzJigsawBoard &board = *App->Board();
  EXPECT_EQ(board.Columns(), 30);
  EXPECT_EQ(board.Rows(), 20);
  EXPECT_EQ(App->Generator().GridPicture.Width(), 600);
  EXPECT_EQ(board.View().TableWidth(), choice.TableWidth());
  EXPECT_EQ(board.View().TableHeight(), choice.TableHeight());
  // The whole table is fitted into the 400 x 300 board: 400 / 960 is about 0.417 and 300 / 640
  // about 0.469, and the smaller one is the zoom.
  EXPECT_LT(board.View().Zoom(), 1.0);
  EXPECT_DOUBLE_EQ(board.View().Zoom(), board.View().FitZoom());
  int beyondBoard = 0;
  for (const auto &row : board.Pieces())
    for (const TPiece &piece : row) {
      // The middle of each piece must lie on the table, so a piece can hang over the edge by less
      // than about half its size.
      EXPECT_LT(piece.X + piece.Width / 2, choice.TableWidth());
      EXPECT_LT(piece.Y + piece.Height / 2, choice.TableHeight());
      beyondBoard += piece.X >= board.Width() || piece.Y >= board.Height();
    }
  EXPECT_GT(beyondBoard, 0) << "scattered over the whole table";
  // The full picture is let go once cut; the preview keeps the picture played.
  EXPECT_TRUE(App->Generator().Picture.Empty());
  EXPECT_EQ(App->PictureBitmap().Width(), 120);
  // The guide is the whole picture at the size a level's grid may have, made at the
  // screen's device pixels.
  EXPECT_EQ(App->Guide()->Width(), 300);
  EXPECT_EQ(App->Guide()->Height(), 200);
  EXPECT_EQ(App->Guide()->Bitmap()->Width(), 300);
  // A screen of another ratio: the guide follows; the pieces, cut at the picture's own
  // resolution, are not cut again.
  const TPiece *first = &board.Piece(0, 0);
  GraphicEngine().SetPixelRatio(2);
  // The result false says that the pieces were not made anew; the guide has still changed.
  EXPECT_FALSE(App->FollowPixelRatio());
  GraphicEngine().SetPixelRatio(1);
  // The same address for the first piece shows that the board and its pieces were kept. The
  // guide's bitmap remains at 600 x 400, twice its logical size, because the ratio was put back to
  // 1 without following it again.
  EXPECT_EQ(&App->Board()->Piece(0, 0), first);
  EXPECT_EQ(App->Board()->Columns(), 30);
  EXPECT_EQ(App->Guide()->Width(), 300);
  EXPECT_EQ(App->Guide()->Bitmap()->Width(), 600);
  EXPECT_EQ(App->Guide()->Bitmap()->Height(), 400);

  // The next game plays its level again, on a table of the board's size.
  App->Unprepare();
  // Unprepare drops the huge choice, so the next Prepare goes by the level again and the table
  // shrinks to the board's size.
  EXPECT_FALSE(App->Huge());
  Prepare();
  EXPECT_TRUE(App->Board()->View().Identity());
  EXPECT_EQ(App->Board()->View().TableWidth(), App->Board()->Width());
}

// A huge game is kept as any saved game is (the grid and the level's byte hold it) and
// comes back piece for piece when the same choice is played from it.
TEST_F(JigsawApplicationTest, AHugeGameRoundTripsThroughASavedGame) {
  const TPzHugeChoice choice{600, 0, 30, 20, 20, 20, 25.0};
  App->SetProject(Project.get());
  App->SetPicture(RampPicture(120, 80));
  App->SetLevel(5);
  App->SetHuge(choice, RampPicture(600, 400));
  App->Prepare();
  // An X of 900 is on the 960-pixel table but far beyond the 400-pixel board. It would be lost if
  // saving or restoring held pieces to the board's width.
  App->Board()->Piece(7, 3).X = 900;
  TJigsawFile file;
  FillSavedGame(file, *App, 12, "creator");
  TMemoryStream stream;
  file.SaveToStream(stream);
  // Back to the start, so that loading reads what was just written.
  stream.SetPosition(0);
  TJigsawFile loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.Columns, 30);
  EXPECT_EQ(loaded.Rows, 20);
  EXPECT_EQ(loaded.Level, 5);

  // The records are taken before Unprepare, which clears the board. They include the moved piece
  // and serve as the state to come back to.
  std::vector<TJigsawPieceRecord> before;
  for (const auto &row : App->Board()->Pieces())
    for (const TPiece &piece : row)
      before.push_back(PieceRecordOf(piece));
  App->Unprepare();
  App->SetProject(Project.get());
  App->SetPicture(RampPicture(120, 80));
  // The saved game and the huge choice are both set before Prepare: the choice gives the 30 x 20
  // grid that the saved records have to fit, as a game for another grid is refused.
  App->SetSavedGame(&loaded);
  App->SetHuge(choice, RampPicture(600, 400));
  App->Prepare();
  std::vector<TJigsawPieceRecord> after;
  for (const auto &row : App->Board()->Pieces())
    for (const TPiece &piece : row)
      after.push_back(PieceRecordOf(piece));
  // Both lists run row by row, so equal vectors mean that each of the 600 pieces came back to its
  // own place with the same record.
  EXPECT_EQ(after, before);
  EXPECT_EQ(App->Board()->Piece(7, 3).X, 900);
  EXPECT_EQ(App->Board()->View().TableWidth(), choice.TableWidth());
}
