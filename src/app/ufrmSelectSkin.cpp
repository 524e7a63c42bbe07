/*
 * Shows a modal-style chooser in which a list row, a thumbnail and a skin of the project share one
 * index. Each time the window is shown, the list and thumbnails are rebuilt from Project, and
 * SelectedIndex picks the starting row. Moving through the list only changes the picture;
 * SelectedIndex is written back when the OK button is clicked with a row selected. Project and
 * SelectedIndex therefore have to be set before the window is shown.
 */
#include "ufrmSelectSkin.h"

#include <QListWidget>
#include <QPushButton>

#include "uJigsawProject.h"
#include "uPzResample.h"

namespace {
constexpr int kWidth = 330;
constexpr int kHeight = 196;

/// The skin picture stretched to a square thumbnail with linear resampling; the copy
/// takes the pixels as they are and keeps the picture's draw mode and master alpha. An
/// undecodable picture gives a transparent thumbnail.
TBitmap32 SkinThumbnail(const TSkinRec &skin, int size) {
  TBitmap32 thumb(size, size);
  TBitmap32 picture = DialogLook::DecodePictureOrEmpty(skin.Bitmap.Bytes());
  if (picture.Empty())
    return thumb;
  // Both values are kept before they are overridden for the copy; read afterwards, they would give
  // each thumbnail opaque drawing and alpha 255.
  const TDrawMode mode = picture.DrawMode;
  const uint8_t alpha = picture.MasterAlpha;
  picture.Resampler = TResamplerKind::rkLinear;
  picture.DrawMode = TDrawMode::dmOpaque;
  picture.MasterAlpha = 255;
  StretchDraw(thumb, thumb.BoundsRect(), picture.BoundsRect(), picture);
  thumb.DrawMode = mode;
  thumb.MasterAlpha = alpha;
  return thumb;
}
} // namespace

TfrmSelectSkin::TfrmSelectSkin(QWidget *parent) : TPzDialog(parent) {
  // A single border with the system menu only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Select Skin");
  FixClientSize(kWidth, kHeight);

  auto *panel = new TPzBevelPanel(this);
  panel->setGeometry(0, 0, kWidth, kHeight - 44);
  lstSkins = new QListWidget(panel);
  lstSkins->setGeometry(8, 8, 160, kThumbnailSize + 8);
  auto *frame = new TPzBevelPanel(panel, Qt::white, TBevelCut::bvLowered, TBevelCut::bvNone);
  frame->setGeometry(kWidth - 8 - (kThumbnailSize + 8), 8, kThumbnailSize + 8, kThumbnailSize + 8);
  imgSkin = new TPzImageView(frame);
  imgSkin->setGeometry(4, 4, kThumbnailSize, kThumbnailSize);

  btnOK = new QPushButton("&OK", this);
  btnOK->setDefault(true);
  btnCancel = ResultButton("Cancel", mrCancel, this);
  // The buttons are placed from the right edge: OK starts at 330 - 8 - 168 - 8 = 146 and ends at
  // 230, which leaves 8 pixels before Cancel at 238.
  btnOK->setGeometry(kWidth - 8 - 2 * 84 - 8, kHeight - 36, 84, 28);
  btnCancel->setGeometry(kWidth - 8 - 84, kHeight - 36, 84, 28);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // With no row selected (-1) the old SelectedIndex stays, yet the window still closes with
    // mrOk.
    if (lstSkins->currentRow() >= 0)
      SelectedIndex = lstSkins->currentRow();
    done(mrOk);
  });
  connect(lstSkins, &QListWidget::currentRowChanged, this, [this](int row) { ShowThumbnail(row); });
}

void TfrmSelectSkin::BuildList() {
  // Clearing and filling the list can change the current row; blocked signals keep ShowThumbnail
  // from running while list and thumbnails differ in length.
  const QSignalBlocker block(lstSkins);
  lstSkins->clear();
  FThumbnails.clear();
  if (!Project)
    return;
  for (size_t i = 0; i < Project->Skins.size(); ++i) {
    FThumbnails.push_back(SkinThumbnail(*Project->Skins[i], kThumbnailSize));
    lstSkins->addItem(QString("Skin #%1").arg(i + 1));
  }
}

void TfrmSelectSkin::ShowThumbnail(int row) {
  if (row < 0 || row >= int(FThumbnails.size()))
    imgSkin->SetBitmap(TBitmap32());
  else
    imgSkin->SetBitmap(FThumbnails[size_t(row)]);
}

void TfrmSelectSkin::showEvent(QShowEvent *event) {
  BuildList();
  {
    const QSignalBlocker block(lstSkins);
    lstSkins->setCurrentRow(SelectedIndex >= 0 && SelectedIndex < lstSkins->count() ? SelectedIndex : -1);
  }
  // The row was set with signals blocked, so the picture is brought up to date here; row -1
  // empties it.
  ShowThumbnail(lstSkins->currentRow());
  TPzDialog::showEvent(event);
}
