/*
 * Puts the clue databases' two yes-or-no questions to the user in message boxes, without naming
 * the file concerned.
 */
#include "clues/ui/ClueDatabaseBoxes.h"

#include "platform/MessageBox.h"

namespace {

const std::string Caption = "Clue Database";

} // namespace

bool TClueDatabaseBoxes::AllowConversion(const std::string &)
{
    // Just IDYES counts as consent; with any other result the existing file is not to be replaced.
    return RunMessageBox(nullptr,
                         "The file is not in the required comma separated format.\r\rAttempt to "
                         "convert it to the correct format, replacing the existing file?",
                         Caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool TClueDatabaseBoxes::AllowDeleteOldDatabase(const std::string &)
{
    // As above, anything but IDYES keeps the old file.
    return RunMessageBox(nullptr,
                         "The old database has been converted into a new file in the new format. "
                         "Delete the old file?",
                         Caption, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}
