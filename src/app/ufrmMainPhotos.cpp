// The main window and the player's own photos: a picture file dropped on the window is
// offered as a new game.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <optional>

#include "uDefaultProject.h"
#include "uJigsawProject.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzPhoto.h"
#include "uPzAutosave.h"
#include "ufrmMain.h"

namespace {

/// The local file a drag carries, when it carries exactly one.
std::optional<std::string> DraggedFile(const QMimeData *data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
    return std::nullopt;
  return data->urls()[0].toLocalFile().toStdString();
}

} // namespace

std::string PhotoError(const std::string &fileName, const std::exception &error) {
  return "The picture \"" + std::filesystem::path(fileName).filename().string() + "\" cannot be played: " +
         error.what();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event) {
  const std::optional<std::string> file = DraggedFile(event->mimeData());
  if (file && FileIsPhoto(*file))
    event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event) {
  const std::optional<std::string> file = DraggedFile(event->mimeData());
  if (!file)
    return;
  event->acceptProposedAction();
  // Asked once the drop has ended, so that the desktop's drag is not held by the box.
  const std::string fileName = *file;
  QMetaObject::invokeMethod(this, [this, fileName] { OfferPhoto(fileName); }, Qt::QueuedConnection);
}

void TfrmMain::OfferPhoto(const std::string &fileName) {
  IDialogs *dialogs = HostServices().Dialogs;
  if (!dialogs)
    return;
  const bool paused = PauseForDialog();
  const std::string name = std::filesystem::path(fileName).filename().string();
  const TModalResult answer = dialogs->MessageBox("Start a new game with the picture \"" + name + "\"?",
                                                  windowTitle().toStdString(), TMsgDlgType::mtConfirmation,
                                                  mbYes | mbNo);
  ResumeAfterDialog(paused);
  if (answer == TModalResult::mrYes)
    PlayPhoto(fileName);
}

bool TfrmMain::PlayPhoto(const std::string &fileName) {
  try {
    std::optional<std::vector<uint8_t>> photo = ReadPhotoFile(fileName);
    if (!photo)
      throw EInvalidGraphic("it is not a JPEG, PNG, BMP or GIF picture");
    if (!FProject) {
      // No game yet (the command line named nothing that could be played).
      FProject = NewPhotoProject(*photo, PhotoName(fileName));
      FPhotoDefaults = true;
      FApplication->SetClientArea(GR32GraphicEngine().PaintBox());
      FApplication->SetProject(FProject.get());
      LoadHighScores();
    } else {
      const TSize size = UsePhoto(*FProject, *photo, PhotoName(fileName));
      if (FPhotoDefaults)
        FProject->PreviewSize = PreviewSizeFor(std::max(size.cx, size.cy));
    }
    RememberPhoto(fileName, *photo);
  } catch (const std::exception &error) {
    if (IDialogs *dialogs = HostServices().Dialogs)
      dialogs->MessageBox(PhotoError(fileName, error), windowTitle().toStdString(), TMsgDlgType::mtError, mbOK);
    return false;
  }
  BuildPictureList();
  FSequence = 0;
  // The game given up is not offered again, and nothing is kept of the dropped picture's
  // game: the next start cannot find the picture again.
  if (FAutosave) {
    FAutosave->Remove();
    FAutosave.reset();
  }
  NewGame();
  return true;
}
