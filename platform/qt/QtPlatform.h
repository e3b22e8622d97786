#pragma once

/// Installs the Qt forms of the platform layers: the UI dispatcher and the message-box dialog
/// (which worker threads reach through the dispatcher). Called once at start, after the
/// application object is made and before any worker thread runs.
void InstallQtPlatform();
