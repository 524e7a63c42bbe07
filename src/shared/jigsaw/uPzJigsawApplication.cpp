#include "uPzJigsawApplication.h"

#include <algorithm>
#include <cmath>

#include "uJigsawProject.h"
#include "uLoadSave.h"
#include "uPzGUIAnimatedImage.h"
#include "uPzGUIForm.h"
#include "uPzGUIImage.h"
#include "uPzGUIInput.h"
#include "uPzGUIShapeControl.h"
#include "uPzGUIWorkspace.h"
#include "uPzGraphicEngine.h"
#include "uPzJigsawBoard.h"
#include "uPzPieceworks.h"
#include "uPzPixelRatio.h"
#include "uPzSoundEngine.h"
#include "uPzThreadTimer.h"
#include "uRLE.h"
#include "uSprCreator2.h"

namespace {
/// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) { return int(std::nearbyint(value)); }
} // namespace

const TPzClassInfo &TPzCustomJigsawApplication::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzCustomJigsawApplication, TPzCustomGamesApplication>("TPzCustomJigsawApplication");
  return info;
}

const TPzClassInfo &TPzJigsawApplication::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzJigsawApplication, TPzCustomJigsawApplication>("TPzJigsawApplication");
  return info;
}

TPzCustomJigsawApplication::TPzCustomJigsawApplication(TComponent *owner)
    : TPzCustomGamesApplication(owner) {
  CreateObjects();
  FGenerator = std::make_unique<TPzJigsawPieceCollection>();
  FNoRotation = true;
  FRLE = std::make_unique<TRLE>();
  FPictureBitmap = std::make_unique<TBitmap32>();
  FClock = std::make_unique<TPzPeriodThreadTimer>();
  FClock->SetInterval(1000);
  FClock->SetEnabled(false);
  FClock->OnTimer = [this](TPzCustomThreadTimer &) { ClockTick(); };
  Unprepare();
}

TPzCustomJigsawApplication::~TPzCustomJigsawApplication() {
  // Neither timer may tick into the parts that go now.
  FClock.reset();
  FTickTimer.reset();
  DestroyObjects();
}

void TPzCustomJigsawApplication::CreateObjects() {
  TPzCustomGamesApplication::CreateObjects();
  if (!FRoot)
    FRoot.reset(NewGUI<TPzGUIWorkspace>(nullptr));
}

void TPzCustomJigsawApplication::DestroyObjects() {
  TPzCustomGamesApplication::DestroyObjects();
  FBoard = nullptr;
  FWallpaper = nullptr;
  FBackground = nullptr;
  FGuide = nullptr;
  FPreviewWindow = nullptr;
  FPreviewImage = nullptr;
  FConfirmBox = nullptr;
  FRoot.reset();
}

void TPzCustomJigsawApplication::Notification(TComponent *component, TOperation operation) {
  TPzCustomGamesApplication::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FJigsawProject)
    FJigsawProject = nullptr;
}

std::string TPzCustomJigsawApplication::Translate(const std::string &key) const {
  return FJigsawProject ? FJigsawProject->Translate(key) : key;
}

bool TPzCustomJigsawApplication::BoardRunning() const {
  return FBoard && FBoard->State() == kLayerRunning;
}

// ---- project ----

void TPzCustomJigsawApplication::SetProject(TPzCustomProject *project) {
  TPzCustomGamesApplication::SetProject(project);
  auto *jigsaw = dynamic_cast<TJigsawProject2 *>(project);
  if (!jigsaw || jigsaw == FJigsawProject)
    return;
  PzAssert(FClientArea != nullptr, "Setting project need client area", kJigsawApplicationUnit);
  FJigsawProject = jigsaw;
  jigsaw->PieceTemplates.SetPosition(0);
  FGenerator->OutlineMode = jigsaw->OutlineMode != 0;
  FGenerator->OutlineColor = jigsaw->OutlineColor;
  FGenerator->EdgeShade = jigsaw->ShadeLevel;
  FGenerator->LoadFromStream(jigsaw->PieceTemplates);
  FCountDown = jigsaw->TimeLimitOn != 0;
  if (FCountDown)
    FSeconds = jigsaw->TimeLimit;
}

// ---- messages ----

void TPzCustomJigsawApplication::HandleAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) {
  // A game finished with the solve commands plays no win sound.
  if (msg == kAppMessage && wParam == kAppPlaySoundLooped && lParam == pzseFinished &&
      FSolvedCount > 0) {
    FErrorCode = 0;
    return;
  }
  TPzCustomGamesApplication::HandleAppMessage(msg, wParam, lParam);
}

// ---- life cycle ----

