#pragma once

// The main window: finds and loads the project, owns the jigsaw application, the menus
// and the high-score table, and runs the commands of menus, buttons, banners, pages and
// scripts through one dispatcher.

#include <QImage>
#include <QMainWindow>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uHighScore.h"
#include "uJigsawProjectTypes.h"
#include "uPzBitmap32.h"
#include "uPzClasses.h"
#include "uPzHugeGrid.h"
#include "uSkinWindow.h"

class QAction;
class QLabel;
class QPrinter;
class QTimer;
class TBannerLayout;
class TJigsawFile;
class TPageHost;
class TPageWindow;
class TfrmProgressInfo;
class TPzBGVFormPlayer;
class TActionItem;
class TJigsawProject2;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TPzAutosave;
class TPzJigsawApplication;
class TScriptParameter;
class TStream;

/// The window background: shows the skin's background picture at the top left, unscaled,
/// and parents the playing surface.
class TImageBack : public QWidget {
public:
  explicit TImageBack(QWidget *parent);
  const QImage &Picture() const { return FPicture; }
  void SetPicture(const QImage &picture);
  /// Runs after every change of size, once the playing surface has followed it.
  std::function<void()> OnResized;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QImage FPicture;
};

/// Command numbers of scripts.
enum TCommand : int32_t {
  cmdOpenGame = 1,
  cmdSaveGame = 2,
  cmdExit = 3,
  cmdHelp = 4,
  cmdAbout = 5,
  cmdPreview = 6,
  cmdSolve = 7,
  cmdSound = 8,
  cmdSelectSkin = 9,
  cmdPlaceOnePiece = 10,
  cmdShellOpenHidden = 11,
  cmdHighScores = 12,
  cmdShowPage = 13,
  cmdPlayPicture = 14,
  cmdNewGame = 15,
  cmdExitNoConfirm = 16,
  cmdShellOpen = 17,
  cmdPlayAgainMarker = 18,
  cmdSolveNoConfirm = 19,
  cmdToggleFinished = 20,
  cmdSavePicture = 21,
  cmdCreateExecutable = 22,
  cmdChangeDifficulty = 23,
  cmdPause = 24,
  cmdMarkAll = 25,
  cmdUnmarkAll = 26,
  cmdGuide = 27,
  cmdBorderOnly = 28,
};

/// How a shell open shows its window; the desktop has no hidden mode.
enum class TShowMode { smHidden, smNormal };

class TfrmMain : public QMainWindow {
public:
  /// Builds the window's parts; FormCreate does the rest. arguments: the command line
  /// without the program name.
  explicit TfrmMain(QStringList arguments);
  /// FormDestroy.
  ~TfrmMain() override;

  // ---- start and stop ----
  /// Creates what the window owns, finds the project, starts the first game and runs the
  /// start-up scripts. A project that cannot be opened or read is shown in an error box
  /// and the window opens with no game.
  void FormCreate();
  /// Appended project first, then the command line; with neither, one usage line on
  /// standard error and the program ends with no window. A picture file (told by its
  /// content) on the command line is played: with the appended project's look when there
  /// is one, else with the built-in defaults.
  void LocateProject();
  /// Resets the game; the first call creates the project and reads it (and the extra
  /// pictures, when the stream holds any); later calls only reset.
  void LoadProject(TStream *projectStream, TStream *extraStream);
  void ResetGame();
  /// The project's icon, when it has one that decodes, becomes the window's and the
  /// application's icon (a Linux program carries no icon of its own).
  void ApplyProjectIcon();
  /// The program is to end without showing the window.
  bool Terminated() const { return FTerminated; }
  void ExitApplication(bool confirm);
  void tbxExitClick() { ExitApplication(true); }
  void ExitApplicationNoConfirm() { ExitApplication(false); }
  void RunActionScripts(const TActionItem &action);
  void RunStartupScripts();
  void RunExitScripts();
  void RunWinScripts();

  // ---- photos ----
  /// Asks whether to start a new game with the picture file and does so on Yes; a file
  /// that cannot be played is told in a box and the game goes on.
  void OfferPhoto(const std::string &fileName);
  /// The project's playable pictures become the photo of fileName, and a new game starts
  /// with it; false, with a box, when it cannot be played.
  bool PlayPhoto(const std::string &fileName);

