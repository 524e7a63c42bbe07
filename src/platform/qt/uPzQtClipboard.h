#pragma once

#include <QString>

#include "uPzHostServices.h"

/// The desktop clipboard: a format "Name" is held as the MIME type "application/x-Name".
class TPzQtClipboard : public IClipboard {
public:
  bool HasFormat(const std::string &format) override;
  bool SetData(const std::string &format, const std::vector<uint8_t> &bytes) override;
  std::vector<uint8_t> GetData(const std::string &format) override;

  static QString MimeType(const std::string &format);
};
