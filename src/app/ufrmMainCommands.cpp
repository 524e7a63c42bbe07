// The main window's menus and its command dispatcher.
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>

#include "uJigsawProject.h"
#include "uMenus.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzGUIForm.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzSoundEngine.h"
#include "uScriptAction.h"
#include "ufrmMain.h"

namespace {

/// The text of a parameter that holds exactly one text entry.
bool SingleText(const TScriptParameter &parameter, std::string &text) {
  // Anything but a single text entry gives false and leaves the output string as it was, so a
  // caller must test the result before using the text.
  if (parameter.Count() != 1 || parameter.Items(0).Type != kScriptParamText)
    return false;
  const auto &data = parameter.Items(0).Data;
  // The bytes are copied by their count: no closing zero is needed, and a zero inside the data
  // stays in the string.
  text.assign(data.begin(), data.end());
  return true;
}

std::string CaptionOf(const TMenuExRec &rec) { return rec.Caption.empty() ? rec.Name : rec.Caption; }

// A script with ID -1 counts as no command, and BuildMenuItems gives such an item no click
// handler.
bool HasCommand(const TMenuExRec &rec) { return rec.Script && rec.Script->ID() != -1; }

} // namespace

// Connects the scripts to the window through the global ScriptExecutor. The form is looked up on
// each call, not captured, so a script that runs while frmMain() gives null does nothing.
void InstallCommandDispatcher() {
  ScriptExecutor = [](TObject *sender, int32_t id, TScriptParameter &parameter) {
    if (TfrmMain *form = frmMain())
      form->DispatchCommand(sender, id, parameter);
  };
}

// ---- menus ----

void TfrmMain::BuildMenuItems(TMenuItem &parent, uint8_t menuKind,
                              const TOwnedList<TMenuExRec> &list) {
  // A parent without a parent of its own is the menu itself, so this call makes the top-level
  // items; the recursive calls pass an item already added and get false here.
  const bool topLevel = parent.Parent() == nullptr;
  for (const auto &recPtr : list) {
    const TMenuExRec &rec = *recPtr;
    // One list holds the records of both menus. A record of the other kind is skipped together
    // with its children, since the recursion below is not reached.
    if (rec.MenuKind != menuKind)
      continue;
    auto item = std::make_unique<TMenuItem>();
    const bool hasChildren = !rec.Children.empty();
    // A dash is a separator line only as a leaf; with children it becomes an ordinary submenu.
    if (!hasChildren && rec.Caption == "-") {
      item->SetCaption("-");
      parent.Add(std::move(item));
      continue;
    }
    item->SetCaption(CaptionOf(rec));
    // A top-level item with children stays visible whatever its record says.
    if (!(topLevel && hasChildren))
      item->SetVisible(rec.Visible != 0);
    if (HasCommand(rec)) {
      // The click handler keeps a plain pointer to a script the record owns, so the project's menu
      // records must live as long as the items built from them.
      TScriptItem *script = rec.Script.get();
      item->OnClick = [script](TObject *) { script->Execute(); };
      // Top-level leaves hand themselves to their scripts, so that commands can set
      // their check marks; the item forgets that when it goes.
      if (topLevel && !hasChildren) {
        script->SetActualSender(item.get());
        // The comparison matters when a newer item has already registered with the same script:
        // the older one must not wipe that sender as it goes.
        item->OnDestroy = [script](TObject *sender) {
          if (script->ActualSender() == sender)
            script->SetActualSender(nullptr);
        };
      }
    }
    // Ownership moves to the parent here and item is empty afterwards, so the children are hung on
    // the pointer that Add returns.
    TMenuItem *added = parent.Add(std::move(item));
    if (hasChildren)
      BuildMenuItems(*added, menuKind, rec.Children);
  }
}

// Rebuilds the popup from nothing, so preparing another picture does not double its entries.
// PrepareWindow calls this before BuildMenus, which appends the About entry; the other order would
// clear that entry away.
void TfrmMain::BuildPopupMenu() {
  FPopupMenu->Clear();
  if (FProject)
    BuildMenuItems(*FPopupMenu, kMenuKindPopup, FProject->Menu);
  // The extras are in the popup whatever menus the project has, so it always opens.
  AddPopupExtras();
  GR32GraphicEngine().SetPopupMenu(FPopupMenu.get());
}

