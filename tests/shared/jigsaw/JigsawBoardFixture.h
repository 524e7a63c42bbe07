#pragma once

// A small real board for the board tests: pieces cut by the generator, an application
// that records the board's messages, a main thread the test serves and a question box.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "shared/pieces/JigsawFixtures.h"
#include "TestMainThread.h"
#include "uPzGUIApplicationIntf.h"
#include "uPzGUIInput.h"
#include "uPzHostServices.h"
#include "uPzJigsawBoard.h"
#include "uPzPieceDraw.h"
#include "uPzRandom.h"
#include "uSprCreator2.h"

namespace jigsaw_test {

/// Records the application messages of the board and its requests to stop the sounds.
class TRecordingApp : public IPzGUIApplication {
public:
  void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) override {
    EXPECT_EQ(msg, kAppMessage);
    Messages.emplace_back(wParam, lParam);
  }
  void StopSounds() override { ++SoundStops; }
  int Count(int32_t w, int32_t l) const {
    int n = 0;
    for (const auto &m : Messages)
      n += (m.first == w && m.second == l) ? 1 : 0;
    return n;
  }
  std::vector<std::pair<int32_t, int32_t>> Messages;
  int SoundStops = 0;
};

/// A question box that answers with Answer and remembers what it was asked.
class TAnsweringDialogs : public IDialogs {
public:
  TModalResult MessageBox(const std::string &text, const std::string &, TMsgDlgType type,
                          unsigned buttons) override {
    Asked.push_back(text);
    Type = type;
    Buttons = buttons;
    return Answer;
  }
  bool OpenFileDialog(const std::string &, const std::string &, std::string &, int &) override {
    return false;
  }
  bool SaveFileDialog(const std::string &, const std::string &, std::string &, int &) override {
    return false;
  }
  TModalResult Answer = TModalResult::mrNo;
  std::vector<std::string> Asked;
  TMsgDlgType Type = TMsgDlgType::mtCustom;
  unsigned Buttons = 0;
};

/// A 3 x 3 picture of 20-pixel cells cut with tab templates, on a 400 x 300 board; every
/// piece lies unturned at its own far-apart place so that nothing touches.
class BoardTest : public ::testing::Test {
protected:
  /// The fixture's 3 x 3 cut of a 60 x 60 ramp picture in cells of 20, at a pixel ratio.
  static void Cut(TJigsawSpriteCreator &creator, double ratio) {
    RandSeed(5);
    TPzJigsawPieceCollection &coll = creator.Collection();
    coll.Presets = {{20, 20}};
    coll.TemplateList() = {KeepTemplate(20, 14, false, 0), KeepTemplate(14, 20, true, 0),
                           KeepTemplate(20, 12, false, 0), KeepTemplate(12, 20, true, 0)};
    creator.Area = {0, 0, 400, 300};
    creator.Ratio = ratio;
    creator.BuildPieces();
  }

  void SetUp() override {
    App.Messages.clear();
    App.SoundStops = 0;
    HostServices().MainThread = &MainThread;
    HostServices().Dialogs = &Dialogs;
    TJigsawSpriteCreator creator(RampPicture(60, 60));
    Cut(creator, 1);
    TPzJigsawPieceCollection &coll = creator.Collection();
    Board = TPzGUIObject::Create<TPzJigsawBoard>(nullptr);
    Board->SetSize(400, 300);
    Board->SetApplication(&App);
    Board->CellWidth = coll.GridWidth() / creator.Columns();
    Board->CellHeight = coll.GridHeight() / creator.Rows();
    Board->LoadPieces(creator.Pieces(), creator.Columns(), creator.Rows());
    ASSERT_EQ(Board->Columns(), 3);
    ASSERT_EQ(Board->Rows(), 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        TPiece &p = Board->Piece(c, r);
        p.Rotation = 0;
        EnsurePieceSprite(p, 0);
        p.Joined = 0;
        p.X = 20 + c * 120;
        p.Y = 20 + r * 90;
      }
    Board->Prepare();
    Board->Start();
  }
  void TearDown() override {
    if (Board)
      Board->Free();
    Board = nullptr;
    HostServices().MainThread = nullptr;
    HostServices().Dialogs = nullptr;
  }
  void Restart() {
    TearDown();
    SetUp();
  }

  /// The place where piece (c, r) belongs relative to piece (nc, nr) as it lies now.
  TPoint PlaceBeside(int c, int r, int nc, int nr) {
    const TPiece &n = Board->Piece(nc, nr);
    const TPoint nh = Board->RotatedHomeTopLeft(n), ph = Board->RotatedHomeTopLeft(Board->Piece(c, r));
    return {n.X - nh.X + ph.X, n.Y - nh.Y + ph.Y};
  }
  /// An opaque point of the piece: the middle of its sprite.
  TPoint Grip(const TPiece &p) { return {p.X + p.RotatedWidth() / 2, p.Y + p.RotatedHeight() / 2}; }
  TPoint Grip(int c, int r) { return Grip(Board->Piece(c, r)); }
  void Mouse(uint8_t kind, uint8_t button, TPoint at, uint8_t shift = 0) {
    Board->MouseEvent(at, kind, button, shift);
  }
  /// A press and release at one place.
  void Click(TPoint at, uint8_t button = kGUIButtonLeft, uint8_t shift = 0) {
    Mouse(kGUIMouseDown, button, at, shift);
    Mouse(kGUIMouseUp, button, at, shift);
  }
  void Key(uint16_t key, uint8_t shift = 0) { Board->KeyEvent(key, kGUIKeyPressed, shift); }
  /// Presses on the piece, moves by (dx, dy) and releases.
  void Drag(int c, int r, int dx, int dy) {
    const TPoint g = Grip(Board->Piece(c, r));
    ASSERT_EQ(Board->PieceAt(g.X, g.Y), &Board->Piece(c, r));
    Mouse(kGUIMouseDown, kGUIButtonLeft, g);
    Mouse(kGUIMouseMove, kGUIButtonNone, {g.X + dx, g.Y + dy});
    Mouse(kGUIMouseUp, kGUIButtonLeft, {g.X + dx, g.Y + dy});
  }
  /// Drags piece (c, r) so that it lies off by (ox, oy) from where (nc, nr) needs it.
  void DropNear(int c, int r, int nc, int nr, int ox, int oy) {
    const TPoint want = PlaceBeside(c, r, nc, nr);
    const TPiece &p = Board->Piece(c, r);
    Drag(c, r, want.X + ox - p.X, want.Y + oy - p.Y);
  }
  /// Serves timer ticks until pred holds (at most two seconds); answers pred.
  bool RunUntil(const std::function<bool()> &pred) {
    return MainThread.RunUntil(pred, std::chrono::milliseconds(2000));
  }

  TTestMainThread MainThread;
  TAnsweringDialogs Dialogs;
  TRecordingApp App;
  TPzJigsawBoard *Board = nullptr;
};

} // namespace jigsaw_test
