// The layers of the playing surface: wallpaper or grey background, guide image, board.

#include <algorithm>
#include <cmath>
#include <utility>

#include "uJigsawProject.h"
#include "uPzGUIAnimatedImage.h"
#include "uPzExceptions.h"
#include "uPzGUIForm.h"
#include "uPzGUIShapeControl.h"
#include "uPzGraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzPieceworks.h"
#include "uPzResample.h"
#include "uPzPixelRatio.h"

namespace {
constexpr TColor32 kBackgroundGrey = Color32(127, 127, 127);
} // namespace

void TPzCustomJigsawApplication::BuildWallpaper() {
  if (FWallpaper)
    FWallpaper->Free();
  FWallpaper = nullptr;
  if (FBackground)
    FBackground->Free();
  FBackground = nullptr;

  const int clientWidth = FClientArea->ClientWidth(), clientHeight = FClientArea->ClientHeight();
  TBMPData *picture = nullptr;
  if (FJigsawProject) {
    const int32_t index = FJigsawProject->WallpaperIndex;
    if (index >= 0 && size_t(index) < FJigsawProject->Pictures.size() &&
        IsWallpaperID(FJigsawProject->Pictures[size_t(index)]->ID))
      picture = FJigsawProject->Pictures[size_t(index)].get();
  }
  if (!picture) {
    FBackground = NewGUI<TPzGUIShapeControl>(FRoot.get());
    FBackground->SetSize(clientWidth, clientHeight);
    FBackground->BackgroundColor = kBackgroundGrey;
    return;
  }

  uint8_t mode = kLayoutTopLeft;
  for (const auto &rec : FJigsawProject->Wallpapers)
    if (rec->PictureID == picture->ID) {
      mode = uint8_t(rec->Style);
      break;
    }
  FWallpaper = NewGUI<TPzGUIAnimatedImage>(FRoot.get());
  FWallpaper->Stretch = true;
  FWallpaper->SendToBack();
  FWallpaper->SetMode(mode);
  picture->Data.SetPosition(0);
  try {
    FWallpaper->Frames().LoadPicture(picture->Data, true);
  } catch (const EStreamError &error) {
    // Bytes that end inside the picture are a picture that does not decode, not a
    // damaged project stream.
    throw EInvalidGraphic(std::string("The wallpaper cannot be shown: ") + error.what());
  }
  FWallpaper->SetSize(clientWidth, clientHeight);
  FWallpaper->MoveTo(0, 0);
}

void TPzCustomJigsawApplication::BuildGuide(bool render) {
  if (!FGuide) {
    FGuide = NewGUI<TPzGUIAnimatedImage>(FRoot.get());
    FGuide->BringToFront();
  }
  // A guide of a cut at a ratio is made at its table pixels and shown pixel for pixel.
  const TBitmap32 &grid = FGenerator->TableGrid();
  // The guide of a puzzle cut at full resolution shows the picture at the size a level's
  // grid has, which fits the screen: the whole grid, since its pieces fill it; made at
  // the screen's device pixels.
  const double ratio = FHuge ? GraphicEngine().PixelRatio() : FGenerator->TableRatio;
  TBitmap32 shrunk;
  int guideWidth = 0, guideHeight = 0;
  if (FHuge && !grid.Empty()) {
    const double f = std::min({1.0, double(FGenerator->MaxWidth) / grid.Width(),
                               double(FGenerator->MaxHeight) / grid.Height()});
    guideWidth = std::max(1, int(std::lround(grid.Width() * f)));
    guideHeight = std::max(1, int(std::lround(grid.Height() * f)));
    shrunk.SetSize(DevicePixels(guideWidth, ratio), DevicePixels(guideHeight, ratio));
    TBitmap32 &source = FGenerator->GridPicture;
    const TResamplerKind oldResampler = source.Resampler;
    source.Resampler = TResamplerKind::rkLinear;
    StretchDraw(shrunk, shrunk.BoundsRect(), source.BoundsRect(), source);
    source.Resampler = oldResampler;
  }
  const TBitmap32 &shown = FHuge ? shrunk : grid;
  FGuidePending = !render;
  // A guide still to be made holds no picture at a ratio (a hidden guide at device pixels
  // would be a screen's worth of memory cleared for nothing): its size is set at scale 1,
  // which leaves the bitmap alone, and the bitmap is let go.
  const bool empty = FGuidePending && ratio != 1;
  FGuide->PixelScale = empty ? 1 : ratio;
  if (FHuge)
    FGuide->SetSize(guideWidth, guideHeight);
  else
    FGuide->SetSize(FGenerator->GridPicture.Width(), FGenerator->GridPicture.Height());
  FGuide->PixelScale = ratio;
  FGuide->SetAlpha(FGuideAlpha);
  TBitmap32 &target = *FGuide->Bitmap();
  if (empty) {
    target.Delete();
    return;
  }
  const int targetW = DevicePixels(FGuide->Width(), ratio), targetH = DevicePixels(FGuide->Height(), ratio);
  if (target.Width() != targetW || target.Height() != targetH)
    target.SetSize(targetW, targetH);
  target.Clear(0);
  if (!render)
    return;

  TBitmap32 filtered = shown;
  if (FGuideMode == kGuideFlat) {
    filtered.Clear(Color32(FGuideColor));
  } else if (FGuideMode == kGuideGrey) {
    TColor32 *pixel = filtered.Bits();
    const size_t count = size_t(filtered.Width()) * size_t(filtered.Height());
    for (size_t i = 0; i < count; ++i)
      if (pixel[i] != 0) {
        const unsigned sum = ((pixel[i] >> 16) & 0xFF) + ((pixel[i] >> 8) & 0xFF) + (pixel[i] & 0xFF);
        const uint8_t grey = uint8_t(sum / 3);
        pixel[i] = Color32(grey, grey, grey);
      }
  }

  if (FHuge) {
    target.Assign(filtered);
    return;
  }
  TBitmap32 work;
  const int columns = std::max<int>(FGenerator->Columns(), 1);
  for (size_t i = 0; i < FGenerator->Items.size(); ++i) {
    const TPzPuzzlePieceItem &item = FGenerator->Items[i];
    TPoint at{item.X, item.Y};
    if (ratio == 1) {
      FGenerator->RenderPiece(filtered, work, item.X, item.Y, item.LeftTemplate, item.BottomTemplate,
                              item.RightTemplate, item.TopTemplate);
    } else {
      const int c = int(i % size_t(columns)), r = int(i / size_t(columns));
      FGenerator->RenderTablePiece(filtered, work, c, r, item.LeftTemplate, item.BottomTemplate,
                                   item.RightTemplate, item.TopTemplate);
      at = FGenerator->TableHome(c, r, item.LeftTemplate, item.TopTemplate);
    }
    work.DrawMode = TDrawMode::dmBlend;
    target.Draw(at.X, at.Y, work);
  }
}

