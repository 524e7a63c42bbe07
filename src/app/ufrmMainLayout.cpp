// The main window's shapes: the framed window over the desktop's work area, the
// borderless full-screen window with the clock in the menu bar, the window shaped by a
// skin picture with its buttons and clock areas, and the banners of each.
#include <QGuiApplication>
#include <QMargins>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include "uBannerImages.h"
#include "uBannerSwitcher.h"
#include "uJigsawProject.h"
#include "uMenus.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzQtWindowSystem.h"
#include "uPzQtWindowTimer.h"
#include "uPzSkinWindow.h"
#include "uPzWindowLayout.h"
#include "uScriptAction.h"
#include "ufrmMain.h"

namespace {

TRect RectOf(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

void TfrmMain::LayoutWindow() {
  if (!FProject)
    return;
  switch (WindowLayoutKind(FProject->WindowStyle)) {
  case TWindowLayoutKind::wlSkinned:
    if (ApplySkinWindow(FSkinIndex))
      return;
    // Without a skin of the skinned style the window would keep whatever shape it had
    // and no playing area of its own: it is laid out framed.
    break;
  case TWindowLayoutKind::wlFullScreen:
    LayoutFullScreen();
    return;
  case TWindowLayoutKind::wlFramed:
    break;
  }
  LayoutFramed();
}

namespace {

/// Sets or clears the frameless flag only when it changes: changing the flags of a
/// window hides it, and a visible window is shown again.
void SetBorder(QWidget *window, bool border) {
  if (bool(window->windowFlags() & Qt::FramelessWindowHint) == !border)
    return;
  const bool visible = window->isVisible();
  window->setWindowFlag(Qt::FramelessWindowHint, !border);
  if (visible)
    window->show();
}

/// Lays the window's parts out at once, so that sizes are known before the playing
/// surface takes them.
void ActivateLayouts(QMainWindow *window) {
  if (QLayout *own = window->layout())
    own->activate();
  if (QLayout *inner = window->centralWidget()->layout())
    inner->activate();
}

QScreen *ScreenOf(QWidget *window) {
  return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

} // namespace

void TfrmMain::LayoutFramed() {
  QScreen *screen = ScreenOf(this);
  const TRect work = screen ? RectOf(screen->availableGeometry()) : TRect{0, 0, 800, 600};
  const TWindowLayout layout = FramedOrFullScreenLayout(FProject->WindowStyle, work, work);
  SetBorder(this, true);
  // The bounds are the window's outer ones. The frame the window system puts around the
  // client area is known only once the window is on screen, so the window is also
  // maximized: a window manager then fits it, frame and all, to the work area; without
  // one the bounds hold as set.
  const QRect outer = frameGeometry(), inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  move(layout.Bounds.Left, layout.Bounds.Top);
  resize(std::max(layout.Bounds.Width() - frame.left() - frame.right(), 1),
         std::max(layout.Bounds.Height() - frame.top() - frame.bottom(), 1));
  setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
  LayoutBanners(0);
  ActivateLayouts(this);
  GR32GraphicEngine().SetAlign(TAlign::alClient);
  GR32GraphicEngine().SetSize(FImageBack->width(), FImageBack->height());
}

void TfrmMain::LayoutFullScreen() {
  QScreen *screen = ScreenOf(this);
  const TRect whole = screen ? RectOf(screen->geometry()) : TRect{0, 0, 800, 600};
  const TWindowLayout layout = FramedOrFullScreenLayout(FProject->WindowStyle, whole, whole);
  statusBar()->hide();
  SetBorder(this, false);
  setWindowState(windowState() & ~Qt::WindowMaximized);
  setGeometry(layout.Bounds.Left, layout.Bounds.Top, layout.Bounds.Width(), layout.Bounds.Height());
  // A window of the screen's size lands where the compositor puts it when the program
  // cannot place it (Wayland); asking for the full-screen state covers the screen there.
  if (!CurrentWindowSystem().PlacesWindows)
    setWindowState(windowState() | Qt::WindowFullScreen);
  LayoutBanners(0);
  // The clock item goes with the menu bar's items when the menus are built again.
  if (!FClockItem) {
    FClockItem = FMainMenu->Add(std::make_unique<TMenuItem>());
    FClockItem->OnDestroy = [this](TObject *) { FClockItem = nullptr; };
  }
  ActivateLayouts(this);
  GR32GraphicEngine().SetAlign(TAlign::alClient);
  GR32GraphicEngine().SetSize(FImageBack->width(), FImageBack->height());
}

bool TfrmMain::ApplySkinWindow(int32_t skinIndex) {
  if (!FProject)
    return false;
  const TSkinRec *skin = SkinForIndex(*FProject, skinIndex);
  if (!skin)
    return false;
  statusBar()->hide();
  LayoutBanners(skin->ID);
  FBanner->setVisible(false);
  for (int i = 0; i < FMainMenu->Count(); ++i)
    SetMenuVisible(*FMainMenu->Items(i), false);
  // A bar without a visible item has nothing to show on a shaped window.
  menuBar()->hide();

  TSkinButtonActions actions;
  actions.Direct = [this](int32_t command, TScriptItem *script) {
    static TScriptParameter none;
    switch (command) {
    case cmdOpenGame: tbxOpenFromProjectClick(); break;
    case cmdSelectSkin: SelectSkin(); break;
    case cmdPlayPicture: PlayPicture(script ? script->Parameter() : none); break;
    case cmdNewGame: NewGame(); break;
    case cmdChangeDifficulty: ChangeDifficulty(); break;
    default: break;
    }
  };
  setWindowState(windowState() & ~Qt::WindowMaximized);
  const bool visible = isVisible();
  const auto applied =
      FSkinWindow.Apply(*FProject, skinIndex, this, FImageBack, std::move(actions), FImageBack->Picture());
  if (visible && !isVisible())
    show();
  if (!applied)
    return false;
  if (!applied->Picture.isNull()) {
    FImageBack->SetPicture(applied->Picture);
    move(applied->Layout.Bounds.Left, applied->Layout.Bounds.Top);
  }
  ActivateLayouts(this);
  if (applied->Layout.SurfaceAlign == TAlign::alNone) {
    const TRect area = applied->Layout.SurfaceBounds;
    GR32GraphicEngine().SetAlign(TAlign::alNone);
    GR32GraphicEngine().SetPosition(area.Left, area.Top);
    GR32GraphicEngine().SetSize(area.Width(), area.Height());
  } else {
    GR32GraphicEngine().SetAlign(TAlign::alClient);
    GR32GraphicEngine().SetSize(FImageBack->width(), FImageBack->height());
  }
  return true;
}

void TfrmMain::LayoutBanners(uint32_t skinID) {
  if (!FBanners) {
    // A banner's click runs its script through the command dispatcher.
    FBanners = std::make_unique<TBannerLayout>(QtBannerHost(FBanner, FImageBack, {}), QtWindowTimers());
  }
  if (FProject)
    FBanners->Layout(*FProject, skinID);
  else
    FBanners->Clear();
}
