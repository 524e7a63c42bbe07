/*
 * Passes raw bytes to and from the Qt clipboard under a private MIME type, which needs a running
 * QGuiApplication.
 */
#include "uPzQtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QString TPzQtClipboard::MimeType(const std::string &format) {
  return "application/x-" + QString::fromStdString(format);
}

bool TPzQtClipboard::HasFormat(const std::string &format) {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(MimeType(format));
}

bool TPzQtClipboard::SetData(const std::string &format, const std::vector<uint8_t> &bytes) {
  auto *data = new QMimeData; // the clipboard takes it
  data->setData(MimeType(format),
                QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
  // Replaces the whole clipboard content, other formats included. The lookup that follows reports
  // whether the format really arrived.
  QGuiApplication::clipboard()->setMimeData(data);
  return HasFormat(format);
}

std::vector<uint8_t> TPzQtClipboard::GetData(const std::string &format) {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  // No clipboard data and a missing format both give an empty vector; HasFormat tells them from an
  // empty payload.
  if (!data)
    return {};
  const QByteArray bytes = data->data(MimeType(format));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
