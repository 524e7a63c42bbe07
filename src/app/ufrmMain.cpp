#include "ufrmMain.h"
#include "uPageHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "uAppendedData.h"
#include "uDefaultProject.h"
#include "uErrorBox.h"
#include "uBannerSwitcher.h"
#include "uExtJigsawImages.h"
#include "uJigsawProject.h"
#include "uMenus.h"
#include "uPzAutosave.h"
#include "uPzBGVFormPlayer.h"
#include "uPzColors.h"
#include "uPzPhoto.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzQtIcon.h"
#include "uPzQtPaintBox.h"
#include "uPzRandom.h"
#include "uPzSkinEngine.h"
#include "uPzStreams.h"
#include "uScriptActionGroup.h"

namespace {

TfrmMain *MainForm = nullptr;

QColor QtColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

/// The pointer shape of a cursor number of the game (the desktop's standard numbers).
Qt::CursorShape QtCursorShape(int32_t cursor) {
  switch (cursor) {
  case -1: return Qt::BlankCursor;
  case -3: return Qt::CrossCursor;
  case -4: return Qt::IBeamCursor;
  case -6: return Qt::SizeBDiagCursor;
  case -7: return Qt::SizeVerCursor;
  case -8: return Qt::SizeFDiagCursor;
  case -9: return Qt::SizeHorCursor;
  case -10: return Qt::UpArrowCursor;
  case -11: return Qt::WaitCursor;
  case -12: case -16: return Qt::DragMoveCursor;
  case -13: case -18: return Qt::ForbiddenCursor;
  case -14: return Qt::SplitHCursor;
  case -15: return Qt::SplitVCursor;
  case -17: case -19: return Qt::BusyCursor;
  case -20: return Qt::WhatsThisCursor;
  case -21: return Qt::PointingHandCursor;
  case -22: return Qt::SizeAllCursor;
  default: return Qt::ArrowCursor;
  }
}

} // namespace

TfrmMain *frmMain() { return MainForm; }

// ---- TImageBack ----

TImageBack::TImageBack(QWidget *parent) : QWidget(parent) {}

void TImageBack::SetPicture(const QImage &picture) {
  FPicture = picture;
  update();
}

void TImageBack::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (OnResized)
    OnResized();
}

void TImageBack::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QtColor(clBtnFace));
  if (!FPicture.isNull())
    painter.drawImage(0, 0, FPicture);
}

// ---- the window ----

TfrmMain::TfrmMain(QStringList arguments) : FArguments(std::move(arguments)) {
  MainForm = this;
  InstallCommandDispatcher();
  setObjectName("frmMain");
  setAcceptDrops(true); // picture files, offered as a new game
  setWindowTitle("Quellmora Jigsaw");
  resize(608, 430);
  QFont font = this->font();
  font.setPointSize(8);
  setFont(font);

  auto *central = new QWidget(this);
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FBanner = new QWidget(central);
  FBanner->setObjectName("pnlBanner");
  FBanner->setFixedHeight(74);
  FBanner->setAutoFillBackground(true);
  QPalette palette = FBanner->palette();
  palette.setColor(QPalette::Window, QtColor(clAppWorkSpace));
  FBanner->setPalette(palette);
  layout->addWidget(FBanner);
  FImageBack = new TImageBack(central);
  FImageBack->setObjectName("ImageBack");
  // The window system may size the window after the game was laid out (a window
  // manager's frame, the maximized size on Wayland): a playing surface that fills the
  // window has followed, and the game's layers follow it.
  FImageBack->OnResized = [this] {
    if (FApplication && GR32GraphicEngine().GetAlign() == TAlign::alClient)
      FApplication->FitClientArea();
  };
  layout->addWidget(FImageBack, 1);
  setCentralWidget(central);

  for (int width : {50, 50, 100, 50}) {
    auto *panel = new QLabel(this);
    panel->setMinimumWidth(width);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(panel, width == 100 ? 0 : 0);
    FStatusPanels.push_back(panel);
  }
  CreateExtraActions();
}

TfrmMain::~TfrmMain() {
  // The game in progress is kept first; then the exit scripts, the high scores when
  // changed, the game and the playing surface. Nothing may leave a destructor: each step
  // shows its own error and the next goes on.
  RunGuarded([this] { Autosave(true); });
  RunExitScripts();
  FPlayable.clear();
  FBanners.reset();
  SaveHighScores();
  if (FApplication) {
    RunGuarded([this] {
      FApplication->Unprepare();
      FApplication->SetClientArea(nullptr);
    });
  }
  GR32GraphicEngine().OnPixelRatioChange = nullptr;
  if (FControlCreated)
    GR32GraphicEngine().FreeControl();
  FApplication.reset();
  FSplashPlayer.reset();
  FPopupMenu.reset();
  FMainMenu.reset();
  if (MainForm == this)
    MainForm = nullptr;
}

