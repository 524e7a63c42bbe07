// The main window's pages: the HTML page window and the About box.
#include "uHTML.h"
#include "uJigsawProject.h"
#include "uPzBGVFormPlayer.h"
#include "uPzJigsawApplication.h"
#include "uPzSkinWindow.h"
#include "uScriptAction.h"
#include "ufrmAbout.h"
#include "uPageHost.h"
#include "uPageWindow.h"
#include "uPzDialogLook.h"
#include "ufrmMain.h"

void TfrmMain::ShowHTMLPage(const TScriptParameter &parameter) {
  if (FHTMLPage)
    FHTMLPage->hide();
  if (parameter.Count() != 1 || parameter.Items(0).Type != kScriptParamText)
    return;
  const auto &data = parameter.Items(0).Data;
  const THTMLPageRequest request = ParsePageRequest(std::string(data.begin(), data.end()));
  ShowPage(ResolvePagePath(request.Page, HtmlFolder()),
           request.HasSize ? std::optional<QSize>(QSize(request.Width, request.Height)) : std::nullopt);
}

void TfrmMain::ShowPage(const std::string &path, std::optional<QSize> size) {
  if (FHTMLPage)
    FHTMLPage->hide();
  FPageCommandCloses = true;
  if (!FHTMLPage)
    FHTMLPage = new TPageWindow(PageHost(), this);
  if (size)
    FHTMLPage->resize(size->width(), size->height());
  FHTMLPage->HighScore = &FHighScores;
  FHTMLPage->TimerCount = FApplication ? FApplication->Seconds() : 0;
  FHTMLPage->CurrentBitmapName = FApplication ? FApplication->PictureName() : std::string();
  FHTMLPage->CurrentName = FPlayerName;
  FHTMLPage->Level = FLevel;
  FHTMLPage->Navigate(path);
  if (FInStartupScripts) {
    // The game waits with the page: its time does not run while the player reads.
    const bool paused = PauseForDialog();
    FHTMLPage->exec();
    ResumeAfterDialog(paused);
  } else
    FHTMLPage->show(); // the page centres itself on the screen
}

std::shared_ptr<TPageHost> TfrmMain::PageHost() {
  if (!FPageHost)
    FPageHost = std::make_shared<TPageHost>();
  return FPageHost;
}

void TfrmMain::ClosePageAfterCommand() {
  if (!FHTMLPage || !FHTMLPage->isVisible() || !FPageCommandCloses)
    return;
  // The OK result ends a page that waits; a page shown without waiting keeps its place,
  // as a result given to a window that nobody waits for changes nothing.
  if (FHTMLPage->isModal())
    FHTMLPage->done(TPzDialog::mrOk);
  else
    FHTMLPage->setResult(TPzDialog::mrOk);
}

void TfrmMain::HidePageWindow() {
  if (FHTMLPage && FHTMLPage->isVisible() && !FInStartupScripts)
    FHTMLPage->hide();
}

void TfrmMain::tbxAboutClick() {
  if (FProject && FProject->About2.Items().Count() > 0 && !FAboutFromMenu) {
    if (!FAboutPlayer)
      FAboutPlayer = std::make_unique<TPzBGVFormPlayer>();
    FAboutPlayer->Owner = this;
    FAboutPlayer->CloseOnInput = true;
    FAboutPlayer->SetClass(&FProject->About2);
    FAboutPlayer->Play();
    return;
  }
  TfrmAbout about(this);
  about.PrepareAsAboutBox();
  if (FProject && FSkinIndex >= 0 && size_t(FSkinIndex) < FProject->Skins.size()) {
    const TBitmap32 skin = DecodeSkinPicture(*FProject->Skins[size_t(FSkinIndex)]);
    about.PlaceAt(x() + (skin.Width() - about.width()) / 2, y() + (skin.Height() - about.height()) / 2);
  }
  const bool paused = PauseForDialog();
  about.exec();
  ResumeAfterDialog(paused);
}

bool TfrmMain::PauseForDialog() {
  if (!FApplication || FApplication->State() != kAppRunning)
    return false;
  FApplication->Pause();
  return true;
}

void TfrmMain::ResumeAfterDialog(bool paused) {
  // A command run from the dialog may have started another game, which runs already.
  if (paused && FApplication && FApplication->State() == kAppPaused)
    FApplication->Resume();
}
