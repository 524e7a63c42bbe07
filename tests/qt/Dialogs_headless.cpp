// The game's small windows: texts, results and the rules of their own handlers.
// Set PW_DIALOG_SHOTS to a folder to keep a picture of every window shown here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <memory>

#include "UfmBestTopTen.h"
#include "UfmChallengen.h"
#include "UfmChooseImage.h"
#include "UfmCreate.h"
#include "UfmHighScore.h"
#include "UfmNextBitmap.h"
#include "UfmWinner.h"
#include "ufrmAbout.h"
#include "ufrmDifficulty.h"
#include "ufrmSelectSkin.h"
#include "uHighScore.h"
#include "uJigsawProject.h"
#include "uPzBmpCodec.h"
#include "uPzJpegCodec.h"

namespace {

/// Keeps a picture of the window when PW_DIALOG_SHOTS names a folder.
void Shot(QWidget &window, const char *name) {
  // An unset variable and an empty one both mean that no pictures are kept, so an ordinary run
  // writes nothing.
  const char *folder = std::getenv("PW_DIALOG_SHOTS");
  if (!folder || !*folder)
    return;
  // Creates missing parent folders too and succeeds when the folder is already there, so each call
  // can repeat it without a set-up step.
  QDir().mkpath(folder);
  window.grab().save(QString("%1/%2.png").arg(folder, name));
}

// One flat colour survives scaling and stretching, so a test can check a picture by a single pixel
// well inside it.
TBitmap32 Solid(int w, int h, TColor32 color) {
  TBitmap32 bmp(w, h);
  bmp.Clear(color);
  return bmp;
}

// Compares red, green and blue one by one and ignores alpha. The default tolerance absorbs the
// small shifts of JPEG coding and scaling: 250 still matches 255, 248 does not. Pass 0 where the
// colour is painted directly and must be exact.
bool Near(QRgb a, TColor32 b, int tolerance = 6) {
  return std::abs(qRed(a) - int(RedComponent(b))) <= tolerance &&
         std::abs(qGreen(a) - int(GreenComponent(b))) <= tolerance &&
         std::abs(qBlue(a) - int(BlueComponent(b))) <= tolerance;
}

/// Runs the dialog modally while the action clicks or closes it; the modal result.
int ExecWith(QDialog &dialog, std::function<void()> action) {
  // Queued before exec() starts, so it fires inside the dialog's own event loop, once the window
  // is up. The action must end the dialog, or exec() never returns and the test hangs. Capturing
  // the dialog by reference works because exec() blocks for as long as the action may run.
  QTimer::singleShot(0, &dialog, [&dialog, action] {
    if (dialog.isVisible())
      action();
  });
  return dialog.exec();
}

/// Types text character by character, as key presses carrying the text.
void TypeText(QWidget *widget, const QString &text) {
  for (int i = 0; i < text.size(); ++i) {
    // A character outside the 16-bit range is two QChars and must arrive in one key press, as from
    // a real keyboard. U+1F600 gives n = 2; the step at the loop's end then adds 1 and the loop's
    // own ++i the other. A lone high surrogate at the end is sent by itself.
    const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    // The key code is unknown on purpose, so the widget can go only by the text the event carries.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
    QApplication::sendEvent(widget, &press);
    i += n - 1;
  }
}

// ---- common look and results ----

TEST(DialogLook, ShownCentredOnTheScreenUnlessPlaced) {
  TfrmPlayAgain centred;
  centred.show();
  const QRect screen = centred.screen()->geometry();
  // One pixel of slack, because QRect::center() rounds to whole pixels and a window and a screen
  // of different parity cannot share an exact centre.
  EXPECT_LE(std::abs(centred.frameGeometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(centred.frameGeometry().center().y() - screen.center().y()), 1);
  EXPECT_EQ(centred.font().family(), "Verdana");
  EXPECT_EQ(centred.font().pixelSize(), 11) << "8 points on a 96 dpi screen";

  TfrmPlayAgain placed;
  // The position is given before show(), which would otherwise centre the window as it does above.
  placed.PlaceAt(17, 23);
  placed.show();
  EXPECT_EQ(placed.pos(), QPoint(17, 23));
}

// One row of the button test. Make builds a fresh form, returns it as the owner and hands out the
// button to press through its reference parameter; that pointer is of use only while the returned
// dialog lives. Name becomes part of the test's name.
struct TButtonCase {
  const char *Name;
  std::function<std::unique_ptr<TPzDialog>(QPushButton *&)> Make;
  const char *Caption;
  const char *Button;
  int Result;
};

class DialogButtons : public ::testing::TestWithParam<TButtonCase> {};

TEST_P(DialogButtons, GiveTheirModalResult) {
  const TButtonCase &c = GetParam();
  QPushButton *button = nullptr;
  std::unique_ptr<TPzDialog> dialog = c.Make(button);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(dialog->windowTitle(), c.Caption);
  EXPECT_EQ(button->text(), c.Button);
  // The same dialog is run a second time below, which also shows that the result of this click is
  // not left over for the next run.
  EXPECT_EQ(ExecWith(*dialog, [button] { button->click(); }), c.Result);
  EXPECT_FALSE(dialog->isVisible());
  // The close box gives no button's result.
  EXPECT_EQ(ExecWith(*dialog, [&dialog] { dialog->close(); }), TPzDialog::mrNone);
}

// Wraps the making of form F so that forms of different types fit one table. F must be named by
// the caller, while Pick is deduced from the lambda. The button is picked while the pointer still
// has the type F, since the fields belong to F and cannot be reached through TPzDialog.
template <class F, class Pick> std::function<std::unique_ptr<TPzDialog>(QPushButton *&)> Maker(Pick pick) {
  return [pick](QPushButton *&button) {
    auto form = std::make_unique<F>();
    button = pick(*form);
    return std::unique_ptr<TPzDialog>(std::move(form));
  };
}

// The results are written as plain numbers, so a change of the constants in the program shows up
// here. Most windows use 1 to accept and 2 to stop or cancel; the next-picture window needs a
// third answer, 6, for playing the current one. The last argument names the tests, so each Name
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AllForms, DialogButtons,
    ::testing::Values(
        TButtonCase{"PlayAgain", Maker<TfrmPlayAgain>([](TfrmPlayAgain &f) { return f.btnPlayAgain; }),
                    "Play", "Play Again", 1},
        TButtonCase{"Stop", Maker<TfrmPlayAgain>([](TfrmPlayAgain &f) { return f.btnStop; }), "Play",
                    "Stop", 2},
        TButtonCase{"NextBitmap", Maker<TfrmNextBitmap>([](TfrmNextBitmap &f) { return f.btnNext; }),
                    "Next Bitmap", "Play Next Bitmap", 1},
        TButtonCase{"CurrentBitmap",
                    Maker<TfrmNextBitmap>([](TfrmNextBitmap &f) { return f.btnCurrent; }), "Next Bitmap",
                    "Play Current Bitmap", 6},
        TButtonCase{"NextStop", Maker<TfrmNextBitmap>([](TfrmNextBitmap &f) { return f.btnStop; }),
                    "Next Bitmap", "Stop", 2},
        TButtonCase{"DifficultyOk", Maker<TfrmDifficulty>([](TfrmDifficulty &f) { return f.btnOk; }),
                    "Change Difficulty", "Ok", 1},
        TButtonCase{"DifficultyCancel",
                    Maker<TfrmDifficulty>([](TfrmDifficulty &f) { return f.btnCancel; }),
                    "Change Difficulty", "Cancel", 2},
        TButtonCase{"SkinOk", Maker<TfrmSelectSkin>([](TfrmSelectSkin &f) { return f.btnOK; }),
                    "Select Skin", "&OK", 1},
        TButtonCase{"SkinCancel", Maker<TfrmSelectSkin>([](TfrmSelectSkin &f) { return f.btnCancel; }),
                    "Select Skin", "Cancel", 2},
        TButtonCase{"HighScore", Maker<TfmHighScore>([](TfmHighScore &f) { return f.btnOK; }),
                    "High Score", "OK", 1},
        TButtonCase{"BestTopTen", Maker<TfmBestTopTen>([](TfmBestTopTen &f) { return f.btnOK; }),
                    "Best Top Ten", "OK", 1},
        TButtonCase{"About", Maker<TfrmAbout>([](TfrmAbout &f) {
                      // Must come before the dialog runs: it gives the form the look with the
                      // bottom panel in place of the picture, as the test of the about window
                      // checks.
                      f.PrepareAsAboutBox();
                      return f.btnOK;
                    }),
                    "About", "OK", 1}),
    [](const ::testing::TestParamInfo<TButtonCase> &info) { return std::string(info.param.Name); });

// ---- progress ----

TEST(ProgressInfo, BorderlessBarFollowsTextAndPercentage) {
  TfrmProgressInfo form;
  EXPECT_EQ(form.windowTitle(), "Creating Pieces Data...");
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.size(), QSize(406, 57));
  EXPECT_EQ(form.ProgressBar->size(), QSize(385, 16));
  EXPECT_EQ(form.Text(), "Building ...");
  EXPECT_TRUE(form.lblInfo->font().bold());
  // Unlike exec(), this returns at once, so the caller can go on working and change the text and
  // the bar while the window stands.
  form.ShowWithoutWaiting();
  EXPECT_TRUE(form.isVisible());
  form.SetText("Creating pieces 3 of 12");
  form.SetProgress(25);
  EXPECT_EQ(form.lblInfo->text(), "Creating pieces 3 of 12");
  EXPECT_EQ(form.ProgressBar->value(), 25);
  EXPECT_EQ(form.ProgressBar->maximum(), 100);
  Shot(form, "progress");
}