void TfrmMain::FormCreate() {
  FWinTimer = new QTimer(this);
  FWinTimer->setInterval(100);
  FWinTimer->setSingleShot(true);
  connect(FWinTimer, &QTimer::timeout, this, [this] { WinSequence(); });
  FLoseTimer = new QTimer(this);
  FLoseTimer->setInterval(0);
  FLoseTimer->setSingleShot(true);
  connect(FLoseTimer, &QTimer::timeout, this, [this] { LoseSequence(); });

  FSplashPlayer = std::make_unique<TPzBGVFormPlayer>();
  FSplashPlayer->Owner = this;
  FApplication = std::make_unique<TPzJigsawApplication>(nullptr);
  FApplication->SetOwnerForm(AsHostWidget(this));
  FApplication->OnWin = [this](TObject *sender) { GameWon(sender); };
  FApplication->OnLose = [this](TObject *sender) { GameLost(sender); };
  FApplication->OnTerminate = [this](TObject *) { Terminate(); };
  FApplication->OnPause = [this](TObject *) { Autosave(false); };
  FApplication->OnCloseMainWindow = [this](TObject *) { close(); };
  FApplication->OnProgress = [this](TObject *sender, int kind, const std::string &text, int percentage) {
    ShowProgress(sender, kind, text, percentage);
  };
  FApplication->OnSetCursor = [](TObject *, int32_t cursor) {
    if (auto *box = static_cast<TPzQtPaintBoxHost *>(GR32GraphicEngine().PaintBox()))
      box->Widget()->setCursor(QtCursorShape(cursor));
  };

  FMainMenu = std::make_unique<TMainMenu>(menuBar());
  FPopupMenu = std::make_unique<TPopupMenu>();
  FAboutFromMenu = false;
  FStarting = true;
  Randomize();
  const std::string own = HostServices().Shell->OwnExecutablePath();
  FProgramFolder = std::filesystem::path(own).parent_path().string() + "/";
  FNoConfirm = false;
  FTerminateRequested = false;

  GR32GraphicEngine().CreateControl(AsHostWidget(FImageBack));
  FControlCreated = true;
  // On a screen of another pixel ratio the surface is drawn, and the pieces cut, afresh.
  GR32GraphicEngine().OnPixelRatioChange = [this](double) {
    if (FApplication)
      RunGuarded([this] { FApplication->FollowPixelRatio(); });
  };
  FPicture.Delete();
  FSequence = 0;
  FPlayable.clear();

  try {
    LocateProject();
  } catch (const std::exception &error) {
    // The window opens with no game; a half-read project is not kept to be played.
    FProject.reset();
    FPlayable.clear();
    FStarting = false;
    if (IDialogs *dialogs = HostServices().Dialogs)
      dialogs->MessageBox(error.what(), windowTitle().toStdString(), TMsgDlgType::mtError, mbOK);
    return;
  }
  if (FTerminated)
    return;
  if (FProject) {
    FApplication->SetClientArea(GR32GraphicEngine().PaintBox());
    FApplication->SetProject(FProject.get());
    ApplyProjectIcon();
    LoadHighScores();
    // A page shown at start-up: its browser starts while the first game is made.
    for (int i = 0; i < FProject->StartActions().ScriptCount(); ++i)
      if (FProject->StartActions().Scripts(i)->ID() == cmdShowPage) {
        PageHost()->Start();
        break;
      }
  }

  // With start-up scripts the window is first shown after them, and never when they end
  // the program.
  const bool startupScripts = FProject && FProject->StartActions().ScriptCount() > 0;
  FHoldWindow = startupScripts;
  // The window is not yet in the event loop: what goes wrong here is shown as it would
  // be there, and the window opens on what was made.
  RunGuarded([this] {
    if (!OfferLeftGame())
      NewGame();
  });
  FHoldWindow = false;
  FStarting = false;
  if (FEndingBySignal)
    return; // the program ends without its start-up scripts

  if (startupScripts)
    hide();
  FInStartupScripts = true;
  RunStartupScripts();
  if (FTerminateRequested)
    Terminate();
  FInStartupScripts = false;
}

