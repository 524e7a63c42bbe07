/*
 * Shows message and file boxes through Qt Widgets and translates between the host's types and
 * Qt's. Filter strings go through QtNameFilters to become Qt name filters, and SaveSuffixOfFilter
 * later takes a save extension back out of the selected one. The open and save calls share
 * FileDialog, which writes to the caller's file name and filter index only after the user accepts.
 */
#include "uPzQtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The first match wins: the given owner, the active window, the modal widget, then a visible plain
// window. Null leaves the box without a parent.
QWidget *ParentOf(QWidget *owner) {
  if (owner)
    return owner;
  if (QWidget *active = QApplication::activeWindow())
    return active;
  // Where the window system does not say which window is active (a Wayland compositor
  // without a keyboard), the box still belongs to the program's window: the modal one
  // on top, else a visible window of the program that is no dialog.
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowType() == Qt::Window && !window->testAttribute(Qt::WA_DontShowOnScreen))
      return window;
  return nullptr;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::mtWarning:
    return QMessageBox::Warning;
  case TMsgDlgType::mtError:
    return QMessageBox::Critical;
  case TMsgDlgType::mtInformation:
    return QMessageBox::Information;
  case TMsgDlgType::mtConfirmation:
    return QMessageBox::Question;
  case TMsgDlgType::mtCustom:
    break;
  }
  return QMessageBox::NoIcon;
}

/// The file dialog whose save adds the extension of the filter entry chosen last to a
/// name typed without one, so that a picture or a program is not named like a saved game.
class TPzFileDialog : public QFileDialog {
public:
  using QFileDialog::QFileDialog;
  QString Fallback;

  // The suffix is set again at this point because the user may have switched filters since the
  // dialog opened. It has to precede the base accept, which works with the completed name.
  void accept() override {
    if (acceptMode() == QFileDialog::AcceptSave)
      setDefaultSuffix(SaveSuffixOfFilter(selectedNameFilter(), Fallback));
    QFileDialog::accept();
  }
};

} // namespace

QString SaveSuffixOfFilter(const QString &nameFilter, const QString &fallback) {
  // Searching from the end passes over brackets in the description: "Saves (old) (*.jsw)" yields
  // "*.jsw".
  const qsizetype open = nameFilter.lastIndexOf(u'('), close = nameFilter.lastIndexOf(u')');
  if (open < 0 || close < open)
    return fallback;
  const QStringList patterns = nameFilter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
  // Several patterns name no single extension, so "(*.bmp *.jpg)" gives the fallback, as does
  // "(*)", which lacks the dot.
  if (patterns.size() != 1 || !patterns[0].startsWith("*."))
    return fallback;
  const QString suffix = patterns[0].mid(2);
  // "*.*" passes the test above but leaves the suffix "*", which is a wildcard and no extension.
  if (suffix.isEmpty() || suffix.contains(u'*') || suffix.contains(u'?') || suffix.contains(u'['))
    return fallback;
  return suffix;
}

TModalResult TPzQtDialogs::MessageBox(const std::string &text, const std::string &caption,
                                      TMsgDlgType type, unsigned buttons) {
  QMessageBox box(IconOf(type),
                  caption.empty() ? QApplication::applicationDisplayName()
                                  : QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::NoButton, ParentOf(Owner));
  // An empty mask would add no button from the table, so it is treated as OK alone.
  if (buttons == 0)
    buttons = mbOK;
  // In the order the desktop's own boxes show them.
  struct TButton {
    unsigned Flag;
    QMessageBox::StandardButton Qt;
    TModalResult Result;
  };
  static constexpr TButton kButtons[] = {
      {mbYes, QMessageBox::Yes, TModalResult::mrYes},
      {mbNo, QMessageBox::No, TModalResult::mrNo},
      {mbOK, QMessageBox::Ok, TModalResult::mrOk},
      {mbCancel, QMessageBox::Cancel, TModalResult::mrCancel},
  };
  for (const TButton &b : kButtons)
    if (buttons & b.Flag)
      box.addButton(b.Qt);
  box.exec();
  // A box closed without a button answers as its escape button (Cancel, else No, else the
  // only button); when there is none, Cancel.
  const auto clicked = box.standardButton(box.clickedButton());
  // Maps the Qt button back to the host's result. Without a clicked button the value is NoButton,
  // which matches no row.
  for (const TButton &b : kButtons)
    if (clicked == b.Qt)
      return b.Result;
  return TModalResult::mrCancel;
}

QString QtNameFilters(const std::string &filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList filters;
  // Takes description and pattern in pairs. A trailing "|" leaves an odd last part, which the i +
  // 1 bound ignores: "Text|*.a|" splits into three parts and gives one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(u';', u' ');
    if (patterns.isEmpty())
      continue;
    const QString suffix = "(" + patterns + ")";
    // A description that already ends in the same pattern list is not given a second one: "Text
    // (*.a *.b)" with "*.a;*.b" stays as it is.
    if (description.endsWith(suffix))
      filters << description;
    else if (description.isEmpty())
      filters << suffix;
    else
      filters << description + " " + suffix;
  }
  return filters.join(";;");
}

bool TPzQtDialogs::OpenFileDialog(const std::string &title, const std::string &filter,
                                  std::string &fileName, int &filterIndex) {
  return FileDialog(false, title, filter, fileName, filterIndex);
}

bool TPzQtDialogs::SaveFileDialog(const std::string &title, const std::string &filter,
                                  std::string &fileName, int &filterIndex) {
  return FileDialog(true, title, filter, fileName, filterIndex);
}

bool TPzQtDialogs::FileDialog(bool save, const std::string &title, const std::string &filter,
                              std::string &fileName, int &filterIndex) {
  TPzFileDialog dialog(ParentOf(Owner), QString::fromStdString(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, UseQtFileDialogs);
  dialog.setSizeGripEnabled(true);
  const QStringList nameFilters = QtNameFilters(filter).split(";;", Qt::SkipEmptyParts);
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    // filterIndex counts from 1; anything outside the list, such as 0, selects the first entry.
    const int index = filterIndex >= 1 && filterIndex <= nameFilters.size() ? filterIndex : 1;
    dialog.selectNameFilter(nameFilters[index - 1]);
  }
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.Fallback = QString::fromStdString(DefaultExtension);
    // Comes after selectNameFilter, so the initial suffix matches the preselected entry.
    dialog.setDefaultSuffix(SaveSuffixOfFilter(dialog.selectedNameFilter(), dialog.Fallback));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!fileName.empty()) {
    // Only an absolute path sets the folder; a relative one contributes just its last part as the
    // suggested name.
    const QFileInfo info(QString::fromStdString(fileName));
    if (info.isAbsolute())
      dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  fileName = dialog.selectedFiles().first().toStdString();
  const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
  // Without a match, as when there are no filters, the caller's index stays unchanged.
  if (chosen >= 0)
    filterIndex = int(chosen) + 1;
  return true;
}