// ---- win and lose ----

TEST(WinWindow, PrintSetsTheFlagAndClosesWithOk) {
  TfrmWin form;
  EXPECT_EQ(form.windowTitle(), "You Win!");
  EXPECT_EQ(form.lblYouWin->text(), "You Win");
  EXPECT_EQ(form.lblYouWin->font().pixelSize(), 48);
  EXPECT_TRUE(form.lblYouWin->font().bold());
  EXPECT_EQ(form.lblTimeToComplete->text(), "Time To Complete Puzzle :");
  EXPECT_EQ(form.lblClock->text(), "10:12:11");
  EXPECT_FALSE(form.Print());
  // Print closes the window with the same result as OK, so the caller can tell the two apart only
  // by asking Print() afterwards. The second form below shows that plain OK leaves the flag unset.
  EXPECT_EQ(ExecWith(form, [&form] { QTest::mouseClick(form.btnPrint, Qt::LeftButton); }),
            TPzDialog::mrOk);
  EXPECT_TRUE(form.Print());

  TfrmWin plain;
  EXPECT_EQ(ExecWith(plain, [&plain] { plain.btnOK->click(); }), TPzDialog::mrOk);
  EXPECT_FALSE(plain.Print());
}

TEST(WinWindow, CaptionsSetByTheGameAndTheBigLabelCentred) {
  // Each row is one way a game can end. Size is in points, not pixels: 36 points become 48 pixels
  // at 96 dpi. The long texts get smaller sizes so that they still fit the panel, and a lost game
  // offers no printing.
  struct {
    const char *Caption, *Big;
    int Size;
    const char *Small, *Clock;
    bool Print;
    const char *Shot;
  } cases[] = {
      {"Win", "You Win!", 36, "Time to complete puzzle: ", "00:03:07", true, "win"},
      {"Auto solve complete", "Auto solve complete", 20, "Time to complete puzzle: ", "00:00:42", true,
       "win_auto"},
      {"Win with cheat", "You win but you cheat 12X", 16, "Time to complete puzzle: ", "01:02:03", true,
       "win_cheat"},
      {"Lose", "You Lose!", 36, "Your estimated time to solve:", "00:10:00", false, "lose"},
  };
  for (const auto &c : cases) {
    TfrmWin form;
    form.setWindowTitle(c.Caption);
    form.SetBigLabel(c.Big, c.Size);
    form.SetTimeLabel(c.Small);
    form.SetClockText(c.Clock);
    form.SetPrintVisible(c.Print);
    // Comes after the text and the size are set, because both change the label's width and so
    // where its left edge must be.
    form.CentreBigLabel();
    form.show();
    EXPECT_EQ(form.lblYouWin->font().pixelSize(), DialogLook::PointsToPixels(c.Size)) << c.Big;
    const QRect label = form.lblYouWin->geometry();
    EXPECT_LE(std::abs(label.center().x() - form.pnlBig->rect().center().x()), 1) << c.Big;
    EXPECT_GE(label.left(), 0) << c.Big << " fits its panel";
    EXPECT_LE(label.right(), form.pnlBig->width()) << c.Big << " fits its panel";
    EXPECT_EQ(form.btnPrint->isVisible(), c.Print);
    EXPECT_EQ(form.lblClock->text(), c.Clock);
    Shot(form, c.Shot);
  }
}