void TPzCustomJigsawApplication::Prepare() {
  PzAssert(FClientArea != nullptr, "Client Area not defined", kJigsawApplicationUnit);
  TJigsawProject2 *project = FJigsawProject;
  if (project)
    PzSetUpGameSounds(*FSounds, *project, FMusicEvent);
  if (project) {
    FCountDown = project->TimeLimitOn != 0;
    if (FCountDown)
      FSeconds = project->TimeLimit;
  }
  if (FPlayRect.Left == 0 && FPlayRect.Right == 0)
    FPlayRect = {0, 0, FClientArea->ClientWidth(), FClientArea->ClientHeight()};
  // The root spans the surface: its children are drawn inside its bounds.
  FRoot->SetSize(FClientArea->ClientWidth(), FClientArea->ClientHeight());
  if (project) {
    FNoRotation = project->NoRotation != 0;
    SetSoundOn(project->SoundOn != 0);
  }
  if (FSavedGame)
    RestoreFrom(*FSavedGame);
  CreatePieces();
  if (project) {
    BuildWallpaper();
    FGuideColor = project->GuideColor;
    FGuideMode = project->GuideMode;
    FGuideAlpha = project->GuideAlpha;
    // At a pixel ratio the guide is cut like the pieces, which takes as long: a guide not
    // shown is made when it is first shown.
    const bool showGuide = (project->Options & kOptShowGuide) != 0;
    BuildGuide(showGuide || GraphicEngine().PixelRatio() == 1);
    FGuide->SetVisible(showGuide);
  }
  CreateBoard();
  TPzCustomGamesApplication::Prepare();
}

void TPzCustomJigsawApplication::CreatePieces() {
  PzAssert(FPictureBitmap->Width() > 0, "Bitmap not spesified", kJigsawApplicationUnit);
  ProgressBegin(Translate("Creating pieces"));
  const std::string finish = Translate("Finish");
  try {
    const std::string of = Translate("of");
    TPieceBuildSettings settings;
    settings.Area = FPlayRect;
    settings.NoRotation = FNoRotation;
    settings.Level = FLevel;
    settings.EdgeShade = FJigsawProject ? FJigsawProject->ShadeLevel : FGenerator->EdgeShade;
    settings.Ratio = GraphicEngine().PixelRatio();
    settings.SavedGame = FRestoring ? FSavedGame : nullptr;
    settings.Sender = this;
    settings.OnProgress = [this, &of](void *, int done, int total) {
      ProgressStep(std::to_string(done) + " " + of + " " + std::to_string(total),
                   RoundHalfEven(double(done) / double(total) * 100.0));
    };
    if (FHuge) {
      // Scattered over the whole table; the full picture is the generator's only for the
      // cut, so no copy of it is made and none is kept.
      settings.Area = {0, 0, FHuge->TableWidth(), FHuge->TableHeight()};
      settings.Huge = &*FHuge;
      if (FHugePicture.Empty())
        FGenerator->Picture = *FPictureBitmap;
      else
        FGenerator->Picture = std::move(FHugePicture);
      FHugePicture.Delete();
      struct TLetGo {
        TBitmap32 &Picture;
        ~TLetGo() { Picture.Delete(); }
      } letGo{FGenerator->Picture};
      FPieces = BuildPieceGrid(*FGenerator, *FRLE, FGenerator->Picture, settings);
    } else {
      FPieces = BuildPieceGrid(*FGenerator, *FRLE, *FPictureBitmap, settings);
    }
  } catch (...) {
    ProgressEnd(finish);
    throw;
  }
  ProgressEnd(finish);
}

void TPzCustomJigsawApplication::Start() {
  // Every step below that changes a control would paint the whole surface again (the
  // board with every piece among them): it is painted once, at the end.
  FRoot->BeginPaintBatch();
  struct TPaintOnce {
    TPzGUIControl &Root;
    bool Open = true;
    void Close() {
      if (Open)
        Root.EndPaintBatch();
      Open = false;
    }
    ~TPaintOnce() {
      try {
        Close();
      } catch (...) {
        // Leaving on an error: the error goes on, the next repaint paints.
      }
    }
  } paintOnce{*FRoot};
  const int clientWidth = FClientArea ? FClientArea->ClientWidth() : FRoot->Width();
  const int clientHeight = FClientArea ? FClientArea->ClientHeight() : FRoot->Height();
  CentreGuide(clientWidth, clientHeight);
  FRoot->SetSize(clientWidth, clientHeight);
  if (FWallpaper)
    FWallpaper->SetSize(clientWidth, clientHeight);
  if (FBackground)
    FBackground->SetSize(clientWidth, clientHeight);

  TPzCustomGamesApplication::Start();
  SetBorderOnly(false);
  FFinished = false;
  FClock->SetEnabled(true);

  if (FPreviewWindow)
    FPreviewWindow->Free();
  FPreviewWindow = NewGUI<TPzGUIForm>(FRoot.get());
  FPreviewWindow->SetApplication(this);
  FPreviewWindow->SetCaption("Preview");
  // Above the board, like every window of the surface.
  FPreviewWindow->BringToFront();
  const uint8_t options = FJigsawProject ? FJigsawProject->Options : kOptShowPreview;
  const double scale = (FJigsawProject ? FJigsawProject->PreviewSize : 3) * 0.1;
  FPreviewWindow->SetVisible((options & kOptShowPreview) != 0);
  FPreviewWindow->MoveTo(20, 20);
  FPreviewWindow->SetSize(RoundHalfEven(FPictureBitmap->Width() * scale) + 8,
                          RoundHalfEven(FPictureBitmap->Height() * scale) + 36);
  FPreviewImage = NewGUI<TPzGUIImage>(FPreviewWindow);
  FPreviewImage->Stretch = true;
  FPreviewImage->Buffered = true;
  FPreviewImage->MoveTo(4, 31);
  FPreviewImage->SetSize(FPreviewWindow->Width() - 8, FPreviewWindow->Height() - 36);
  MakePreviewPicture();

  FRoot->Invalidate();
  FRoot->SetEnabled(true);
  paintOnce.Close();
  if (FClientArea)
    FClientArea->Invalidate();
}

