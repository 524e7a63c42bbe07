#pragma once

// The Qt side of the skinned window: its shape, its image buttons with their commands,
// its clock areas and dragging a frameless window by its background.

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "uPzQtWindowSystem.h"
#include "uPzSkinWindow.h"
#include "uPzWindowLayout.h"

class QWidget;
class QWindow;
class TImgBtn;
class TJigsawProject2;
class TScriptItem;

/// The window region of a skin picture: the union of its non-black runs.
QRegion SkinRegion(const TBitmap32 &picture);
/// Cuts the window to the shape of the skin picture, which background shows at its top
/// left corner. Where the window system takes the region only as the part that receives
/// input (Wayland), the window becomes see-through and background, with everything on
/// it, is clipped to the shape as well. A picture without any non-black pixel would leave
/// a window that can neither be seen nor reached: it keeps its whole rectangle.
void ApplySkinRegion(QWidget *window, QWidget *background, const TBitmap32 &picture,
                     const TWindowSystem &system = CurrentWindowSystem());

/// What the click of a skin button does.
struct TSkinButtonActions {
  /// Open a saved game (1), select the skin (9), play a picture (14, with the script's
  /// parameter), new game (15), change the difficulty (23): the main window's own
  /// operations. script is null for a button without a script.
  std::function<void(int32_t command, TScriptItem *script)> Direct;
  /// Every other command: the script through the command dispatcher. Unset: the script
  /// runs through the installed executor.
  std::function<void(TScriptItem &script)> Run;
};

/// The image buttons of the current skin, as the window keeps them.
class TSkinButtons {
public:
  struct TRec {
    uint32_t ButtonID = 0;
    int32_t Command = 0;
    QPointer<TImgBtn> Button;
    std::unique_ptr<TScriptItem> Script;
  };

  TSkinButtons() = default;
  ~TSkinButtons() { Clear(); }
  TSkinButtons(const TSkinButtons &) = delete;
  TSkinButtons &operator=(const TSkinButtons &) = delete;

  /// Frees the buttons there are and creates the skin's buttons on parent.
  void Create(QWidget *parent, const TJigsawProject2 &project, const TSkinRec &skin, TSkinButtonActions actions);
  /// Frees every button (a button being clicked goes once its click is done).
  void Clear();
  int Count() const { return int(FItems.size()); }
  const TRec &Items(int index) const { return *FItems.at(size_t(index)); }

private:
  void Click(const TRec &rec);

  TSkinButtonActions FActions;
  std::vector<std::unique_ptr<TRec>> FItems;
};

/// The font of a skin's text area: the family by name, the height in pixels (a negative
/// Height) or the size in points, and the style bits.
QFont SkinLabelFont(const TSkinLabelFont &font);

/// Draws the time into every clock area: the saved background first, then text in the
/// area's font and colour, centred by the extent of "88:88:88".
void DrawTimerDisplays(QImage &background, const std::vector<TTimerDisplay> &displays, const QString &text);

/// Moves a frameless window when its background is dragged with the left button. The
/// playing surface and the buttons on the background take their own mouse events, so
/// only the uncovered background drags. Where programs cannot place their windows
/// (Wayland), the press asks the window system to move the window with the pointer
/// instead; when it cannot, the window stays where it is.
class TWindowDragger : public QObject {
  Q_OBJECT

public:
  /// Asks the window system to move a window with the pointer; true when it does.
  using TSystemMove = std::function<bool(QWindow *)>;

  TWindowDragger(QWidget *background, QWidget *window, const TWindowSystem &system = CurrentWindowSystem());
  int DragX() const { return FDragX; }
  int DragY() const { return FDragY; }
  /// What asks for a move by the window system (QWindow::startSystemMove unless replaced).
  TSystemMove SystemMove;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *FWindow;
  bool FPlaces;
  int FDragX = 0;
  int FDragY = 0;
  /// The window system moves the window until the button is released.
  bool FSystemMoving = false;
};

/// The skinned window's own parts as the main window keeps them: its image buttons, its
/// clock areas and the dragging of its background.
class TSkinWindow {
public:
  /// What Apply did.
  struct TApplied {
    TWindowLayout Layout;
    /// The skin's picture for the background; null when the skin has none.
    QImage Picture;
  };

  /// Shapes window by the skin at skinIndex of the project (the first skin for an index
  /// outside the list): no border, the region of the picture's non-black runs, the
  /// client size of the picture; then rebuilds the image buttons on background and the
  /// clock areas over the picture, and lets the background drag the window. A skin
  /// without a picture leaves the background showing the picture it shows, shown: its
  /// clock areas keep their backgrounds from that one. Empty, with nothing changed, when
  /// the project has no skins or the skin is not of the skinned style. The rest of the
  /// layout (status bar, menus, banners, the playing surface at the returned place, the
  /// background picture) is the window's. Raises EInvalidGraphic for a skin picture that
  /// does not decode.
  std::optional<TApplied> Apply(const TJigsawProject2 &project, int32_t skinIndex, QWidget *window,
                                QWidget *background, TSkinButtonActions actions,
                                const QImage &shown = QImage());
  /// Frees the buttons and the clock areas.
  void Clear();

  TSkinButtons &Buttons() { return FButtons; }
  /// The dragging of the background; null before the first skin with a picture.
  TWindowDragger *Dragger() const { return FDragger; }
  const std::vector<TTimerDisplay> &TimerDisplays() const { return FTimerDisplays; }
  /// Draws the time into the clock areas of the background picture.
  void DrawTime(QImage &background, const QString &text) const { DrawTimerDisplays(background, FTimerDisplays, text); }

private:
  TSkinButtons FButtons;
  std::vector<TTimerDisplay> FTimerDisplays;
  QPointer<TWindowDragger> FDragger;
};
