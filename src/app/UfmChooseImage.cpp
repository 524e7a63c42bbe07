/*
 * Lists a project's playable pictures, previews the current one and reports the choice as an index
 * into Pictures. Showing the window rebuilds the list and FPictureIndexes together, and selects
 * the first row. Row changes then drive the preview through that table, and both Play and hiding
 * the window copy the selection into BitmapIndex. The project pointer must stay valid while the
 * window is in use.
 */
#include "UfmChooseImage.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "uJigsawProject.h"
#include "uPzAnsi.h"

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 336;
} // namespace

TfrmChooseBitmap::TfrmChooseBitmap(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("Choose Image to Play");
  FixClientSize(kWidth, kHeight);

  auto *panel = new TPzBevelPanel(this);
  panel->setGeometry(0, 0, kWidth, kHeight - 46);

  auto *lblList = new QLabel("Bitmap List :", panel);
  lblList->setGeometry(10, 8, 200, 16);
  lstBitmaps = new QListWidget(panel);
  lstBitmaps->setGeometry(10, 26, 205, 255);

  auto *lblPreview = new QLabel("Preview :", panel);
  lblPreview->setGeometry(230, 8, 200, 16);
  auto *pnlPreview = new TPzBevelPanel(panel, Qt::white, TBevelCut::bvLowered, TBevelCut::bvNone);
  pnlPreview->setGeometry(230, 26, 255, 255);
  imgPreview = new TPzImageView(pnlPreview);
  imgPreview->setGeometry(1, 1, 253, 253);

  btnPlay = new QPushButton("Play", this);
  btnPlay->setDefault(true);
  btnPlay->setGeometry(kWidth - 10 - 96, kHeight - 38, 96, 30);
  connect(btnPlay, &QPushButton::clicked, this, [this] {
    TakeSelection();
    done(mrOk);
  });

  connect(lstBitmaps, &QListWidget::currentRowChanged, this, [this](int row) { ShowPreview(row); });
}

// Turns a list row into a Pictures index. Qt reports -1 as the row when nothing is current, which
// the range check also covers.
int TfrmChooseBitmap::PictureIndexOfRow(int row) const {
  if (row < 0 || row >= int(FPictureIndexes.size()))
    return -1;
  return FPictureIndexes[size_t(row)];
}

void TfrmChooseBitmap::FillList() {
  // Clearing and filling can change the current row. Without the block, ShowPreview could run
  // while FPictureIndexes is only partly rebuilt.
  const QSignalBlocker block(lstBitmaps);
  lstBitmaps->clear();
  FPictureIndexes.clear();
  if (project) {
    for (size_t i = 0; i < project->Pictures.size(); ++i) {
      const TBMPData &picture = *project->Pictures[i];
      // Skipped pictures make rows and indexes differ: with IDs 5, 70000 and 7, rows 0 and 1 stand
      // for indexes 0 and 2. The name and the index must therefore be added together.
      if (picture.ID > 65535)
        continue;
      lstBitmaps->addItem(QString::fromStdString(AnsiToUtf8(picture.Name)));
      FPictureIndexes.push_back(int(i));
    }
  }
  // With nothing to choose there is no picture to report.
  if (FPictureIndexes.empty())
    BitmapIndex = -1;
  btnPlay->setEnabled(!FPictureIndexes.empty());
}

void TfrmChooseBitmap::ShowPreview(int row) {
  const int index = PictureIndexOfRow(row);
  if (index < 0 || !project) {
    // An empty bitmap replaces the earlier preview, so no picture stays visible without a selected
    // row.
    imgPreview->SetBitmap(TBitmap32());
    return;
  }
  imgPreview->SetBitmap(DialogLook::DecodeJpegOrEmpty(project->Pictures[size_t(index)]->Data.Bytes()));
}

void TfrmChooseBitmap::TakeSelection() {
  const int index = PictureIndexOfRow(lstBitmaps->currentRow());
  // With no current row BitmapIndex keeps its value, including the -1 that FillList sets for an
  // empty list.
  if (index >= 0)
    BitmapIndex = index;
}

void TfrmChooseBitmap::showEvent(QShowEvent *event) {
  FillList();
  {
    // The signal is held back and ShowPreview called directly below, so the preview is decoded
    // once and is also refreshed when the row number has not changed.
    const QSignalBlocker block(lstBitmaps);
    lstBitmaps->setCurrentRow(FPictureIndexes.empty() ? -1 : 0);
  }
  ShowPreview(lstBitmaps->currentRow());
  TPzDialog::showEvent(event);
}

void TfrmChooseBitmap::hideEvent(QHideEvent *event) {
  // Covers closing by a way other than Play. After Play it merely takes the same row again.
  TakeSelection();
  TPzDialog::hideEvent(event);
}