void TPzCustomJigsawApplication::MakePreviewPicture() {
  if (!FPreviewImage)
    return;
  // At the screen's device pixels, shown pixel for pixel. The preview window keeps the
  // picture at the size it shows it, not a full copy.
  FPreviewImage->PixelScale = GraphicEngine().PixelRatio();
  TBitmap32 &preview = *FPreviewImage->Bitmap();
  preview.SetSize(std::max(DevicePixels(FPreviewImage->Width(), FPreviewImage->PixelScale), 0),
                  std::max(DevicePixels(FPreviewImage->Height(), FPreviewImage->PixelScale), 0));
  if (!preview.Empty())
    preview.Draw(preview.BoundsRect(), FPictureBitmap->BoundsRect(), *FPictureBitmap);
  FPreviewImage->UpdateBuffer();
}

bool TPzCustomJigsawApplication::FollowPixelRatio() {
  const double ratio = GraphicEngine().PixelRatio();
  bool recut = false;
  // A larger puzzle is cut at its picture's own resolution whatever the screen, and its
  // board's view shows it at the new ratio.
  if (FBoard && !FHuge && FBoard->Columns() > 0 && FBoard->Rows() > 0 && FBoard->TableRatio != ratio &&
      !FPictureBitmap->Empty()) {
    // The pieces as a saved game holds them (logical pixels), cut again at the new ratio
    // from the same picture: the same grid, templates, places, turns and joins.
    TJigsawFile state;
    state.Columns = FBoard->Columns();
    state.Rows = FBoard->Rows();
    state.Level = FLevel;
    for (int r = 0; r < state.Rows; ++r)
      for (int c = 0; c < state.Columns; ++c)
        state.Records.push_back(PieceRecordOf(FBoard->Piece(c, r), FBoard->TableRatio));
    TPieceBuildSettings settings;
    settings.Area = FPlayRect;
    settings.NoRotation = FNoRotation;
    settings.Level = FLevel;
    settings.EdgeShade = FJigsawProject ? FJigsawProject->ShadeLevel : FGenerator->EdgeShade;
    settings.Ratio = ratio;
    settings.SavedGame = &state;
    TPieces pieces = BuildPieceGrid(*FGenerator, *FRLE, *FPictureBitmap, settings);
    const bool tableCut = FGenerator->TableRatio != 1;
    FBoard->TakeRecutPieces(std::move(pieces),
                            tableCut ? FGenerator->TableCellWidth() : FGenerator->CellWidth(),
                            tableCut ? FGenerator->TableCellHeight() : FGenerator->CellHeight(),
                            FGenerator->TableRatio);
    if (FGuide) {
      const bool visible = FGuide->Visible();
      BuildGuide(visible);
      FGuide->SetVisible(visible);
    }
    recut = true;
  } else if (FHuge && FGuide) {
    // Its guide is made at the screen's device pixels.
    const bool visible = FGuide->Visible();
    BuildGuide();
    FGuide->SetVisible(visible);
  }
  if (FBoard)
    FBoard->SyncView();
  MakePreviewPicture();
  FRoot->Invalidate();
  if (FClientArea)
    FClientArea->Invalidate();
  return recut;
}

void TPzCustomJigsawApplication::CentreGuide(int width, int height) {
  // By its size: a guide still to be made at a ratio holds no picture yet.
  if (FGuide && FGuide->Width() > 0 && FGuide->Height() > 0)
    FGuide->MoveTo(RoundHalfEven((width - FGuide->Width()) / 2.0), RoundHalfEven((height - FGuide->Height()) / 2.0));
}

