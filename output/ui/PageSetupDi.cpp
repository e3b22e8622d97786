/*
 * Lets the user edit four page margins, kept as whole thousandths of a centimetre and shown in
 * centimetres. SetMargins fills the fields, and OK closes the dialog only after CheckValues has
 * read them all into margins_.
 */
#include "output/ui/PageSetupDi.h"

#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace {

// The largest margin, 10 cm; a margin below 0 would print off the paper.
constexpr double largestMargin = 10000;

} // namespace

TPageSetupDi::TPageSetupDi(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Page Setup");
    auto *form = new QFormLayout;
    // These names follow the index order of TPageMargins, which edits_ shares.
    const char *const names[] = {"Top", "Bottom", "Left", "Right"};
    for (size_t i = 0; i < edits_.size(); ++i) {
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QString(names[i]) + "Margin");
        auto *row = new QHBoxLayout;
        row->addWidget(edits_[i]);
        row->addWidget(new QLabel("cm", this));
        form->addRow(QString(names[i]) + " margin", row);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TPageSetupDi::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPageSetupDi::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    SetMargins(margins_);
}

void TPageSetupDi::SetMargins(const TPageMargins &margins)
{
    margins_ = margins;
    const QLocale locale;
    for (size_t i = 0; i < edits_.size(); ++i)
        edits_[i]->setText(locale.toString(margins[i] / 1000.0));
}

void TPageSetupDi::accept()
{
    if (CheckValues())
        QDialog::accept();
}

// The numbers gather in read, so one bad field leaves margins_ unchanged.
bool TPageSetupDi::CheckValues()
{
    const QLocale locale;
    TPageMargins read{};
    for (size_t i = 0; i < edits_.size(); ++i) {
        bool number = false;
        // Rounding matters because the cast below cuts off fractions, and a product just under
        // 2540 would become 2539.
        const double value =
            std::round(locale.toDouble(edits_[i]->text().trimmed(), &number) * 1000);
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!number || !(value >= 0 && value <= largestMargin)) {
            RunMessageBox(this, "Margin values must be numbers less than 10cm", "Number error",
                          MB_OK | MB_ICONERROR);
            edits_[i]->setFocus();
            return false;
        }
        read[i] = static_cast<int>(value);
    }
    margins_ = read;
    return true;
}
