/*
 * Builds a fixed-size dialog around one edit box and converts its text between the UTF-8 of Qt
 * strings and the Windows-1252 of stored names. The validator limits what can be typed to
 * characters that survive that conversion, and PlayerName and SetPlayerName convert in opposite
 * directions.
 */
#include "UfmBestTopTen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "uPzAnsi.h"

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 112;

/// Names are stored in Windows-1252; characters it lacks are refused as they are typed,
/// so the stored name is the one the player saw.
class TAnsiNameValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString &input, int &) const override {
    const std::string utf8 = input.toStdString();
    // Converts there and back and compares. An é returns unchanged and is accepted, while a
    // Cyrillic letter has no Windows-1252 code, so the strings differ and the edit is refused.
    return AnsiToUtf8(Utf8ToAnsi(utf8)) == utf8 ? Acceptable : Invalid;
  }
};
} // namespace

TfmBestTopTen::TfmBestTopTen(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("Best Top Ten");
  FixClientSize(kWidth, kHeight);

  auto *panel = new TPzBevelPanel(this);
  panel->setGeometry(0, 0, kWidth, kHeight - 44);
  auto *label = new QLabel("Enter Your Name :", panel);
  QFont bold = font();
  bold.setBold(true);
  label->setFont(bold);
  label->setGeometry(12, 10, kWidth - 24, 16);
  edtName = new QLineEdit(panel);
  edtName->setMaxLength(kMaxNameLength);
  // The edit box is the validator's parent and deletes it; setValidator alone does not take
  // ownership.
  edtName->setValidator(new TAnsiNameValidator(edtName));
  edtName->setGeometry(12, 30, kWidth - 24, 24);

  btnOK = ResultButton("OK", mrOk, this);
  btnOK->setDefault(true);
  btnOK->setGeometry((kWidth - 84) / 2, kHeight - 36, 84, 28);
}

std::string TfmBestTopTen::PlayerName() const {
  std::string name = Utf8ToAnsi(edtName->text().toStdString());
  // Windows-1252 uses one byte per character, so cutting at a byte count cannot split a character.
  if (name.size() > size_t(kMaxNameLength))
    name.resize(size_t(kMaxNameLength));
  return name;
}

void TfmBestTopTen::SetPlayerName(const std::string &ansiName) {
  edtName->setText(QString::fromStdString(AnsiToUtf8(ansiName)));
}
