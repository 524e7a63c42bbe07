#pragma once

class TPzQtDialogs;

/// Installs the Qt host services the game needs on a desktop: main-thread hand-over,
/// dialogs, shell, clipboard and paint boxes. Call on the main thread once the
/// application object exists; the services live until the process ends.
void InstallQtHostServices();

/// The installed Qt dialogs (valid after InstallQtHostServices).
TPzQtDialogs &QtDialogs();
