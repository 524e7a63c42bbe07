/*
 * Turns messages into lines of JSON and back, converting between the game's 8-bit text and UTF-8
 * on the way. Bytes go into Append in whatever pieces they arrive, then Next is called until it
 * returns false, and the unfinished rest waits for the next Append. JSON escapes a line feed
 * inside a string, so a bare one can only end a message.
 */
#include "uPageHostProtocol.h"

#include <QJsonDocument>

#include "uPzAnsi.h"

namespace {

QString QtText(const std::string &ansi) { return QString::fromStdString(AnsiToUtf8(ansi)); }
std::string AnsiText(const QJsonValue &value) { return Utf8ToAnsi(value.toString().toStdString()); }

THTMLElementInfo ElementFromJson(const QJsonObject &o) {
  THTMLElementInfo e;
  // Taken without conversion, unlike the fields below.
  e.Tag = o.value("tag").toString().toStdString();
  e.Href = AnsiText(o.value("href"));
  e.Target = AnsiText(o.value("target"));
  e.Name = AnsiText(o.value("name"));
  e.Type = AnsiText(o.value("type"));
  return e;
}

} // namespace

bool TPageMessageReader::Append(const QByteArray &bytes) {
  if (FStart > 0) { // drop what was taken already
    FBuffer.remove(0, FStart);
    FStart = 0;
  }
  FBuffer.append(bytes);
  // With "abc", a line feed and "de" in the buffer, lastEnd is 3 and open is 6 - 4 = 2. Without a
  // line feed lastEnd is -1 and the whole buffer counts as open.
  const qsizetype lastEnd = FBuffer.lastIndexOf('\n');
  const qsizetype open = FBuffer.size() - (lastEnd + 1); // bytes of the unfinished line
  if (open > kPageMessageLimit)
    return false;
  // Finished lines are checked as they are taken.
  return true;
}

bool TPageMessageReader::Next(QJsonObject &message) {
  for (;;) {
    const qsizetype end = FBuffer.indexOf('\n', FStart);
    if (end < 0)
      return false;
    const QByteArray line = FBuffer.mid(FStart, end - FStart);
    // Moved past the line before it is judged, so a line that is too long or not an object is
    // dropped and the loop goes on.
    FStart = end + 1;
    if (line.size() > kPageMessageLimit)
      continue;
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (document.isObject()) {
      message = document.object();
      return true;
    }
  }
}

QByteArray PageMessage(const QJsonObject &message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QJsonArray PlaceholdersToJson(const std::vector<TPlaceholder> &values) {
  QJsonArray pairs;
  for (const TPlaceholder &p : values)
    pairs.append(QJsonArray{QtText(p.first), QtText(p.second)});
  return pairs;
}

std::vector<TPlaceholder> PlaceholdersFromJson(const QJsonArray &values) {
  std::vector<TPlaceholder> pairs;
  for (const QJsonValue &value : values) {
    const QJsonArray pair = value.toArray();
    // Anything but a pair is left out, so the result can be shorter than the array.
    if (pair.size() == 2)
      pairs.emplace_back(AnsiText(pair[0]), AnsiText(pair[1]));
  }
  return pairs;
}

THTMLClick ClickFromJson(const QJsonObject &o, std::string &entry) {
  THTMLClick click;
  click.Source = ElementFromJson(o.value("source").toObject());
  click.Parent = ElementFromJson(o.value("parent").toObject());
  click.Listener = ElementFromJson(o.value("listener").toObject());
  click.HasHighScoreForm = o.value("form").toBool();
  entry = AnsiText(o.value("entry"));
  return click;
}