void TfrmMain::LocateProject() {
  TMemoryStream projectBlock, extraBlock;
  bool appended = false;
  try {
    appended = ReadAppendedProject(HostServices().Shell->OwnExecutablePath(), projectBlock,
                                   extraBlock);
  } catch (const std::exception &) {
    appended = false; // a damaged trailer is no appended project
  }
  const std::string fileName = FArguments.isEmpty() ? std::string() : FArguments[0].toStdString();
  if (appended) {
    LoadProject(&projectBlock, &extraBlock);
    FEmbedded = true;
    // A picture on the command line is played with the project's look and sounds; any
    // other argument is left alone, as before.
    std::optional<std::vector<uint8_t>> photo;
    if (!fileName.empty()) {
      try {
        photo = ReadPhotoFile(fileName);
        if (photo)
          UsePhoto(*FProject, *photo, PhotoName(fileName));
      } catch (const EInvalidGraphic &error) {
        // The project's own pictures play instead.
        photo.reset();
        if (IDialogs *dialogs = HostServices().Dialogs)
          dialogs->MessageBox(PhotoError(fileName, error), windowTitle().toStdString(), TMsgDlgType::mtError, mbOK);
      } catch (const EStreamError &) {
        // A file that cannot be read is no picture: left alone.
        photo.reset();
      }
    }
    if (photo)
      RememberPhoto(fileName, *photo);
    BuildPictureList();
    // The same puzzle is this executable with this project and, when one plays, this photo.
    FPhotoPuzzle = photo.has_value();
    SetUpAutosave(HostServices().Shell->OwnExecutablePath(), projectBlock.Bytes(),
                  photo ? std::span<const uint8_t>(*photo) : std::span<const uint8_t>(extraBlock.Bytes()));
    return;
  }
  if (FArguments.isEmpty()) {
    std::fprintf(stderr, "Usage: %s PROJECT-FILE|PICTURE [-T [PAGE-FOLDER]]\n",
                 std::filesystem::path(HostServices().Shell->OwnExecutablePath())
                     .filename()
                     .string()
                     .c_str());
    Terminate();
    return;
  }
  // A picture is told from a project by its first bytes. It is played with the built-in
  // defaults and, being the player's own file, never deleted.
  std::optional<std::vector<uint8_t>> photo;
  try {
    photo = ReadPhotoFile(fileName);
    if (photo) {
      ResetGame();
      FProject = NewPhotoProject(*photo, PhotoName(fileName));
    }
  } catch (const EInvalidGraphic &error) {
    throw std::runtime_error(PhotoError(fileName, error));
  }
  if (photo) {
    RememberPhoto(fileName, *photo);
    FPhotoDefaults = true;
    FEmbedded = false;
    BuildPictureList();
    // The built-in defaults around this photo: the same puzzle is the same photo file.
    FPhotoPuzzle = true;
    SetUpAutosave(fileName, *photo);
    return;
  }
  {
    TFileStream file(fileName, fmOpenRead);
    LoadProject(&file, nullptr);
  }
  FEmbedded = false;
  if (FArguments.size() >= 2 && FArguments[1] == "-T") {
    // A project handed over to be deleted cannot be found again: nothing is kept of it.
    std::filesystem::remove(fileName);
    return;
  }
  try {
    SetUpAutosave(fileName, ReadFileBytes(fileName));
  } catch (const EStreamError &) {
    // Read once, gone now: its game is not kept.
  }
}

void TfrmMain::LoadProject(TStream *projectStream, TStream *extraStream) {
  ResetGame();
  if (FProject)
    return;
  FProject = std::make_unique<TJigsawProject2>(nullptr);
  if (projectStream) {
    projectStream->SetPosition(0);
    FProject->LoadFromStream(projectStream);
  }
  if (extraStream && extraStream->GetSize() > 0) {
    extraStream->SetPosition(0);
    TExtJigsawImages images;
    images.LoadFromBlock(*extraStream);
    FProject->MergeExtraImages(images);
  }
  if (FProject->SkinBitmaps.GetSize() > 0)
    FProject->LoadSkinBitmaps(GamesSkin().Bitmaps());
  BuildPictureList();
}

void TfrmMain::BuildPictureList() {
  FPlayable.clear();
  if (!FProject)
    return;
  for (const auto &picture : FProject->Pictures)
    if (picture->ID < 65536)
      FPlayable.push_back(picture.get());
}

