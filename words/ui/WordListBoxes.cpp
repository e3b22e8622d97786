/*
 * Asks in an OK/Cancel box whether a read-only file may be made writable, and returns true only
 * for OK.
 */
#include "words/ui/WordListBoxes.h"

#include "platform/MessageBox.h"

bool TWordListBoxes::AllowMakeWritable(const std::string &)
{
    return RunMessageBox(nullptr, "File is read only. Modify attribute so you can modify it?",
                         "Word Lists", MB_OKCANCEL) == IDOK;
}
