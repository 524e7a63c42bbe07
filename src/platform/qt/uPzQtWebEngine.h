#pragma once

// Start-up settings the embedded browser needs; call before the QApplication exists.

/// Adds --no-sandbox to QTWEBENGINE_CHROMIUM_FLAGS when the effective user is root (the
/// browser's sandbox refuses to run as root) and --disable-gpu when the machine has no
/// render node; shares OpenGL contexts between windows as the browser widgets need.
void PrepareWebEngine();