  // ---- menus and commands ----
  void BuildMenuItems(TMenuItem &parent, uint8_t menuKind, const TOwnedList<TMenuExRec> &list);
  void BuildMenus();
  void BuildPopupMenu();
  static void SetMenuVisible(TMenuItem &item, bool visible);
  /// Runs command id for the script executor.
  void DispatchCommand(TObject *sender, int32_t id, TScriptParameter &parameter);
  void ShellOpen(const TScriptParameter &parameter, TShowMode mode);
  /// Help: the old help file beside the program when there is one, else the help page
  /// beside the program in the page window, else a box that says the help is missing.
  void tbxHelpContentClick();
  /// The help page beside the program, for desktops that show no old help file.
  static constexpr const char *kHelpPageName = "jigsawhelp.html";
  /// The size the help page opens at; its text scrolls inside.
  static constexpr int kHelpPageWidth = 640;
  static constexpr int kHelpPageHeight = 560;
  /// The folder against which page names are resolved.
  std::string HtmlFolder() const;

  // ---- game commands ----
  void TBXShowClick();
  void tbxAutoSolveClick();
  void tbxAutoSolveNoConfirmClick();
  void tbxOnePieceSolveClick();
  void tbxSoundClick(TObject *sender);
  void TogglePause(TObject *sender);
  void ToggleFinished(TObject *sender);
  void MarkAllPieces(bool marked);
  void ToggleGuide(TObject *sender);
  void ToggleBorderOnly(TObject *sender);

  // ---- game flow ----
  /// Picks the picture by the project's play order and starts it; -1 (and the running
  /// game unchanged) when no picture was chosen.
  int NewGame();
  /// An index into the project's Pictures, or -1.
  int ChoosePictureIndex();
  /// Prepares the picture at FPictureIndex and starts it, the window hidden meanwhile.
  void StartPicture();
  /// The window's parts for the project, the picture, then the application's pieces.
  /// savedGame: restored instead of a new layout when fromSavedGame.
  void PreparePicture(bool fromSavedGame, const TJigsawFile *savedGame, int pictureIndex);
  /// Runs prepare (a PreparePicture) with the window hidden; an error that leaves it ends
  /// the half-made game, shows the window with an empty board and goes on to the caller.
  void PrepareOrAbandon(const std::function<void()> &prepare);
  /// The difficulty level (0-5) of a picture by its range.
  uint8_t LevelOfPicture(uint32_t pictureID) const;
  /// The clock of every second: status panel, clock item and the skin's clock areas.
  void ShowElapsedTime(TObject *sender);
  /// Plays playable picture n of the script parameter's first integer.
  void PlayPicture(const TScriptParameter &parameter);
  void ChangeDifficulty();
  /// The win callback: the game is finished, the win sequence runs 100 ms later.
  void GameWon(TObject *sender);
  void WinSequence();
  /// Asks for the name when the time is among the ten best; sets FLevel.
  void EnterHighScore();
  void ShowWinDialog(uint8_t level);
  /// The lose callback from the clock's tick: the loss is played out just after it.
  void GameLost(TObject *sender);
  /// The lose dialog, then play again or close.
  void LoseSequence();
  void AskPlayAgain(const std::string &text);
  void ClearPlayingArea();
  /// The print dialog, then the picture at the largest size that fits the page.
  void PrintPicture();
  /// The application's picture on printer, fitted and centred; false with an error box.
  bool PrintPictureTo(QPrinter &printer);
  /// The largest rectangle of a w x h picture's shape inside a W x H page, centred.
  static TRect FitRect(int width, int height, int pageWidth, int pageHeight);
  /// The application's progress callback: the progress window while pieces are made.
  void ShowProgress(TObject *sender, int kind, const std::string &text, int percentage);

