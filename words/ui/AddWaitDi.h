#pragma once

#include "words/WordListProgress.h"

#include <QDialog>
#include <memory>

namespace Ui {
class AddWaitDi;
}

/// "Changing Word List": the counts of a rebuild as it runs, with Cancel; at the end, unless it
/// closes quietly, the totals until the user presses OK. Its owner takes no input meanwhile.
/// A rebuild that asks for the hourglass alone gets only the hourglass.
class TAddWaitDi : public QDialog, public TWordListProgress
{
    Q_OBJECT

public:
    TAddWaitDi(QWidget *owner, TWordList &list, const TProgressSetup &setup);
    ~TAddWaitDi() override;

    void ShowLetterCount(int letters) override;
    void ShowAdded(int count) override;
    void ShowRemoved(int count) override;
    void ShowChanged(int count) override;
    void ClearCaption() override;
    void ProcessMessages() override;
    void Finish() override;

    /// Gives every rebuild of a list a dialog of this kind owned by the window owner() names.
    static TProgressFactory Factory(std::function<QWidget *()> owner);

private:
    std::unique_ptr<Ui::AddWaitDi> ui_;
    TProgressSetup setup_;
};