void TfrmMain::ResetGame() {
  ++FGameSerial;
  // The end of the game left behind is not played out over the next one.
  if (FWinTimer)
    FWinTimer->stop();
  if (FLoseTimer)
    FLoseTimer->stop();
  FPlayerName.clear();
  // The game given up for another is not offered again; the one coming is kept afresh.
  if (FAutosave && !FKeepAutosave)
    FAutosave->Remove();
  FGamePlayed = false;
  if (FApplication)
    FApplication->Unprepare();
}

void TfrmMain::ApplyProjectIcon() {
  if (!FProject || FProject->Icon.GetSize() == 0)
    return;
  const QIcon icon = IconFromIconFile(FProject->Icon.Bytes());
  if (icon.isNull())
    return;
  QApplication::setWindowIcon(icon);
  setWindowIcon(icon);
}

std::string TfrmMain::HighScorePath() const {
  if (!FProject || FProject->HighScoreFile.empty())
    return {};
  return HostServices().Shell->DocumentsFolder() + "/" + HighScoreFileName(FProject->HighScoreFile);
}

void TfrmMain::LoadHighScores() {
  const std::string path = HighScorePath();
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error))
    return;
  try {
    if (FHighScores.LoadFromFile(path))
      return;
  } catch (const std::exception &) {
    // Cut short, unreadable or not a file at all: told below.
  }
  FHighScores = THighScore();
  std::string text = "The best times file \"" + path + "\" cannot be read.";
  if (std::filesystem::is_regular_file(path, error)) {
    // Its bytes are kept from the save that would write a new table over them.
    std::string aside = path + ".damaged";
    for (int n = 1; std::filesystem::exists(aside, error); ++n)
      aside = path + ".damaged." + std::to_string(n);
    std::filesystem::rename(path, aside, error);
    if (!error)
      text += " It was kept as \"" + aside + "\".";
  }
  text += " The best times start empty.";
  if (IDialogs *dialogs = HostServices().Dialogs)
    dialogs->MessageBox(text, windowTitle().toStdString(), TMsgDlgType::mtWarning, mbOK);
}

void TfrmMain::SaveHighScores() {
  if (!FProject || (FProject->Options & kOptNoHighScores) || !FHighScores.Modified() ||
      FProject->HighScoreFile.empty())
    return;
  const std::string path = HighScorePath();
  try {
    FHighScores.SaveToFile(path);
  } catch (const std::exception &error) {
    // The earlier file stays whole: the table is written beside it and renamed over it.
    if (IDialogs *dialogs = HostServices().Dialogs)
      dialogs->MessageBox("The best times could not be saved to \"" + path + "\": " + error.what(),
                          windowTitle().toStdString(), TMsgDlgType::mtError, mbOK);
  }
}

void TfrmMain::Terminate() {
  FTerminated = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

// ---- scripts ----

void TfrmMain::RunActionScripts(const TActionItem &action) {
  // Each script is a command of its own: one that fails is shown and the next runs.
  for (int i = 0; i < action.ScriptCount(); ++i)
    RunGuarded([&action, i] { action.Scripts(i)->Execute(); });
}

void TfrmMain::RunStartupScripts() {
  if (FProject)
    RunActionScripts(FProject->StartActions());
}

void TfrmMain::RunExitScripts() {
  if (FProject)
    RunActionScripts(FProject->ExitActions());
}

void TfrmMain::RunWinScripts() {
  if (FProject)
    RunActionScripts(FProject->WinActions());
}

// ---- closing ----

void TfrmMain::ExitApplication(bool confirm) {
  FNoConfirm = !confirm;
  FTerminateRequested = true;
  close();
}

void TfrmMain::closeEvent(QCloseEvent *event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

bool TfrmMain::FormCloseQuery() {
  if (!FApplication || FApplication->State() != kAppRunning)
    return true;
  FApplication->Pause();
  FPageCommandCloses = true;
  bool allow = true;
  if (!FNoConfirm) {
    std::string text = "Quit " + FProject->Title.Title + " ?";
    for (const std::string &line : FProject->Language.Lines()) {
      if (line.size() < 5)
        continue;
      std::string key = line.substr(0, 5);
      for (char &c : key)
        c = char(std::tolower(uint8_t(c)));
      if (key == "quit=")
        text = line.substr(5, 255);
    }
    if (!text.empty()) {
      FApplication->ShowConfirm("Confirm", text, [this](TObject *sender) { QuitConfirmed(sender); });
      allow = false;
    }
  }
  FApplication->Resume();
  return allow;
}

void TfrmMain::QuitConfirmed(TObject *) {
  Autosave(true);
  FApplication->Stop();
  FApplication->Unprepare();
  FNoConfirm = true;
  // Closed from the box's own click: let that click finish first.
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