// ---- play again, next picture ----

TEST(QuestionWindows, TextsAndFonts) {
  TfrmPlayAgain again;
  EXPECT_EQ(again.lblPlayAgain->text(), "Play Again ?");
  EXPECT_EQ(again.lblPlayAgain->font().pixelSize(), 48);
  EXPECT_EQ(again.pnlBottom->Color(), QColor(0xCC, 0xCC, 0xCC));
  again.show();
  Shot(again, "play_again");

  TfrmNextBitmap next;
  EXPECT_EQ(next.lblContinue->text(), "Continue With Next Bitmap ?");
  // 20 points at 96 dpi are 26.67 pixels, rounded to 27.
  EXPECT_EQ(next.lblContinue->font().pixelSize(), 27);
  EXPECT_TRUE(next.lblContinue->font().bold());
  EXPECT_EQ(next.pnlBottom->Color(), QColor(0xCC, 0xCC, 0xCC));
  next.show();
  // Every text fits where it is drawn.
  EXPECT_LE(next.lblContinue->sizeHint().width(), next.lblContinue->width());
  // The 8 extra pixels leave room for the button's frame on both sides of the caption.
  for (QPushButton *b : {next.btnNext, next.btnCurrent, next.btnStop})
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
  Shot(next, "next_bitmap");
}

