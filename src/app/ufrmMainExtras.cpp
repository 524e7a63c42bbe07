// The extras of the main window beyond the project's own menus: undo and redo of the
// player's moves, the larger puzzles and the board's zoom, by keys that work in every
// window style and by the popup menu.
#include <QAction>
#include <QMenu>
#include <QPointer>

#include "uMenus.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "ufrmMain.h"

void TfrmMain::CreateExtraActions() {
  // Actions of the window itself, not of a menu: the shaped window (style 19) hides
  // the menu bar, and a project may define no menus at all.
  FUndoAction = new QAction("Undo", this);
  FUndoAction->setObjectName("actUndo");
  FUndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(FUndoAction, &QAction::triggered, this, [this] { UndoMove(); });
  addAction(FUndoAction);
  FRedoAction = new QAction("Redo", this);
  FRedoAction->setObjectName("actRedo");
  FRedoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(FRedoAction, &QAction::triggered, this, [this] { RedoMove(); });
  addAction(FRedoAction);
  FLargerAction = new QAction("Larger puzzles...", this);
  FLargerAction->setObjectName("actLarger");
  FLargerAction->setShortcut(QKeySequence(Qt::Key_L));
  connect(FLargerAction, &QAction::triggered, this, [this] { ChooseLargerPuzzle(); });
  addAction(FLargerAction);
}

void TfrmMain::AddPopupUndoRedo() {
  auto line = std::make_unique<TMenuItem>();
  line->SetCaption("-");
  FPopupMenu->Add(std::move(line));
  auto undo = std::make_unique<TMenuItem>();
  undo->SetCaption("Undo\tCtrl+Z");
  undo->OnClick = [this](TObject *) { UndoMove(); };
  TMenuItem *undoItem = FPopupMenu->Add(std::move(undo));
  auto redo = std::make_unique<TMenuItem>();
  redo->SetCaption("Redo\tCtrl+Shift+Z");
  redo->OnClick = [this](TObject *) { RedoMove(); };
  TMenuItem *redoItem = FPopupMenu->Add(std::move(redo));
  // Greyed while there is nothing to take back or to do again. The items' actions outlive
  // the items by a turn of the event loop and end the connection when they go.
  QPointer<QAction> undoAction = undoItem->Action(), redoAction = redoItem->Action();
  QObject::connect(FPopupMenu->Menu(), &QMenu::aboutToShow, undoAction, [this, undoAction, redoAction] {
    TPzJigsawBoard *board = Running() ? FApplication->Board() : nullptr;
    if (undoAction)
      undoAction->setEnabled(board && board->CanUndo());
    if (redoAction)
      redoAction->setEnabled(board && board->CanRedo());
  });
}

void TfrmMain::AddPopupZoom() {
  auto line = std::make_unique<TMenuItem>();
  line->SetCaption("-");
  FPopupMenu->Add(std::move(line));
  const auto add = [this](const char *caption, void (TPzCustomJigsawBoard::*action)()) {
    auto item = std::make_unique<TMenuItem>();
    item->SetCaption(caption);
    item->OnClick = [this, action](TObject *) {
      if (Running() && FApplication->Board())
        (FApplication->Board()->*action)();
    };
    FPopupMenu->Add(std::move(item));
  };
  add("Zoom in\t+", &TPzCustomJigsawBoard::ZoomIn);
  add("Zoom out\t-", &TPzCustomJigsawBoard::ZoomOut);
  add("Show the whole table\t0", &TPzCustomJigsawBoard::ShowWholeTable);
}

void TfrmMain::UndoMove() {
  if (Running() && FApplication->Board())
    FApplication->Board()->Undo();
}

void TfrmMain::RedoMove() {
  if (Running() && FApplication->Board())
    FApplication->Board()->Redo();
}
