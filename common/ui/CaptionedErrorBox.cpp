/*
 * Walks a chain of nested exceptions by recursion and shows the boxes on the way back out, the
 * deepest first.
 */
#include "common/ui/CaptionedErrorBox.h"

#include "common/Exceptions.h"

#include <exception>

namespace {

void showNestedErrors(TMessageOwner owner, const std::exception &error)
{
    try {
        std::rethrow_if_nested(error);
    } catch (const ECaptionedError &nested) {
        ShowCaptionedError(owner, nested);
    } catch (const std::exception &nested) {
        // An error without a caption gets no box but may wrap a captioned one, so the descent goes
        // on.
        showNestedErrors(owner, nested);
    } catch (...) {
        // Only the program's own errors carry a text for the user.
    }
}

} // namespace

void ShowCaptionedError(TMessageOwner owner, const ECaptionedError &error)
{
    showNestedErrors(owner, error);
    RunMessageBox(owner, error.what(), error.Caption(), error.Style());
}
