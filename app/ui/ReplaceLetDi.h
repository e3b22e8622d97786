#pragma once

#include "app/ReplaceLetters.h"
#include "platform/Graphics.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ReplaceLetDi;
}

/// "Replace Letters": which letters to replace by which, in the grid and in the answers. OK is
/// enabled only for a replacement that can be made.
class TReplaceLetDi : public QDialog
{
    Q_OBJECT

public:
    /// The two texts are typed in the grid's letter font and read in its character set.
    TReplaceLetDi(QWidget *parent, const TFont &letterFont);
    ~TReplaceLetDi() override;

    /// What the user asked for.
    TLetterReplacement Replacement() const;

private:
    void updateOk();

    std::unique_ptr<Ui::ReplaceLetDi> ui_;
    int charset_;
};
