// The words of the grid fill on show: the "Words used in fill" list with its refills, and the
// similar-words check. Both read the fill while its thread waits for the user.

#include "app/ui/CWWin.h"
#include "app/ui/FillWdsDi.h"
#include "app/ui/Main.h"
#include "app/ui/StatDi.h"
#include "fill/AutoFill.h"
#include "model/Grid.h"

void TCWWin::ShowFillWordsUsed()
{
    const auto *filler = dynamic_cast<const TAutoFill *>(filler_.get());
    if (!filler || FillStateValue != 2)
        return;
    TFillWdsDi dialog(this, main_, grid_->GetLetterFont().Charset);
    dialog.SetWords(filler->ListWordsUsed(false), !filler->Pangram);
    dialog.SetCanRefill(main_.CanGoToNextFill());
    dialog.exec();
    // The fill may have ended while the dialog was open.
    auto *current = dynamic_cast<TAutoFill *>(filler_.get());
    const TWordUsed *chosen = dialog.Chosen();
    if (!current || !chosen)
        return;
    switch (dialog.Choice()) {
    case TFillWdsDi::TChoice::RefillFrom:
        current->RefillFrom(chosen->SlotIndex);
        break;
    case TFillWdsDi::TChoice::RefillWithout:
        current->IgnoreWord(chosen->Word, chosen->SlotIndex);
        break;
    case TFillWdsDi::TChoice::Close:
        break;
    }
}

void TCWWin::ShowSimilarWords()
{
    if (!filler_ || FillStateValue != 2)
        return;
    TStatDi dialog(this, main_, grid_->GetLetterFont().Charset);
    dialog.HideGridPages();
    dialog.FindSimilarWords(filler_->ListFillWords());
    dialog.exec();
}
