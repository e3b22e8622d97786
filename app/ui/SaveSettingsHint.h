#pragma once

class QWidget;

/// "Save settings..?" of the grid and clue properties: tells that settings are kept for later
/// puzzles in templates.
void ShowSaveSettingsHint(QWidget *owner);
