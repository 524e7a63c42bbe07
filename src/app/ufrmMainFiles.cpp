// The main window's file commands: saved games, the picture, puzzle executables, skins
// and the high-score table.
#include "ufrmMain.h"

void TfrmMain::tbxOpenFromProjectClick() { NotAvailableYet("Opening a saved game"); }
void TfrmMain::tbxSaveClick() { NotAvailableYet("Saving the game"); }
void TfrmMain::SelectSkin() { NotAvailableYet("Choosing a skin"); }
void TfrmMain::ShowHighScores() { NotAvailableYet("The high-score table"); }
void TfrmMain::SavePicture() { NotAvailableYet("Saving the picture"); }
void TfrmMain::CreateExecutable() { NotAvailableYet("Writing a puzzle executable"); }
