#pragma once

#include <string>

class QGroupBox;
class QWidget;

/// Enables or disables every control placed directly inside the group box.
void EnableGroupControls(QGroupBox &groupBox, bool enabled);

/// The open-file dialog for one kind of file: the filter of the description and "*" + the
/// extension (given with its dot, also the default extension), starting in the initial folder;
/// only an existing file can be chosen. True when the user chose one, which then fills fileName;
/// otherwise fileName is left alone.
bool ChooseFileToOpen(QWidget *owner, const std::string &title, const std::string &description,
                      const std::string &extension, std::string &fileName,
                      const std::string &initialFolder);

/// The save-file dialog for one kind of file: the filter of the description and "*" + the
/// extension (given with its dot), starting at the initial name; a name typed without an
/// extension gets the extension, and replacing a file is confirmed first. True when the user
/// chose a name, which then fills fileName; otherwise fileName is left alone.
bool ChooseFileToSave(QWidget *owner, const std::string &title, const std::string &description,
                      const std::string &extension, std::string &fileName,
                      const std::string &initialName);