void TfrmMain::AddPopupExtras() {
  // The line is added only below project items, so the popup does not open with a separator at its
  // top.
  if (FPopupMenu->Count() > 0) {
    auto line = std::make_unique<TMenuItem>();
    line->SetCaption("-");
    FPopupMenu->Add(std::move(line));
  }
  // The keys, shown beside the captions, are the board's own.
  const auto add = [this](const char *caption, void (TPzCustomJigsawApplication::*action)()) {
    auto item = std::make_unique<TMenuItem>();
    item->SetCaption(caption);
    // The member pointer is bound to FApplication at the click, not while the menu is being built.
    item->OnClick = [this, action](TObject *) { (FApplication.get()->*action)(); };
    FPopupMenu->Add(std::move(item));
  };
  add("Gather edge pieces\tE", &TPzCustomJigsawApplication::GatherEdgePieces);
  add("Spread out pieces\tS", &TPzCustomJigsawApplication::SpreadPieces);
  // This brings its own separator line, as AddPopupZoom does, so none is added here.
  AddPopupUndoRedo();
  auto line = std::make_unique<TMenuItem>();
  line->SetCaption("-");
  FPopupMenu->Add(std::move(line));
  auto larger = std::make_unique<TMenuItem>();
  larger->SetCaption("Larger puzzles...\tL");
  larger->OnClick = [this](TObject *) { ChooseLargerPuzzle(); };
  FPopupMenu->Add(std::move(larger));
  AddPopupZoom();
}

// Applies the window style to the menu bar and status bar, then builds the main menu from the
// project. It also appends to the popup, so each call needs a BuildPopupMenu before it, or a
// second About entry appears.
void TfrmMain::BuildMenus() {
  if (!FProject)
    return;
  const uint16_t style = FProject->WindowStyle;
  if (style == 15 || style == 20 || style == 21) {
    // This matters for a project without menus, which keeps the items already in the main menu.
    // With project menus the items shown here are cleared and rebuilt below, with the visibility
    // of their records.
    for (int i = 0; i < FMainMenu->Count(); ++i)
      SetMenuVisible(*FMainMenu->Items(i), true);
    statusBar()->show();
  } else if (style == 19) {
    // Qt hides a window whose flags change, so it has to be shown again afterwards; StartPicture
    // and PlayPicture do that once the picture is prepared.
    setWindowFlag(Qt::FramelessWindowHint, true);
    statusBar()->hide();
  }
  if (!FProject->Menu.empty()) {
    FMainMenu->Clear();
    BuildMenuItems(*FMainMenu, kMenuKindMain, FProject->Menu);
  }
  // Hiding has to follow the rebuild, because BuildMenuItems sets visibility anew from the records
  // and keeps top-level items with children visible.
  if (style == 19)
    for (int i = 0; i < FMainMenu->Count(); ++i)
      SetMenuVisible(*FMainMenu->Items(i), false);
  AddPopupAbout();
}

void TfrmMain::AddPopupAbout() {
  auto line = std::make_unique<TMenuItem>();
  line->SetCaption("-");
  FPopupMenu->Add(std::move(line));
  auto about = std::make_unique<TMenuItem>();
  about->SetCaption("About Pieceworks");
  about->OnClick = [this](TObject *) {
    // The flag is up only while the box is open from the popup; the cmdAbout command calls
    // tbxAboutClick without raising it here.
    FAboutFromMenu = true;
    FApplication->Pause();
    tbxAboutClick();
    FApplication->Resume();
    FAboutFromMenu = false;
  };
  FPopupMenu->Add(std::move(about));
}

// Sets the item and its whole subtree, overwriting whatever visibility the records gave them.
void TfrmMain::SetMenuVisible(TMenuItem &item, bool visible) {
  item.SetVisible(visible);
  for (int i = 0; i < item.Count(); ++i)
    SetMenuVisible(*item.Items(i), visible);
}

// ---- the dispatcher ----

