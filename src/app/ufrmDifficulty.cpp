#include "ufrmDifficulty.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

const TDifficultyItem TfrmDifficulty::Items[kItemCount] = {
    {"< 25 pieces", 0, 24},       {"25 - 50 pieces", 25, 50},     {"50 -100 pieces", 51, 100},
    {"100 - 150 pieces", 101, 150}, {"150 - 200 pieces", 151, 200}, {"> 200 pieces", 201, 65535},
};

namespace {
constexpr int kWidth = 280;
constexpr int kHeight = 112;
} // namespace

TfrmDifficulty::TfrmDifficulty(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("Change Difficulty");
  FixClientSize(kWidth, kHeight);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto *label = new QLabel("Change Your Pieces :", this);
  label->setGeometry(16, 14, kWidth - 32, 16);
  cbPieces = new QComboBox(this);
  cbPieces->setEditable(false);
  for (const TDifficultyItem &item : Items)
    cbPieces->addItem(QString::fromLatin1(item.Text));
  cbPieces->setGeometry(16, 34, kWidth - 32, 24);
  cbPieces->setCurrentIndex(0);

  btnOk = ResultButton("Ok", mrOk, this);
  btnCancel = ResultButton("Cancel", mrCancel, this);
  btnOk->setDefault(true);
  btnOk->setGeometry(kWidth - 16 - 2 * 84 - 8, kHeight - 12 - 28, 84, 28);
  btnCancel->setGeometry(kWidth - 16 - 84, kHeight - 12 - 28, 84, 28);

  connect(cbPieces, &QComboBox::currentIndexChanged, this, [this](int item) {
    if (item >= 0 && item < kItemCount) {
      NumPiecesMin = Items[item].Minimum;
      NumPiecesMax = Items[item].Maximum;
    }
  });
}

int TfrmDifficulty::ItemOfRange(int minimum, int maximum) {
  for (int item = 0; item < 3; ++item)
    if (minimum == Items[item].Minimum && maximum == Items[item].Maximum)
      return item;
  if (minimum > 200)
    return 5;
  if (minimum > 150)
    return 4;
  if (minimum > 100)
    return 3;
  return -1;
}

void TfrmDifficulty::SelectItem(int item) {
  const QSignalBlocker block(cbPieces);
  cbPieces->setCurrentIndex(item);
}

void TfrmDifficulty::showEvent(QShowEvent *event) {
  const int item = ItemOfRange(NumPiecesMin, NumPiecesMax);
  // A range that no item shows falls back to the first item; the range follows the item
  // shown, so that "Ok" gives what the player sees.
  const int shown = item < 0 ? 0 : item;
  SelectItem(shown);
  NumPiecesMin = Items[shown].Minimum;
  NumPiecesMax = Items[shown].Maximum;
  TPzDialog::showEvent(event);
}
