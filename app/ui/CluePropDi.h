#pragma once

#include "app/ClueFormat.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLineEdit;
class TGrid;
class TMain;

namespace Ui {
class CluePropDi;
}

/// "Clue properties": how the puzzle's clue lists are laid out (numbers, spacings, headings,
/// order, solution lengths), the letters and texts of clue references, the puzzle's alphabet,
/// and the printout's clue columns.
class TCluePropDi : public QDialog
{
    Q_OBJECT

public:
    /// The dialog for the grid, whose fonts its text fields take.
    TCluePropDi(QWidget *parent, TGrid &grid);
    ~TCluePropDi() override;

    void Load(const TClueFormatChoice &choice);
    /// The values as the dialog holds them; the spacings as last read by CheckValues.
    TClueFormatChoice Choice() const;

    /// "&Hide numbers" leaves nothing to say about how numbers look.
    void HideNumClick();
    /// OK: true when every value can be taken; otherwise the user is told why, on the page and
    /// at the field concerned.
    bool CheckValues();

    void accept() override;

private:
    std::optional<int32_t> readSpacing(QLineEdit &edit) const;
    void chooseFont();
    void applyFonts();
    std::string gridText(const QLineEdit &edit, bool clueFont) const;
    void setGridText(QLineEdit &edit, const std::string &text, bool clueFont);
    bool alphabetInLetterFont() const;

    std::unique_ptr<Ui::CluePropDi> ui_;
    TGrid &grid_;
    int32_t numberGap_ = 0;
    int32_t clueGap_ = 0;
};

/// Clue > Clue properties: the dialog for the grid; on OK the grid and the printout layout take
/// its values (and the settings, when asked). A font chosen in it stays, even on Cancel.
void EditClueFormat(TMain &main, TGrid &grid);