  // ---- pages (ufrmMainPages.cpp) ----
  void ShowHTMLPage(const TScriptParameter &parameter);
  /// Shows the page file at path in the page window, at size when given; a command the
  /// page runs closes it.
  void ShowPage(const std::string &path, std::optional<QSize> size = std::nullopt);
  /// The page host, started with the first page.
  std::shared_ptr<TPageHost> PageHost();
  void tbxAboutClick();
  /// After every command: closes the page window when the command asked for it.
  void ClosePageAfterCommand();
  /// Hides the page window when it is shown without waiting (not during start-up).
  void HidePageWindow();
  /// Pauses a running game for a dialog; true when it did.
  bool PauseForDialog();
  /// Resumes the game PauseForDialog paused, unless it has been replaced or resumed.
  void ResumeAfterDialog(bool paused);

  // ---- window styles and banners (ufrmMainLayout.cpp) ----
  /// Lays the window out for the project's window style: framed over the work area,
  /// full screen (49, 50) or shaped by the current skin (19).
  void LayoutWindow();
  void LayoutFullScreen();
  /// Shapes the window by the skin at skinIndex (the first skin for an index outside the
  /// list) with its buttons, clock areas and banners; nothing when there is no skin or it
  /// is not of the skinned style (false then).
  bool ApplySkinWindow(int32_t skinIndex);
  /// The banners of the strip or of the skin with this ID (0 outside skinned windows).
  void LayoutBanners(uint32_t skinID);
  TBannerLayout *Banners() const { return FBanners.get(); }
  TMenuItem *ClockItem() const { return FClockItem; }
  int32_t SkinIndex() const { return FSkinIndex; }

  // ---- file commands, skins and high scores (ufrmMainFiles.cpp) ----
  void tbxOpenFromProjectClick();
  /// Continues the saved game in fileName; false, with the running game kept, when the
  /// file cannot be read or does not fit a picture of the project.
  bool LoadSavedGame(const std::string &fileName);
  /// Reads a saved game and finds its picture (index into Pictures); false when the file
  /// cannot be read or its grid is not the one the picture is cut into at its level.
  /// onlyPicture: the project's only playable picture is the saved game's, whatever its
  /// identifier (a photo gets a new one each time it is made a project's picture).
  bool ReadSavedGame(const std::string &fileName, TJigsawFile &saved, int &index, bool onlyPicture = false);
  /// Replaces the running game by the saved one; false when its pieces could not be made
  /// and the picture plays afresh instead.
  bool PlaySavedGame(const TJigsawFile &saved, int index, const std::string &fileName);
  void tbxSaveClick();
  void SelectSkin();
  void ShowHighScores();
  void SavePicture();
  void CreateExecutable();

  // ---- autosave (ufrmMainAutosave.cpp) ----
  /// The autosave of the puzzle read from sourcePath (the puzzle executable or the
  /// project file) with these project bytes and extra pictures.
  void SetUpAutosave(const std::string &sourcePath, std::span<const uint8_t> project,
                     std::span<const uint8_t> extra = {});
  /// The game on the board can be kept: a game of a picture of the project that has
  /// started and not ended.
  bool CanAutosave() const;
  /// Writes the game in progress to the autosave; wait: returns when it is on disk.
  void Autosave(bool wait);
  /// At start: offers the game left in this puzzle, when there is one; true when no new
  /// game is to start (the game left goes on, or the program is ending).
  bool OfferLeftGame();
  /// A signal asks the program to end: the game is kept and the event loops end.
  void EndBySignal(int signal);
  bool EndingBySignal() const { return FEndingBySignal; }
  TPzAutosave *AutosaveFile() const { return FAutosave.get(); }

  // ---- larger puzzles (ufrmMainLarger.cpp) ----
  /// The larger puzzles a picture of the project offers at its full resolution: a photo
  /// played from its file at the photo's full size, another picture at the size the
  /// project stores it; none when that size cannot be read.
  std::vector<TPzHugeChoice> LargerChoices(const TBMPData &picture) const;
  /// The player's choice beyond the six levels (its piece count as offered), 0 for none;
  /// it plays wherever the picture offers it, the level elsewhere.
  int LargerChoice() const { return FLargerChoice; }
  /// Remembers the photo file whose picture is played, and its full size.
  void RememberPhoto(const std::string &fileName, std::span<const uint8_t> bytes);
  /// Opens the difficulty dialog, where the larger puzzles follow the six levels (key L
  /// and the pop-up menu, in every window style).
  void ChooseLargerPuzzle() { ChangeDifficulty(); }