// ---- choose picture ----

class ChooseBitmap : public ::testing::Test {
protected:
  // Mixes pictures that may be chosen with ones that may not, so that list rows and project
  // indexes differ. The project holds wallpaper 0, Alpha 1, Beta 2, wallpaper 3, the picture with
  // ID 70000 at 4 and Gamma 5. Only Alpha, Beta and Gamma are listed, so row 2 stands for index 5.
  // ID 65535 is still accepted. Changing the order here changes the indexes the tests expect.
  void SetUp() override {
    AddPicture(true, 0x10000, "wallpaper", clBlack32);
    AddPicture(false, 5, "Alpha", clRed32);
    AddPicture(false, 7, "Beta", clGreen32);
    AddPicture(true, 0x20000, "second wallpaper", clBlack32);
    AddPicture(false, 70000, "beyond the range", clBlack32);
    AddPicture(false, 65535, "Gamma", clBlue32);
  }
  void AddPicture(bool wallpaper, uint32_t id, const char *name, TColor32 color) {
    TBMPData *picture = FProject.AddPicture(wallpaper, id);
    picture->Name = name;
    // The picture is stored encoded, so a preview has to decode it; that is why colours are
    // compared with a tolerance later.
    picture->Data.Bytes() = SaveJpeg(Solid(64, 32, color));
  }
  QStringList Names(const TfrmChooseBitmap &form) {
    QStringList names;
    for (int i = 0; i < form.lstBitmaps->count(); ++i)
      names << form.lstBitmaps->item(i)->text();
    return names;
  }
  TJigsawProject2 FProject{nullptr};
};

