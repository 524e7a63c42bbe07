#pragma once

// The messages between the game and its page host, the process that shows the HTML
// pages: one JSON object per line, UTF-8, over the host's standard input and output.
// The game keeps the browser engine out of its own process this way; the engine alone
// would take more memory than the whole game.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

#include "uHTML.h"

/// The longest line either side accepts; a longer one means the other side went wrong.
inline constexpr qsizetype kPageMessageLimit = 4 * 1024 * 1024;

/// Splits the bytes read from the other side into messages.
class TPageMessageReader {
public:
  /// Adds bytes read; false when a line grew over kPageMessageLimit, after which the
  /// stream cannot be trusted.
  bool Append(const QByteArray &bytes);
  /// Takes the next complete message; lines that are not a JSON object are skipped.
  bool Next(QJsonObject &message);

private:
  QByteArray FBuffer;
  qsizetype FStart = 0;
};

/// The bytes of one message, ended by a line feed.
QByteArray PageMessage(const QJsonObject &message);

/// Placeholders (8-bit game text) as [[name, value], ...] in UTF-8, and back.
QJsonArray PlaceholdersToJson(const std::vector<TPlaceholder> &values);
std::vector<TPlaceholder> PlaceholdersFromJson(const QJsonArray &values);

/// A click as the page reports it: the element clicked, its parent, the element whose
/// listener ran, whether the page has the high-score form, and the name field's value
/// (written to entry).
THTMLClick ClickFromJson(const QJsonObject &click, std::string &entry);
