/*
 * Turns a target text into a URL for the desktop's opener, and looks up the documents folder with
 * the inherited one as fallback.
 */
#include "uPzQtShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

bool TPzQtShell::Open(const std::string &target) {
  const QString text = QString::fromStdString(target).trimmed();
  if (text.isEmpty())
    return false;
  QUrl url;
  // A leading slash makes it a path even if nothing exists there; a relative name must exist, seen
  // from the current directory.
  if (text.startsWith(u'/') || QFileInfo::exists(text))
    url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  else
    url = QUrl::fromUserInput(text);
  if (!url.isValid())
    return false;
  return QDesktopServices::openUrl(url);
}

std::string TPzQtShell::DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The desktop may name a folder that does not exist.
  if (!documents.isEmpty() && QFileInfo(documents).isDir())
    return documents.toStdString();
  return TPosixShell::DocumentsFolder();
}
