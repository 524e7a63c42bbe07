/*
 * Turns an escaped exception into a message box, and into a false result for callers of
 * RunGuarded.
 */
#include "uErrorBox.h"

#include <QCoreApplication>

#include <exception>

#include "uPzHostServices.h"

void ShowCurrentErrorBox() {
  std::string text;
  try {
    // Rethrows the exception being handled to learn its type; with none in flight this ends the
    // program.
    throw;
  } catch (const std::exception &error) {
    text = error.what();
  } catch (...) {
    text = "Unknown error.";
  }
  if (IDialogs *dialogs = HostServices().Dialogs)
    dialogs->MessageBox(text, QCoreApplication::applicationName().toStdString(), TMsgDlgType::mtError, mbOK);
}

bool RunGuarded(const std::function<void()> &action) {
  try {
    action();
    return true;
  } catch (...) {
    ShowCurrentErrorBox();
    return false;
  }
}
