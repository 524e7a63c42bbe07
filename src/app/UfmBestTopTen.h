#pragma once

// The window that asks for the name of a new best time.

#include <string>

#include "uPzDialogLook.h"

class QLineEdit;
class QPushButton;

/// "Best Top Ten": "Enter Your Name :", an edit box of at most 30 characters and "OK".
class TfmBestTopTen : public TPzDialog {
  Q_OBJECT
public:
  static constexpr int kMaxNameLength = 30;

  explicit TfmBestTopTen(QWidget *parent = nullptr);

  /// The edit box's text as a stored name (Windows-1252, at most 30 characters).
  std::string PlayerName() const;
  /// Puts a stored name into the edit box.
  void SetPlayerName(const std::string &ansiName);

  QLineEdit *edtName = nullptr;
  QPushButton *btnOK = nullptr;
};
