#pragma once

// The window with the ten best times of one difficulty category.

#include "uPzDialogLook.h"

class QPushButton;
class QTreeWidget;
class THighScore;

/// "High Score": a list with the columns "No", "Name" and "Time", and "OK" (OK).
class TfmHighScore : public TPzDialog {
  Q_OBJECT
public:
  explicit TfmHighScore(QWidget *parent = nullptr);

  QTreeWidget *lvHighScore = nullptr;
  QPushButton *btnOK = nullptr;
};

/// Fills the window's list with the entries of the level's table (0 Easy, 1 Normal,
/// 2 Hard, 3 Very Easy) that hold a time: rank, name and time as hh:mm:ss.
void FillHighScores(TfmHighScore &window, const THighScore &table, int level);
