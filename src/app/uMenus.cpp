#include "uMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
const bool kRegistered = [] {
  RegisterClass(TMenuItem::StaticClassInfo());
  return true;
}();

/// Takes an action out of every widget that shows it and lets the event loop free it: an
/// item may be freed from inside its own click.
void Retire(QObject *object) {
  object->disconnect();
  if (auto *action = qobject_cast<QAction *>(object)) {
    for (QObject *shown : action->associatedObjects())
      if (auto *widget = qobject_cast<QWidget *>(shown))
        widget->removeAction(action);
  }
  object->deleteLater();
}
} // namespace

const TPzClassInfo &TMenuItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TMenuItem, TComponent>(
      "TMenuItem", {PzString<&TMenuItem::Caption, &TMenuItem::SetCaption>("Caption"),
                    PzBoolean<&TMenuItem::Checked, &TMenuItem::SetChecked>("Checked"),
                    PzBoolean<&TMenuItem::Visible, &TMenuItem::SetVisible>("Visible")});
  return info;
}

TMenuItem::TMenuItem() : TComponent(nullptr), FAction(new QAction) {
  QObject::connect(FAction, &QAction::triggered, [this] {
    FAction->setChecked(FChecked); // Qt flips a checkable action itself; we do not
    Click();
  });
}

TMenuItem::~TMenuItem() {
  Clear();
  if (OnDestroy)
    OnDestroy(this);
  if (FSubMenu)
    Retire(FSubMenu);
  Retire(FAction);
}

void TMenuItem::SetCaption(const std::string &caption) {
  FCaption = caption;
  FAction->setSeparator(IsLine());
  // A separator with text shows the text beside its line in some styles.
  FAction->setText(IsLine() ? QString() : QString::fromStdString(caption));
}

void TMenuItem::SetVisible(bool visible) {
  FVisible = visible;
  FAction->setVisible(visible);
}

void TMenuItem::SetChecked(bool checked) {
  FChecked = checked;
  if (checked)
    FAction->setCheckable(true);
  FAction->setChecked(checked);
}

QWidget *TMenuItem::ItemHost() {
  if (!FSubMenu) {
    FSubMenu = new QMenu;
    FAction->setMenu(FSubMenu);
    // An item that opens a sub-menu is clicked when the sub-menu opens.
    QObject::connect(FSubMenu, &QMenu::aboutToShow, [this] { Click(); });
  }
  return FSubMenu;
}

TMenuItem *TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
  item->FParent = this;
  ItemHost()->addAction(item->FAction);
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

void TMenuItem::Clear() {
  while (!FItems.empty())
    FItems.pop_back();
}

void TMenuItem::Click() {
  if (OnClick)
    OnClick(this);
}

QWidget *TMainMenu::ItemHost() { return FBar; }

TPopupMenu::TPopupMenu() : FMenu(new QMenu) {}

TPopupMenu::~TPopupMenu() {
  Clear();
  Retire(FMenu);
}

void TPopupMenu::Popup(int screenX, int screenY) { FMenu->popup(QPoint(screenX, screenY)); }

QWidget *TPopupMenu::ItemHost() { return FMenu; }