void TfrmMain::DispatchCommand(TObject *sender, int32_t id, TScriptParameter &parameter) {
  // The sender goes along only to commands that show their state as a check mark; the parameter
  // goes to those that need a target, a page or a picture number.
  switch (id) {
  case cmdOpenGame:
    tbxOpenFromProjectClick();
    break;
  case cmdSaveGame:
    tbxSaveClick();
    break;
  case cmdExit:
    tbxExitClick();
    break;
  case cmdHelp:
    tbxHelpContentClick();
    break;
  case cmdAbout:
    tbxAboutClick();
    break;
  case cmdPreview:
    TBXShowClick();
    break;
  case cmdSolve:
    tbxAutoSolveClick();
    break;
  case cmdSound:
    tbxSoundClick(sender);
    break;
  case cmdSelectSkin:
    SelectSkin();
    break;
  case cmdPlaceOnePiece:
    tbxOnePieceSolveClick();
    break;
  case cmdShellOpenHidden:
    ShellOpen(parameter, TShowMode::smHidden);
    break;
  case cmdHighScores:
    ShowHighScores();
    break;
  case cmdShowPage:
    ShowHTMLPage(parameter);
    break;
  case cmdPlayPicture:
    PlayPicture(parameter);
    break;
  case cmdNewGame:
    NewGame();
    break;
  case cmdExitNoConfirm:
    ExitApplicationNoConfirm();
    break;
  case cmdShellOpen:
    ShellOpen(parameter, TShowMode::smNormal);
    break;
  case cmdSolveNoConfirm:
    tbxAutoSolveNoConfirmClick();
    break;
  case cmdToggleFinished:
    ToggleFinished(sender);
    break;
  case cmdSavePicture:
    SavePicture();
    break;
  case cmdCreateExecutable:
    CreateExecutable();
    break;
  case cmdChangeDifficulty:
    ChangeDifficulty();
    break;
  case cmdPause:
    TogglePause(sender);
    break;
  case cmdMarkAll:
    MarkAllPieces(true);
    break;
  case cmdUnmarkAll:
    MarkAllPieces(false);
    break;
  case cmdGuide:
    ToggleGuide(sender);
    break;
  case cmdBorderOnly:
    ToggleBorderOnly(sender);
    break;
  default: // 18 and unknown numbers: nothing
    break;
  }
  // Reached after unknown numbers as well, since no case returns early.
  ClosePageAfterCommand();
}

void TfrmMain::ShellOpen(const TScriptParameter &parameter, TShowMode) {
  // The desktop opens every window normally: there is no hidden mode.
  std::string target;
  // A parameter that is not exactly one text entry opens nothing.
  if (SingleText(parameter, target))
    HostServices().Shell->Open(target); // a failed open is not reported
}

// Tries the old help file first, then the help page, and reports a missing page only when both are
// absent.
void TfrmMain::tbxHelpContentClick() {
  // The names are joined without a separator, so FProgramFolder has to end with one.
  const std::string helpFile = FProgramFolder + "jigsawhelp.hlp";
  if (std::filesystem::exists(helpFile)) {
    HostServices().Shell->Open(helpFile);
    return;
  }
  // No desktop here shows the old help format: the help of a puzzle made here is a page.
  const std::string page = FProgramFolder + kHelpPageName;
  // A folder that happens to have the page's name does not count as the page.
  if (std::filesystem::is_regular_file(page)) {
    ShowPage(page, QSize(kHelpPageWidth, kHelpPageHeight));
    return;
  }
  if (IDialogs *dialogs = HostServices().Dialogs)
    dialogs->MessageBox("There is no help for this game: " + page + " was not found.",
                        windowTitle().toStdString(), TMsgDlgType::mtInformation, mbOK);
}

// Gives the folder against which a project's page names are resolved, ending with a slash so that
// names can be appended directly.
std::string TfrmMain::HtmlFolder() const {
  namespace fs = std::filesystem;
  if (FEmbedded)
    return FProgramFolder;
  const qsizetype count = FArguments.size();
  // With exactly three arguments the third names the source; with any other number above zero the
  // first does.
  const QString source = count == 3 ? FArguments[2] : count > 0 ? FArguments[0] : QString();
  if (source.isEmpty())
    return FProgramFolder;
  // A relative argument is resolved against the current directory: puzzles/cat.dat given in
  // /home/u yields /home/u/puzzles/.
  fs::path folder = fs::absolute(fs::path(source.toStdString())).parent_path();
  return folder.string() + "/";
}

// ---- game commands ----

bool TfrmMain::Running() const { return FApplication && FApplication->State() == kAppRunning; }

// Shows a command's new state on whatever triggered it. With menuItemsOnly set, senders other than
// menu items are left alone; a null sender is accepted and ignored.
void TfrmMain::SetSenderChecked(TObject *sender, bool checked, bool menuItemsOnly) {
  if (!sender)
    return;
  if (auto *item = dynamic_cast<TMenuItem *>(sender)) {
    item->SetChecked(checked);
    return;
  }
  if (menuItemsOnly)
    return;
  auto *persistent = dynamic_cast<TPersistent *>(sender);
  if (!persistent)
    return;
  // Other senders are reached through their property table: a Checked property is set by the name
  // of its value, and only if it is writable and an enumeration.
  const TPzPropInfo *prop = persistent->ClassInfo().FindProp("Checked");
  if (prop && prop->SetOrd && prop->Kind == TPzPropKind::pkEnumeration)
    prop->SetOrd(*persistent, StringToEnum(*prop, checked ? "True" : "False"));
}

