/*
 * Lets the player pick a piece range or one of the larger choices from a single list. The fixed
 * ranges come first and the larger choices follow in the order of FLarger, so an index past
 * kItemCount maps straight into that vector. The caller sets the range or LargerChoice before
 * showing; showEvent turns them into a selected item, and later picks write them back at once,
 * whichever button closes the dialog.
 */
#include "ufrmDifficulty.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLocale>
#include <QLabel>
#include <QPushButton>

// The ranges join without gap or overlap: "50 -100" starts at 51 because 50 belongs to the item
// before.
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

  // Connected after the list is filled, so filling it does not overwrite the range. A larger
  // choice leaves the range as it was; a fixed item clears LargerChoice.
  connect(cbPieces, &QComboBox::currentIndexChanged, this, [this](int item) {
    if (item >= 0 && item < kItemCount) {
      NumPiecesMin = Items[item].Minimum;
      NumPiecesMax = Items[item].Maximum;
      LargerChoice = 0;
    } else if (item >= kItemCount && size_t(item - kItemCount) < FLarger.size()) {
      LargerChoice = FLarger[size_t(item - kItemCount)].Target;
    }
  });
}

QString TfrmDifficulty::LargerText(const TPzHugeChoice &choice) {
  const QLocale english(QLocale::English);
  return QString("Larger: %1 pieces (%2 x %3)")
      .arg(english.toString(choice.Pieces()))
      .arg(choice.Columns)
      .arg(choice.Rows);
}

void TfrmDifficulty::SetLargerChoices(const std::vector<TPzHugeChoice> &choices) {
  // Removing the current item moves the selection, which would otherwise run the handler and
  // change the player's choice.
  const QSignalBlocker block(cbPieces);
  while (cbPieces->count() > kItemCount)
    cbPieces->removeItem(cbPieces->count() - 1);
  FLarger = choices;
  for (const TPzHugeChoice &choice : FLarger)
    cbPieces->addItem(LargerText(choice));
  if (!FLarger.empty())
    cbPieces->view()->setMinimumWidth(cbPieces->view()->sizeHintForColumn(0) + 8);
}

// The first three items need both ends to match; above 100 the minimum alone decides. So 120 to
// 130 gives item 3, while 30 to 60 gives -1.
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
  for (size_t i = 0; LargerChoice > 0 && i < FLarger.size(); ++i)
    if (FLarger[i].Target == LargerChoice) {
      SelectItem(kItemCount + int(i));
      TPzDialog::showEvent(event);
      return;
    }
  LargerChoice = 0;
  const int item = ItemOfRange(NumPiecesMin, NumPiecesMax);
  // A range that no item shows falls back to the first item; the range follows the item
  // shown, so that "Ok" gives what the player sees.
  const int shown = item < 0 ? 0 : item;
  SelectItem(shown);
  // Set by hand because SelectItem blocks the signal that would do it: 120 to 130 becomes 101 to
  // 150.
  NumPiecesMin = Items[shown].Minimum;
  NumPiecesMax = Items[shown].Maximum;
  TPzDialog::showEvent(event);
}
