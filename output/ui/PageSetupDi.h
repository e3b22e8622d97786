#pragma once

#include <QDialog>
#include <array>

class QLineEdit;

/// Page margins in hundredths of a millimetre, in the order top, bottom, left, right.
using TPageMargins = std::array<int, 4>;

/// Page Setup: the four page margins, edited in centimetres.
class TPageSetupDi : public QDialog
{
    Q_OBJECT

public:
    explicit TPageSetupDi(QWidget *parent = nullptr);

    /// Shows these margins in the edits.
    void SetMargins(const TPageMargins &margins);
    /// The margins of the last OK.
    const TPageMargins &Margins() const { return margins_; }

    void accept() override;

private:
    /// Reads the edits; on a bad value says so, focuses its edit and keeps nothing.
    bool CheckValues();

    std::array<QLineEdit *, 4> edits_{};
    TPageMargins margins_{2500, 2300, 2400, 2300};
};
