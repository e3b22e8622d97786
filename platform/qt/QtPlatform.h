#pragma once

/// Installs the Qt forms of the platform layers: the UI dispatcher and the message-box dialog
/// (which worker threads reach through the dispatcher), and puts the settings Qt's own dialogs
/// keep beside the user's settings. Called once at start, after the application object is made
/// and before any worker thread runs.
void InstallQtPlatform();
