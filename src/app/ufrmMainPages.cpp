// The main window's pages: the HTML page window and the About box.
#include "uScriptAction.h"
#include "ufrmMain.h"

void TfrmMain::ShowHTMLPage(const TScriptParameter &) { NotAvailableYet("Showing a page"); }
void TfrmMain::tbxAboutClick() { NotAvailableYet("The About box"); }
void TfrmMain::ClosePageAfterCommand() {}
