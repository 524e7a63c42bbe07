#pragma once

// Menu items as components over Qt actions: the menu bar and the popup menu of the main
// window are trees of these, built from the project's menu records.

#include <memory>
#include <string>
#include <vector>

#include "uPzComponent.h"
#include "uPzHostServices.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

/// One item: a command, a separator (caption "-") or a sub-menu. It publishes Caption,
/// Visible and Checked, so commands can set its check mark by name. The check mark is
/// set by the program only; a click does not flip it.
class TMenuItem : public TComponent {
public:
  TMenuItem();
  ~TMenuItem() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &caption);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  bool Checked() const { return FChecked; }
  void SetChecked(bool checked);
  bool IsLine() const { return FCaption == "-"; }

  int Count() const { return int(FItems.size()); }
  TMenuItem *Items(int index) const { return FItems.at(size_t(index)).get(); }
  TMenuItem *Parent() const { return FParent; }
  /// Appends item below this one and answers it.
  TMenuItem *Add(std::unique_ptr<TMenuItem> item);
  /// Frees every sub-item.
  void Clear();
  /// What a click does: OnClick with this item as sender.
  void Click();

  /// Called with this item as sender.
  TNotifyEvent OnClick;
  /// Called when the item goes, so that whoever handed it out can forget it.
  TNotifyEvent OnDestroy;

  QAction *Action() const { return FAction; }
  /// The menu of the sub-items; null while there are none.
  QMenu *SubMenu() const { return FSubMenu; }

protected:
  /// Where the sub-items' actions go: the sub-menu, or the host widget of a root.
  virtual QWidget *ItemHost();

private:
  std::string FCaption;
  bool FVisible = true;
  bool FChecked = false;
  QAction *FAction = nullptr;
  QMenu *FSubMenu = nullptr;
  TMenuItem *FParent = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

/// The window's menu bar: its sub-items are the bar's entries.
class TMainMenu : public TMenuItem {
public:
  explicit TMainMenu(QMenuBar *bar) : FBar(bar) {}
  QMenuBar *Bar() const { return FBar; }

protected:
  QWidget *ItemHost() override;

private:
  QMenuBar *FBar;
};

/// A context menu opened at a screen position.
class TPopupMenu : public TMenuItem, public IPopupMenu {
public:
  TPopupMenu();
  ~TPopupMenu() override;
  void Popup(int screenX, int screenY) override;
  QMenu *Menu() const { return FMenu; }

protected:
  QWidget *ItemHost() override;

private:
  QMenu *FMenu;
};