  // ---- undo and redo (ufrmMainExtras.cpp) ----
  /// Takes back the last move of the player while a game runs.
  void UndoMove();
  void RedoMove();
  QAction *UndoAction() const { return FUndoAction; }
  QAction *RedoAction() const { return FRedoAction; }

  // ---- parts and state ----
  TJigsawProject2 *Project() const { return FProject.get(); }
  TPzJigsawApplication &Application() const { return *FApplication; }
  TMainMenu &MainMenu() const { return *FMainMenu; }
  TPopupMenu &PopupMenu() const { return *FPopupMenu; }
  TImageBack *ImageBack() const { return FImageBack; }
  QWidget *BannerPanel() const { return FBanner; }
  QLabel *StatusPanel(int index) const { return FStatusPanels.at(size_t(index)); }
  bool Embedded() const { return FEmbedded; }
  const std::vector<TBMPData *> &Playable() const { return FPlayable; }
  const std::string &ProgramFolder() const { return FProgramFolder; }
  THighScore &HighScores() { return FHighScores; }
  bool NoConfirm() const { return FNoConfirm; }
  bool TerminateRequested() const { return FTerminateRequested; }
  bool PageCommandCloses() const { return FPageCommandCloses; }
  QTimer *WinTimer() const { return FWinTimer; }
  QTimer *LoseTimer() const { return FLoseTimer; }
  int32_t Sequence() const { return FSequence; }
  int32_t PictureIndex() const { return FPictureIndex; }
  uint32_t PictureID() const { return FPictureID; }
  uint8_t Level() const { return FLevel; }
  const std::string &PlayerName() const { return FPlayerName; }
  TfrmProgressInfo *ProgressWindow() const { return FProgressWindow; }
  TPzBGVFormPlayer *SplashPlayer() const { return FSplashPlayer.get(); }
  TPzBGVFormPlayer *AboutPlayer() const { return FAboutPlayer.get(); }
  /// The page window of command 13, once made; kept until the main window goes.
  TPageWindow *HTMLPage() const { return FHTMLPage; }
  TSkinWindow &SkinWindow() { return FSkinWindow; }
  /// The path of the high-score file in the documents folder; empty without one.
  std::string HighScorePath() const;
  /// Loads the high-score file when there is one. A file that cannot be read is told to
  /// the player and moved aside (to NAME.damaged), and the tables start empty.
  void LoadHighScores();
  /// Saves a changed table; a failure is told to the player.
  void SaveHighScores();

protected:
  void closeEvent(QCloseEvent *event) override;
  /// A picture file dragged over the window may be dropped.
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  /// The close query: true when the window may close now.
  bool FormCloseQuery();
  void QuitConfirmed(TObject *sender);
  void Terminate();
  void BuildPictureList();
  bool Running() const;
  void SetSenderChecked(TObject *sender, bool checked, bool menuItemsOnly);
  void AddPopupAbout();
  /// The extras of the popup menu: gathering the edge pieces and spreading pieces out,
  /// undo and redo.
  void AddPopupExtras();
  /// The popup's Undo and Redo, greyed while there is nothing to take back or do again.
  void AddPopupUndoRedo();
  /// The popup's zoom: in, out and the whole table (the board's keys beside them).
  void AddPopupZoom();
  /// The extras' window-wide keys (they work whatever menus the window shows).
  void CreateExtraActions();
  /// The window parts of a picture's preparation: popup, title, icon, menus, layout.
  /// False when the project holds no picture (the program then ends).
  bool PrepareWindow();
  /// The framed window over the desktop's work area.
  void LayoutFramed();
  /// PreparePicture after the window's steps: the picture, the level or saved game, the
  /// application's pieces, layers and board.
  void PreparePictureSteps(bool fromSavedGame, const TJigsawFile *savedGame, int pictureIndex);
  /// Damaged project data: the error box, then the program ends.
  void NoValidData();
  /// The embedded layout of the project as a saved game of the current picture.
  std::unique_ptr<TJigsawFile> EmbeddedSavedGame() const;
  int PlayableIndexInPictures(int n) const;

