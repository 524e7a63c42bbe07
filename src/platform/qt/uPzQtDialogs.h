#pragma once

#include <QString>
#include <string>

#include "uPzHostServices.h"

class QWidget;

/// Message, question and file boxes on Qt Widgets. Boxes open over the active window
/// (or Owner when set) and are modal.
class TPzQtDialogs : public IDialogs {
public:
  TModalResult MessageBox(const std::string &text, const std::string &caption,
                          TMsgDlgType type, unsigned buttons) override;
  bool OpenFileDialog(const std::string &title, const std::string &filter,
                      std::string &fileName, int &filterIndex) override;
  /// The save dialog asks before overwriting and adds DefaultExtension to a name typed
  /// without one.
  bool SaveFileDialog(const std::string &title, const std::string &filter,
                      std::string &fileName, int &filterIndex) override;

  /// The shared save dialog's default extension, kept for every use.
  std::string DefaultExtension = "jsw";
  /// Parent of the boxes; the active window when null.
  QWidget *Owner = nullptr;
  /// Qt's own dialogs instead of the desktop's, so that tests can drive them.
  bool UseQtFileDialogs = false;

private:
  bool FileDialog(bool save, const std::string &title, const std::string &filter,
                  std::string &fileName, int &filterIndex);
};

/// "Text|*.a;*.b|Other|*.c" as Qt name filters "Text (*.a *.b);;Other (*.c)"; a trailing
/// "|" and an empty description are allowed.
QString QtNameFilters(const std::string &filter);