TEST_F(ChooseBitmap, ListsPlayablePicturesInOrderAndPreviewsTheFirst) {
  TfrmChooseBitmap form;
  EXPECT_EQ(form.windowTitle(), "Choose Image to Play");
  EXPECT_EQ(form.BitmapIndex, 0);
  // The project is handed over before show(), and the list and the first preview are checked after
  // it. The form holds a plain pointer, so the project must outlive it.
  form.project = &FProject;
  form.show();
  EXPECT_EQ(Names(form), QStringList({"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(form.lstBitmaps->currentRow(), 0);
  EXPECT_EQ(form.imgPreview->Bitmap().Width(), 64);
  // Scaled to fit 253 wide, centred vertically over the workspace colour.
  const QImage shown = form.imgPreview->grab().toImage();
  // A 64 x 32 picture scaled to 253 wide is about 126 high. The middle point therefore lies on the
  // picture, while y = 5 lies in the bare strip above it, where the colour must match exactly.
  EXPECT_TRUE(Near(shown.pixel(126, 126), clRed32));
  EXPECT_TRUE(Near(shown.pixel(126, 5), Color32(clAppWorkSpace), 0));
  Shot(form, "choose_bitmap");

  form.lstBitmaps->setCurrentRow(2);
  EXPECT_TRUE(Near(form.imgPreview->grab().toImage().pixel(126, 126), clBlue32));
  form.btnPlay->click();
  EXPECT_EQ(form.result(), TPzDialog::mrOk);
  EXPECT_EQ(form.BitmapIndex, 5);
}

TEST_F(ChooseBitmap, CloseBoxStillReportsTheSelection) {
  TfrmChooseBitmap form;
  form.project = &FProject;
  const int result = ExecWith(form, [&form] {
    // Item views take mouse events on their viewport, and visualItemRect() is given in the
    // viewport's coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(form.lstBitmaps->viewport(), Qt::LeftButton, {},
                      form.lstBitmaps->visualItemRect(form.lstBitmaps->item(1)).center());
    form.close();
  });
  EXPECT_EQ(result, TPzDialog::mrNone);
  EXPECT_EQ(form.BitmapIndex, 2) << "Beta is picture 2 of the project";
}

TEST_F(ChooseBitmap, NothingToChooseReportsNoPicture) {
  TJigsawProject2 empty(nullptr);
  TBMPData *wallpaper = empty.AddPicture(true, 0x30000);
  wallpaper->Data.Bytes() = {1, 2, 3}; // not even a picture
  TfrmChooseBitmap form;
  form.project = &empty;
  form.show();
  EXPECT_EQ(form.lstBitmaps->count(), 0);
  EXPECT_FALSE(form.btnPlay->isEnabled());
  form.close();
  // A new form starts with index 0, so -1 shows that the form itself reported that there was no
  // picture. Callers must check for it before using the index.
  EXPECT_EQ(form.BitmapIndex, -1);
}

TEST_F(ChooseBitmap, BrokenPictureDataShowsAnEmptyPreview) {
  // Index 1 is Alpha, the first row of the list, so the damaged data is met during show() itself.
  // Moving on to Beta must then bring a normal preview back.
  FProject.Pictures[1]->Data.Bytes() = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
  TfrmChooseBitmap form;
  form.project = &FProject;
  form.show();
  EXPECT_TRUE(form.imgPreview->Bitmap().Empty());
  EXPECT_TRUE(form.imgPreview->PictureRect().isEmpty());
  form.lstBitmaps->setCurrentRow(1);
  EXPECT_EQ(form.imgPreview->Bitmap().Width(), 64);
}

// ---- difficulty ----

TEST(Difficulty, ShowsTheItemOfTheRangeAndTheRangeFollowsTheItem) {
  // The first six rows are the ranges of the items themselves. The others match no item exactly:
  // 120 to 140 shows 101 to 150, 180 to 400 shows 151 to 200, and 0 to 50, 30 to 40, 100 to 100
  // and -1 to -1 show the first item. In each case the fields are rewritten to the range shown.
  struct {
    int Min, Max;
    const char *Text;
    int ShownMin, ShownMax;
  } cases[] = {
      {0, 24, "< 25 pieces", 0, 24},           {25, 50, "25 - 50 pieces", 25, 50},
      {51, 100, "50 -100 pieces", 51, 100},    {101, 150, "100 - 150 pieces", 101, 150},
      {151, 200, "150 - 200 pieces", 151, 200}, {201, 65535, "> 200 pieces", 201, 65535},
      {120, 140, "100 - 150 pieces", 101, 150}, {180, 400, "150 - 200 pieces", 151, 200},
      {0, 50, "< 25 pieces", 0, 24},           {30, 40, "< 25 pieces", 0, 24},
      {100, 100, "< 25 pieces", 0, 24},        {-1, -1, "< 25 pieces", 0, 24},
  };
  for (const auto &c : cases) {
    TfrmDifficulty form;
    form.NumPiecesMin = c.Min;
    form.NumPiecesMax = c.Max;
    form.show();
    EXPECT_EQ(form.cbPieces->currentText(), c.Text) << c.Min << "-" << c.Max;
    EXPECT_EQ(form.NumPiecesMin, c.ShownMin) << c.Min << "-" << c.Max;
    EXPECT_EQ(form.NumPiecesMax, c.ShownMax) << c.Min << "-" << c.Max;
  }
}

// The larger puzzles follow the six; one given in is shown, one not offered gives way to
// the range's item, and choosing one keeps the range as it was given.
TEST(Difficulty, TheLargerPuzzlesFollowTheSixLevels) {
  const std::vector<TPzHugeChoice> larger = HugeChoices(
      TPzPresets{{86, 86}, {54, 54}, {38, 38}}, 4224, 3168, 1938);
  ASSERT_EQ(larger.size(), 3u);
  // LargerIn is the choice given to the form, Shown the resulting row and LargerOut the choice
  // left after show(). Rows 0 to 5 are the six levels, so 5000 is row 7 and 10000 is row 8. 1000
  // is not on offer, so the range 101 to 150 decides, which is row 3, and the choice is cleared to
  // 0.
  struct {
    int LargerIn;
    int Shown;
    int LargerOut;
  } cases[] = {{0, 3, 0}, {5000, 7, 5000}, {10000, 8, 10000}, {1000, 3, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.LargerIn);
    TfrmDifficulty form;
    form.SetLargerChoices(larger);
    form.SetLargerChoices(larger); // given again: nothing doubles
    form.NumPiecesMin = 101;
    form.NumPiecesMax = 150;
    form.LargerChoice = c.LargerIn;
    form.show();
    ASSERT_EQ(form.cbPieces->count(), 9);
    EXPECT_EQ(form.cbPieces->itemText(5), "> 200 pieces");
    EXPECT_EQ(form.cbPieces->itemText(6), "Larger: 1,989 pieces (51 x 39)");
    EXPECT_EQ(form.cbPieces->itemText(8), "Larger: 9,918 pieces (114 x 87)");
    EXPECT_EQ(form.cbPieces->currentIndex(), c.Shown);
    EXPECT_EQ(form.LargerChoice, c.LargerOut);
    form.cbPieces->setCurrentIndex(6);
    // The choice is kept as the round number, while the item's text gives the real grid: 51 x 39
    // is 1,989 pieces for 2000.
    EXPECT_EQ(form.LargerChoice, 2000);
    EXPECT_EQ(form.NumPiecesMin, 101);
    EXPECT_EQ(form.NumPiecesMax, 150);
    // Going back to a level clears the larger choice, so that at most one of the two decides the
    // puzzle, and the range follows the item again.
    form.cbPieces->setCurrentIndex(1);
    EXPECT_EQ(form.LargerChoice, 0);
    EXPECT_EQ(form.NumPiecesMin, 25);
  }
}

TEST(Difficulty, ChoosingAnItemSetsItsRange) {
  TfrmDifficulty form;
  EXPECT_EQ(form.cbPieces->count(), 6);
  EXPECT_EQ(form.cbPieces->currentIndex(), 0);
  EXPECT_EQ(form.NumPiecesMin, 0);
  EXPECT_EQ(form.NumPiecesMax, 24);
  form.NumPiecesMin = 151;
  form.NumPiecesMax = 200;
  form.show();
  const int ranges[6][2] = {{0, 24}, {25, 50}, {51, 100}, {101, 150}, {151, 200}, {201, 65535}};
  // show() has selected item 4, and a combo box reports a change only when the index really
  // changes, so the order starts elsewhere and never repeats an item. It ends on 4, from where the
  // Up key below must reach 3.
  for (int item : {5, 0, 2, 1, 3, 4}) {
    form.cbPieces->setCurrentIndex(item);
    EXPECT_EQ(form.NumPiecesMin, ranges[item][0]) << item;
    EXPECT_EQ(form.NumPiecesMax, ranges[item][1]) << item;
  }
  // By the keyboard, as a player would.
  form.cbPieces->setFocus();
  QTest::keyClick(form.cbPieces, Qt::Key_Up);
  EXPECT_EQ(form.cbPieces->currentIndex(), 3);
  EXPECT_EQ(form.NumPiecesMin, 101);
  EXPECT_EQ(form.NumPiecesMax, 150);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
  Shot(form, "difficulty");
}

// ---- skins ----

class SelectSkin : public ::testing::Test {
protected:
  // Stores the bytes unchecked, so a test can add broken skins as well. The ID is taken before the
  // skin is appended, which numbers them from 1.
  void AddSkin(std::vector<uint8_t> bytes) {
    auto skin = std::make_unique<TSkinRec>();
    skin->ID = uint32_t(FProject.Skins.size() + 1);
    skin->Bitmap.Bytes() = std::move(bytes);
    FProject.Skins.push_back(std::move(skin));
  }
  TJigsawProject2 FProject{nullptr};
};

TEST_F(SelectSkin, ListsEverySkinInOrderWithItsThumbnail) {
  // Three encodings and three shapes, none of them square, so a 128 x 128 thumbnail can come only
  // from stretching.
  AddSkin(SaveBmp(Solid(300, 200, clRed32), 24));
  AddSkin(SaveJpeg(Solid(40, 90, clGreen32)));
  AddSkin(SaveBmp(Solid(640, 480, clBlue32), 32));
  TfrmSelectSkin form;
  form.Project = &FProject;
  form.SelectedIndex = 1;
  form.show();
  ASSERT_EQ(form.lstSkins->count(), 3);
  EXPECT_EQ(form.lstSkins->item(0)->text(), "Skin #1");
  EXPECT_EQ(form.lstSkins->item(1)->text(), "Skin #2");
  EXPECT_EQ(form.lstSkins->item(2)->text(), "Skin #3");
  ASSERT_EQ(form.Thumbnails().size(), 3u);
  const TColor32 colours[3] = {clRed32, clGreen32, clBlue32};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(form.Thumbnails()[i].Width(), 128);
    EXPECT_EQ(form.Thumbnails()[i].Height(), 128) << "stretched, not fitted";
    // The point lies near the lower left corner. A 300 x 200 skin fitted in proportion would be
    // only about 85 high and leave this pixel bare; stretched, it has the skin's colour.
    EXPECT_TRUE(Near(QRgb(form.Thumbnails()[i].Pixel(2, 125)), colours[i])) << i;
  }
  EXPECT_EQ(form.lstSkins->currentRow(), 1);
  EXPECT_TRUE(Near(form.imgSkin->grab().toImage().pixel(64, 64), clGreen32));
  Shot(form, "select_skin");

  QTest::mouseClick(form.lstSkins->viewport(), Qt::LeftButton, {},
                    form.lstSkins->visualItemRect(form.lstSkins->item(2)).center());
  EXPECT_TRUE(Near(form.imgSkin->grab().toImage().pixel(64, 64), clBlue32));
  EXPECT_EQ(form.SelectedIndex, 1) << "only OK takes the selection";
  form.btnCancel->click();
  EXPECT_EQ(form.SelectedIndex, 1);
  EXPECT_EQ(form.result(), TPzDialog::mrCancel);

  // The cancelled form is shown again, so one object must serve several rounds without the earlier
  // result getting in the way.
  form.show();
  form.lstSkins->setCurrentRow(2);
  form.btnOK->click();
  EXPECT_EQ(form.SelectedIndex, 2);
  EXPECT_EQ(form.result(), TPzDialog::mrOk);
}

TEST_F(SelectSkin, BadSkinPictureAndBadIndexDoNotHarm) {
  // Neither entry can be decoded, yet both must keep their rows, so that a row number still equals
  // the skin's index in the project.
  AddSkin({'B', 'M', 1, 2, 3});
  AddSkin({});
  TfrmSelectSkin form;
  form.Project = &FProject;
  form.SelectedIndex = 7;
  form.show();
  EXPECT_EQ(form.lstSkins->count(), 2);
  EXPECT_EQ(form.lstSkins->currentRow(), -1);
  EXPECT_EQ(form.Thumbnails()[0].Pixel(10, 10), 0u) << "a transparent thumbnail";
  form.btnOK->click();
  EXPECT_EQ(form.SelectedIndex, 7) << "nothing selected, nothing taken";
}

// ---- high scores ----

TEST(HighScoreWindow, FourEntriesShowRowsOneToFour) {
  // Entries are a name, a time in seconds and a level. They are added out of order to show that
  // the table sorts by time: 59, 600, 3723, 360000. Hours are not wrapped at a day, so 360000
  // seconds read 100:00:00. The entry of level 0 must stay out of the list for level 2.
  THighScore table;
  table.AddEntry({"Ann", 3723, 2});
  table.AddEntry({"Bob", 59, 2});
  table.AddEntry({"Caf\xE9", 360000, 2}); // a Windows-1252 name
  table.AddEntry({"Dee", 600, 2});
  table.AddEntry({"Other level", 1, 0});
  TfmHighScore form;
  EXPECT_EQ(form.windowTitle(), "High Score");
  QTreeWidget &list = *form.lvHighScore;
  ASSERT_EQ(list.columnCount(), 3);
  EXPECT_EQ(list.headerItem()->text(0), "No");
  EXPECT_EQ(list.headerItem()->text(1), "Name");
  EXPECT_EQ(list.headerItem()->text(2), "Time");
  EXPECT_EQ(list.columnWidth(0), 40);
  EXPECT_EQ(list.columnWidth(1), 250);
  EXPECT_EQ(list.columnWidth(2), 120);

  FillHighScores(form, table, 2);
  ASSERT_EQ(list.topLevelItemCount(), 4);
  const char *expected[4][3] = {
      {"1", "Bob", "00:00:59"}, {"2", "Dee", "00:10:00"}, {"3", "Ann", "01:02:03"}, {"4", "Caf\u00e9", "100:00:00"}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(list.topLevelItem(row)->text(col), QString::fromUtf8(expected[row][col])) << row << "," << col;
  EXPECT_EQ(list.topLevelItem(0)->textAlignment(2), int(Qt::AlignCenter));
  form.show();
  Shot(form, "high_score");

  FillHighScores(form, table, 3);
  EXPECT_EQ(list.topLevelItemCount(), 0) << "refilling clears the list";
  FillHighScores(form, table, 0);
  EXPECT_EQ(list.topLevelItemCount(), 1);
}

// ---- name entry ----

TEST(NameEntry, AtMostThirtyCharactersWhateverWayClosed) {
  TfmBestTopTen form;
  EXPECT_EQ(form.windowTitle(), "Best Top Ten");
  EXPECT_EQ(form.edtName->maxLength(), 30);
  form.SetPlayerName("Caf\xE9");
  EXPECT_EQ(form.edtName->text(), QString::fromUtf8("Caf\u00e9"));
  const int result = ExecWith(form, [&form] {
    form.edtName->clear();
    // Forty key presses against a limit of thirty: the field drops the last ten. The name can
    // still be read after the close box, although the result is mrNone.
    QTest::keyClicks(form.edtName, QString(40, 'x'));
    form.close();
  });
  EXPECT_EQ(result, TPzDialog::mrNone);
  EXPECT_EQ(form.PlayerName(), std::string(30, 'x'));

  // Typed characters that a stored name cannot hold are refused; text set otherwise is
  // stored with "?" for them.
  form.edtName->clear();
  // The Chinese character and the emoji have no place in Windows-1252 and are dropped as they are
  // typed, while the euro sign has one, the byte 0x80, and stays.
  TypeText(form.edtName, QString::fromUtf8("Zo\u00eb\u4e2d \u20ac5\U0001F600"));
  EXPECT_EQ(form.edtName->text(), QString::fromUtf8("Zo\u00eb \u20ac5"));
  // The literal is split because a hex escape takes every hex digit that follows: "\x805" would be
  // read as one character.
  EXPECT_EQ(form.PlayerName(), "Zo\xEB \x80" "5");
  // setText() does not pass through the key handler, so the field keeps both characters and the
  // change happens when the name is read. The emoji is two QChars but yields a single "?", which
  // makes two in all.
  form.edtName->setText(QString::fromUtf8("Zo\u00eb \u4e2d\U0001F600"));
  EXPECT_EQ(form.PlayerName(), "Zo\xEB ??");
  form.show();
  Shot(form, "best_top_ten");
}

// ---- about ----

TEST(AboutWindow, LinesPanelsAndTheWaysItCloses) {
  TfrmAbout form;
  EXPECT_EQ(form.windowTitle(), "About");
  EXPECT_EQ(form.size(), QSize(300, 236));
  EXPECT_EQ(form.lblProduct->text(), "Pieceworks");
  EXPECT_EQ(form.lblProduct->font().pixelSize(), 27);
  EXPECT_EQ(form.lblFor->text(), "Pieceworks for :");
  form.PrepareAsAboutBox();
  form.show();
  EXPECT_TRUE(form.lblOS->isVisible());
  EXPECT_TRUE(form.pnlBottom->isVisible());
  EXPECT_FALSE(form.imgPicture->isVisible());
  EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
  Shot(form, "about");
  // Hidden first, because Qt applies a change of modality to a window only when it is shown anew,
  // and the next step runs the same form with exec().
  form.hide();

  // Escape counts like the close box here and gives mrNone, not mrCancel.
  EXPECT_EQ(ExecWith(form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); }), TPzDialog::mrNone);

  TfrmAbout picture;
  picture.imgPicture->SetBitmap(Solid(50, 50, clRed32));
  // The Tag decides whether a click on the picture closes the window: 1 keeps it open, 0 lets the
  // click close it. The same window is clicked with both values, so nothing but the Tag differs.
  picture.imgPicture->Tag = 1;
  picture.show();
  QTest::mouseClick(picture.imgPicture, Qt::LeftButton);
  EXPECT_TRUE(picture.isVisible()) << "a tagged picture does not close the window";
  picture.imgPicture->Tag = 0;
  QTest::mouseClick(picture.imgPicture, Qt::LeftButton);
  EXPECT_FALSE(picture.isVisible());
}

} // namespace

// The application object must exist before any widget is made and outlive the tests, so this
// program has its own main. Qt takes its own arguments out of argv first, and GoogleTest then
// reads the rest.
int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
