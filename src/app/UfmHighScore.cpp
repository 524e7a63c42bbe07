/*
 * Builds the fixed-size list window and fills it from one level of the score table. The
 * constructor only lays out an empty list; FillHighScores reads ten entries, skips the unused ones
 * and turns each remaining one into a row, with TimeText formatting the seconds. Filling again
 * replaces the old rows.
 */
#include "UfmHighScore.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

#include "uHighScore.h"
#include "uPzAnsi.h"

namespace {
constexpr int kWidth = 448;
constexpr int kHeight = 262;

QString TimeText(int32_t seconds) {
  char text[48];
  // Hours are not wrapped at a day, while minutes and seconds stay below 60: 3725 gives 1, 62 % 60
  // = 2 and 5, so "01:02:05".
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", int(seconds / 3600), int((seconds / 60) % 60),
                int(seconds % 60));
  return QString::fromLatin1(text);
}
} // namespace

TfmHighScore::TfmHighScore(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("High Score");
  FixClientSize(kWidth, kHeight);

  auto *panel = new TPzBevelPanel(this);
  panel->setGeometry(0, 0, kWidth, kHeight - 44);
  lvHighScore = new QTreeWidget(panel);
  lvHighScore->setGeometry(8, 8, kWidth - 16, kHeight - 44 - 16);
  lvHighScore->setRootIsDecorated(false);
  lvHighScore->setItemsExpandable(false);
  lvHighScore->setUniformRowHeights(true);
  lvHighScore->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvHighScore->setColumnCount(3);
  lvHighScore->setHeaderLabels({"No", "Name", "Time"});
  lvHighScore->headerItem()->setTextAlignment(2, Qt::AlignCenter);
  lvHighScore->header()->setStretchLastSection(false);
  lvHighScore->header()->setSectionsMovable(false);
  lvHighScore->setColumnWidth(0, 40);
  lvHighScore->setColumnWidth(1, 250);
  // The columns take 40 + 250 + 120 = 410 of the list's 432 pixels, and the last one is not
  // stretched over the rest.
  lvHighScore->setColumnWidth(2, 120);

  btnOK = ResultButton("OK", mrOk, this);
  btnOK->setDefault(true);
  btnOK->setGeometry((kWidth - 84) / 2, kHeight - 36, 84, 28);
}

void FillHighScores(TfmHighScore &window, const THighScore &table, int level) {
  QTreeWidget &list = *window.lvHighScore;
  list.clear();
  for (int i = 0; i <= 9; ++i) {
    const THighScoreData entry = table.GetEntry(level, i);
    // A time of -1 marks an entry without a result. The rank comes from the index, so a skipped
    // entry leaves a gap in the numbers instead of moving later ones up.
    if (entry.Time == -1)
      continue;
    // The list owns the row from here on; clear() frees it at the next fill.
    auto *row = new QTreeWidgetItem(&list);
    row->setText(0, QString::number(i + 1));
    row->setText(1, QString::fromStdString(AnsiToUtf8(entry.Name)));
    row->setText(2, TimeText(entry.Time));
    row->setTextAlignment(2, Qt::AlignCenter);
  }
}