  QStringList FArguments;
  // The project outlives everything that refers to it.
  std::unique_ptr<TJigsawProject2> FProject;
  std::unique_ptr<TPzJigsawApplication> FApplication;
  std::unique_ptr<TMainMenu> FMainMenu;
  std::unique_ptr<TPopupMenu> FPopupMenu;
  TImageBack *FImageBack = nullptr;
  QWidget *FBanner = nullptr;
  std::vector<QLabel *> FStatusPanels;
  QTimer *FWinTimer = nullptr;
  QTimer *FLoseTimer = nullptr;
  /// Counts the games started, so that a dialog can tell whether its game is still on.
  uint32_t FGameSerial = 0;
  TBitmap32 FPicture;
  uint32_t FPictureID = 0;
  bool FEmbedded = false;
  /// The project is the built-in defaults around a photo of the command line.
  bool FPhotoDefaults = false;
  int32_t FSequence = 0;
  int32_t FPictureIndex = -1;
  std::vector<TBMPData *> FPlayable;
  bool FNoConfirm = false;
  bool FTerminateRequested = false;
  bool FInStartupScripts = false;
  /// The first game is made without showing the window: start-up scripts run first.
  bool FHoldWindow = false;
  std::string FProgramFolder;
  THighScore FHighScores;
  bool FStarting = false;
  uint8_t FLevel = 0;
  bool FAboutFromMenu = false;
  std::string FPlayerName;
  bool FPageCommandCloses = false;
  bool FTerminated = false;
  bool FControlCreated = false;
  TfrmProgressInfo *FProgressWindow = nullptr;
  /// Plays the project's splash animation while pieces are made, when it has one.
  std::unique_ptr<TPzBGVFormPlayer> FSplashPlayer;
  /// Plays the project's About animation, when it has one; made on first use.
  std::unique_ptr<TPzBGVFormPlayer> FAboutPlayer;
  /// Owned by the window as its child.
  /// The process that shows the HTML pages, shared by the page windows.
  std::shared_ptr<TPageHost> FPageHost;
  TPageWindow *FHTMLPage = nullptr;
  TMenuItem *FClockItem = nullptr;
  int32_t FSkinIndex = 0;
  /// Switchers, image controls and the strip's own container of the banners.
  std::unique_ptr<TBannerLayout> FBanners;
  /// The shaped window's buttons, clock areas and dragging (window style 19).
  TSkinWindow FSkinWindow;
  /// The game in progress kept for the next start; none for a project given to be
  /// deleted (-T), which cannot be found again.
  std::unique_ptr<TPzAutosave> FAutosave;
  /// The game about to start is the one the autosave holds: it is not removed.
  bool FKeepAutosave = false;
  /// The game has run for a second: a game nobody has played yet is not kept.
  bool FGamePlayed = false;
  /// The autosave's puzzle is a photo from the command line, the only playable picture.
  bool FPhotoPuzzle = false;
  bool FAutosaveErrorTold = false;
  bool FEndingBySignal = false;
  QAction *FUndoAction = nullptr;
  QAction *FRedoAction = nullptr;
  QAction *FLargerAction = nullptr;
  /// The photo file the playable picture comes from ("" for a project's own pictures),
  /// read again at full resolution when a larger puzzle is played, and its full size.
  std::string FPhotoFile;
  TSize FPhotoSize;
  int FLargerChoice = 0;
  /// Makes the next Prepare cut the larger puzzle that the player chose, or that the
  /// saved game holds, when the picture offers it; a photo is read again at full size.
  void UseLargerPuzzle(const TJigsawFile *savedGame, const TBMPData &picture);
};

/// The box text of a photo file that cannot be played.
std::string PhotoError(const std::string &fileName, const std::exception &error);

/// The main window while it exists, else null; the dispatcher runs nothing without it.
TfrmMain *frmMain();

/// Makes the main window's dispatcher the script executor; the window installs it when
/// it is made (the executor is a global of another unit, so not at static start-up).
void InstallCommandDispatcher();