void TPzCustomJigsawApplication::CreateBoard() {
  FBoard = NewGUI<TPzJigsawBoard>(FRoot.get());
  const int columns = FGenerator->Columns(), rows = FGenerator->Rows();
  // The board takes the pieces over: their sprites and shadows are held once.
  FBoard->LoadPieces(std::move(FPieces), columns, rows);
  FBoard->SetSize(FPlayRect.Right - FPlayRect.Left, FPlayRect.Bottom - FPlayRect.Top);
  FBoard->MoveTo(FPlayRect.Left, FPlayRect.Top);
  if (FHuge) {
    // The table is larger than the board: it starts fitted into view.
    FBoard->View().SetTable(FHuge->TableWidth(), FHuge->TableHeight());
    FBoard->View().Reset();
  }
  FBoard->Project = FJigsawProject;
  FBoard->EdgeShade = FJigsawProject ? FJigsawProject->ShadeLevel : FGenerator->EdgeShade;
  FBoard->CellWidth = columns > 0 ? FGenerator->GridWidth() / columns : 0;
  FBoard->CellHeight = rows > 0 ? FGenerator->GridHeight() / rows : 0;
  if (FGenerator->TableRatio != 1 && columns > 0 && rows > 0) {
    FBoard->CellWidth = FGenerator->TableCellWidth();
    FBoard->CellHeight = FGenerator->TableCellHeight();
  }
  FBoard->TableRatio = FGenerator->TableRatio;
  FBoard->NoRotation = FNoRotation ? 1 : 0;
  FBoard->DragMode = !(FJigsawProject && (FJigsawProject->Options & kOptDragModeOff));
  // The clock of a won game stands still from the moment of the win.
  FBoard->OnWin = [this](TObject *sender) {
    FFinished = true;
    if (OnWin)
      OnWin(sender);
  };
  // The finding helpers leave the part of the board under the preview window free.
  FBoard->KeepClear = [this] {
    std::vector<TRect> keep;
    if (FBoard && FPreviewWindow && FPreviewWindow->Visible())
      keep.push_back(OffsetRect(FPreviewWindow->GetBoundsRect(), -FBoard->Left(), -FBoard->Top()));
    return keep;
  };
  static_cast<TPzGUIControl *>(FBoard)->BringToFront();
}

void TPzCustomJigsawApplication::GatherEdgePieces() {
  if (State() == kAppRunning && FBoard)
    FBoard->GatherEdgePieces();
}

void TPzCustomJigsawApplication::SpreadPieces() {
  if (State() == kAppRunning && FBoard)
    FBoard->SpreadPieces();
}
