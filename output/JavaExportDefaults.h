#pragma once

#include "output/JavaAppProps.h"

#include <string>

class TGrid;
class TRegistry;

/// The interactive-puzzle dialog's saved choices: the applet settings and the choices of the
/// dialog itself, kept in the registry subkey "JavaExport" of the program's key.
struct TJavaExportDefaults
{
    TJavaAppProps Props;
    /// Upload mode: "Answer submission/checking", 0 "None", 1 "Mark", 2 "Submit".
    int WebSubmit = 0;
    /// Page mode: the template's name and "Version 7 format".
    std::string TemplateName;
    bool V7Applet = false;
};

/// The built-in defaults for a grid: its print square size at the screen's resolution (at most
/// 21 for grids over 17 squares, at least 12), its clue font's size, the default template.
TJavaExportDefaults BuiltInJavaExportDefaults(const TGrid &grid, int screenResolution);

/// Reads the saved choices from the open program key's "JavaExport" subkey; without the subkey,
/// or when a required value cannot be read, the built-in defaults. Values that the reading asks
/// to exist are written when missing. The key is left at the program key.
TJavaExportDefaults LoadJavaExportDefaults(TRegistry &programKey, const TGrid &grid,
                                           int screenResolution);

/// What Save options as default writes besides the settings themselves.
struct TJavaExportSaveMode
{
    bool Upload = false;
    /// "Interacti&ve clues" is enabled, so "Clue Type" is written.
    bool ClueTypeEnabled = true;
};

/// Writes the saved choices to the "JavaExport" subkey, creating it; the key is left at the
/// program key.
void SaveJavaExportDefaults(TRegistry &programKey, const TJavaExportDefaults &defaults,
                            TJavaExportSaveMode mode);