void TPzCustomJigsawApplication::FitClientArea() {
  if (!FBoard || !FClientArea)
    return;
  const int width = FClientArea->ClientWidth(), height = FClientArea->ClientHeight();
  if (width == FRoot->Width() && height == FRoot->Height())
    return;
  // A board over the whole area (the framed and full-screen windows) grows and shrinks
  // with it; a board in a skin's area keeps its place.
  const TRect whole{0, 0, FRoot->Width(), FRoot->Height()};
  if (FPlayRect == whole && FBoard->GetBoundsRect() == whole) {
    FPlayRect = {0, 0, width, height};
    FBoard->SetSize(width, height);
  }
  FRoot->SetSize(width, height);
  if (FWallpaper)
    FWallpaper->SetSize(width, height);
  if (FBackground)
    FBackground->SetSize(width, height);
  CentreGuide(width, height);
  FRoot->Invalidate();
  FClientArea->Invalidate();
}

void TPzCustomJigsawApplication::Pause() {
  const bool wasRunning = State() == kAppRunning;
  TPzCustomGamesApplication::Pause();
  FClock->SetEnabled(false);
  if (FPreviewWindow && FPreviewWindow->Visible()) {
    FPreviewWindow->Hide();
    FPreviewWasVisible = true;
  }
  if (FBoard)
    FBoard->Pause();
  if (wasRunning && OnPause)
    OnPause(this);
}

void TPzCustomJigsawApplication::Resume() {
  TPzCustomGamesApplication::Resume();
  if (FPreviewWasVisible) {
    if (FPreviewWindow)
      FPreviewWindow->Show();
    FPreviewWasVisible = false;
  }
  FClock->SetEnabled(true);
  if (FBoard)
    FBoard->Resume();
}

void TPzCustomJigsawApplication::Stop() {
  TPzCustomGamesApplication::Stop();
  FSeconds = 0;
  FClock->SetEnabled(false);
  FFinished = true;
}

void TPzCustomJigsawApplication::Unprepare() {
  TPzCustomGamesApplication::Unprepare();
  Stop();
  FPictureBitmap->SetSize(0, 0);
  FHuge.reset();
  FHugePicture.Delete();
  FPlayRect = {};
  FRestoring = false;
  FCountDown = false;
  FSavedGame = nullptr;
  FPieces.clear();
  if (FGuide)
    FGuide->Free();
  FGuide = nullptr;
  FGuidePending = false;
  if (FBoard)
    FBoard->Free();
  FBoard = nullptr;
  FRoot->Clear();
  FWallpaper = nullptr;
  FBackground = nullptr;
  FPreviewWindow = nullptr;
  FPreviewImage = nullptr;
  FPreviewWasVisible = false;
  FBorderOnly = false;
  FSolvedCount = 0;
}

// ---- the game ----

void TPzCustomJigsawApplication::SetHuge(const TPzHugeChoice &choice, TBitmap32 &&fullPicture) {
  FHuge = choice;
  FHugePicture = std::move(fullPicture);
  fullPicture.Delete();
}

void TPzCustomJigsawApplication::RestoreFrom(const TJigsawFile &savedGame) {
  FRestoring = true;
  FSavedGame = &savedGame;
  FLevel = savedGame.Level;
  FSeconds = savedGame.ElapsedTime;
}

void TPzCustomJigsawApplication::SetBorderOnly(bool on) {
  if (!BoardRunning() || on == FBorderOnly)
    return;
  FBorderOnly = on;
  const int columns = FBoard->Columns(), rows = FBoard->Rows();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      TPiece &piece = FBoard->Piece(c, r);
      const bool outer = r == 0 || c == 0 || r == rows - 1 || c == columns - 1;
      if (!outer && !piece.Joined)
        piece.Visible = on ? 0 : 1;
    }
  FRoot->Invalidate();
}

bool TPzCustomJigsawApplication::ToggleGuide() {
  if (!FGuide)
    return false;
  if (!FGuide->Visible() && FGuidePending)
    BuildGuide(true);
  FGuide->SetVisible(!FGuide->Visible());
  return FGuide->Visible();
}

void TPzCustomJigsawApplication::ClockTick() {
  // A finished game keeps the time it was won in; a count-down cannot lose after a win.
  if (FFinished || (FBoard && FBoard->Won())) {
    FFinished = true;
    FClock->SetEnabled(false);
    return;
  }
  FSeconds += FCountDown ? -1 : 1;
  if (!BoardRunning())
    return;
  if (OnSecond)
    OnSecond(this);
  if (FCountDown && FSeconds == 0) {
    StopSounds();
    FBoard->Stop();
    int32_t wParam = kAppPlaySoundOnce, lParam = pzseTimeOut;
    SendAppMessage(kAppMessage, wParam, lParam);
    FSeconds = 0;
    FFinished = true;
    FClock->SetEnabled(false);
    if (OnLose)
      OnLose(this);
  }
}