void TfrmMain::TBXShowClick() {
  if (!Running())
    return;
  // The sound plays even when there is no preview window to show or hide.
  FApplication->PlaySound(104, pzsmOnce);
  if (TPzGUIForm *preview = FApplication->PreviewWindow())
    preview->SetVisible(!preview->Visible());
}

void TfrmMain::tbxOnePieceSolveClick() {
  if (!Running() || !FApplication->Board())
    return;
  FApplication->Board()->SolveOnePiece();
  // The count marks the game as helped: WinSequence enters a best time only at 0, and
  // ShowWinDialog reports the number of helps.
  FApplication->SetSolvedCount(FApplication->SolvedCount() + 1);
}

void TfrmMain::tbxAutoSolveClick() {
  TPzCustomJigsawBoard *board = FApplication->Board();
  if (!Running() || !board || !board->CanSolveAll())
    return;
  // The game is paused around the question, as around every dialog of a command, so the
  // clock cannot run out under it.
  const uint32_t game = FGameSerial;
  const bool paused = PauseForDialog();
  IDialogs *dialogs = HostServices().Dialogs;
  // Without a dialog service the answer is No, which solves nothing but still sets the solved
  // count below.
  const TModalResult answer =
      dialogs ? dialogs->MessageBox("Solve all pieces?", "", TMsgDlgType::mtConfirmation, mbYes | mbNo)
              : TModalResult::mrNo;
  ResumeAfterDialog(paused);
  // The question runs its own event loop, in which other commands can arrive. The serial is
  // compared as well as the pointer, because a new board could be given the old one's address.
  if (game != FGameSerial || FApplication->Board() != board)
    return; // another game was started meanwhile
  if (answer == TModalResult::mrYes)
    board->SolveAllPieces(0);
  // Answering No counts as well: the game is no longer one for the best times.
  FApplication->SetSolvedCount(board->PieceCount());
}

void TfrmMain::tbxAutoSolveNoConfirmClick() {
  if (!Running() || !FApplication->Board())
    return;
  FApplication->Board()->SolveAllPieces(0);
  // Setting the count after solving is in time: a win reported meanwhile only starts FWinTimer,
  // and WinSequence reads the count later. A count equal to the piece count makes ShowWinDialog
  // say "Auto solve complete".
  FApplication->SetSolvedCount(FApplication->Board()->PieceCount());
}

void TfrmMain::tbxSoundClick(TObject *sender) {
  FApplication->SetSoundOn(!FApplication->SoundOn());
  // The mark follows the state read back from the application, not the value requested.
  SetSenderChecked(sender, FApplication->SoundOn(), true);
}

void TfrmMain::TogglePause(TObject *sender) {
  // A stopped game (none yet, or one that has ended) is not started by resuming it.
  if (FApplication->State() == kAppRunning)
    FApplication->Pause();
  else if (FApplication->State() == kAppPaused)
    FApplication->Resume();
  // Set in every case, so an item clicked while the game is stopped ends up unchecked.
  SetSenderChecked(sender, FApplication->State() == kAppPaused, true);
}

void TfrmMain::ToggleFinished(TObject *sender) {
  if (!Running())
    return;
  // This is the flag GameWon sets to stop the clock.
  FApplication->SetFinished(!FApplication->Finished());
  SetSenderChecked(sender, FApplication->Finished(), true);
}

void TfrmMain::MarkAllPieces(bool marked) {
  if (!Running() || !FApplication->Board())
    return;
  // Marking goes through the board's key handling as A or D, so the menu and the keyboard share
  // one path; the two results are not needed here.
  uint16_t key = marked ? 'A' : 'D';
  bool changed = false, handled = false;
  FApplication->Board()->KeyDown(key, 0, changed, handled);
}

void TfrmMain::ToggleGuide(TObject *sender) {
  const bool shown = FApplication->ToggleGuide();
  // False lets a sender that is not a menu item show the state too, through its Checked property.
  SetSenderChecked(sender, shown, false);
}

void TfrmMain::ToggleBorderOnly(TObject *sender) {
  FApplication->SetBorderOnly(!FApplication->BorderOnly());
  SetSenderChecked(sender, FApplication->BorderOnly(), false);
}
