#pragma once

#include <QString>
#include <string>

#include "uPzHostServices.h"

class QWidget;

/// Message, question and file boxes on Qt Widgets. Boxes open over the active window
/// (or Owner when set), else over the program's visible window, and are modal.
class TPzQtDialogs : public IDialogs {
public:
  TModalResult MessageBox(const std::string &text, const std::string &caption,
                          TMsgDlgType type, unsigned buttons) override;
  bool OpenFileDialog(const std::string &title, const std::string &filter,
                      std::string &fileName, int &filterIndex) override;
  /// The save dialog asks before overwriting and adds the extension of the chosen filter
  /// entry to a name typed without one (DefaultExtension when the entry names no single
  /// extension).
  bool SaveFileDialog(const std::string &title, const std::string &filter,
                      std::string &fileName, int &filterIndex) override;

  /// The save dialog's extension for filter entries that name no single extension.
  std::string DefaultExtension = "jsw";
  /// Parent of the boxes; the active window (else the program's visible window) when null.
  QWidget *Owner = nullptr;
  /// Qt's own dialogs instead of the desktop's, so that tests can drive them.
  bool UseQtFileDialogs = false;

private:
  bool FileDialog(bool save, const std::string &title, const std::string &filter,
                  std::string &fileName, int &filterIndex);
};

/// The extension a save under a Qt name filter gets: "bmp" for "Windows Bitmap (*.bmp)";
/// fallback for a filter of several or wildcard patterns.
QString SaveSuffixOfFilter(const QString &nameFilter, const QString &fallback);

/// "Text|*.a;*.b|Other|*.c" as Qt name filters "Text (*.a *.b);;Other (*.c)"; a trailing
/// "|" and an empty description are allowed.
QString QtNameFilters(const std::string &filter);
