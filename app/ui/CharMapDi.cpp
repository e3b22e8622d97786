/*
 * Shows a panel of character buttons in a tool window and reports the code of the one clicked. The
 * constructor makes the buttons without text, and SetFont labels them, so it must run before the
 * panel is of use. Both rely on the buttons being stored in code order: a code less FirstCode is
 * the button's index, and the event filter moves the focus by adding to that index.
 */
#include "app/ui/CharMapDi.h"

#include "common/Charsets.h"
#include "platform/Graphics.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_CharMapDi.h"

#include <QKeyEvent>
#include <QToolButton>

TCharMapDi::TCharMapDi(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::CharMapDi>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::Tool);
    const int side = ui_->CloseBtn->sizeHint().height();
    for (int code = FirstCode; code <= LastCode; ++code) {
        auto *button = new QToolButton(ui_->Panel);
        button->setObjectName(QStringLiteral("Char%1").arg(code));
        button->setFixedSize(side, side);
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
        // OnPick is looked up at the click, so it may be set or replaced after construction.
        connect(button, &QToolButton::clicked, this, [this, code] {
            if (OnPick)
                OnPick(code);
        });
        // Code 150 has index 22, which is row 1, column 6.
        const int index = code - FirstCode;
        ui_->PanelLayout->addWidget(button, index / RowLength, index % RowLength);
        buttons_.push_back(button);
    }
    connect(ui_->CloseBtn, &QPushButton::clicked, this, &QDialog::close);
}

TCharMapDi::~TCharMapDi() = default;

void TCharMapDi::SetFont(const TFont &font)
{
    TFont sized = font;
    sized.SetSize(10);
    ui_->Panel->setFont(QFontOf(sized));
    // The same code can stand for different characters in different character sets, so the labels
    // are made anew for each font.
    for (int code = FirstCode; code <= LastCode; ++code) {
        const std::u16string character =
            AnsiToWide(std::string(1, static_cast<char>(code)), font.Charset);
        buttons_[static_cast<size_t>(code - FirstCode)]->setText(
            QStringLiteral(" ") + QString::fromStdU16String(character) + QStringLiteral(" "));
    }
}

// The arrows move between the buttons: left and right by one code, up and down by a row.
bool TCharMapDi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto found = std::find(buttons_.begin(), buttons_.end(), watched);
        const int key = static_cast<const QKeyEvent &>(*event).key();
        const int step = key == Qt::Key_Left    ? -1
                         : key == Qt::Key_Right ? 1
                         : key == Qt::Key_Up    ? -RowLength
                         : key == Qt::Key_Down  ? RowLength
                                                : 0;
        // Left from index 16 goes to 15, the end of the row above. A step past either end keeps
        // the focus but still consumes the key, so the button's own arrow handling does not move
        // it.
        if (found != buttons_.end() && step != 0) {
            const auto index = static_cast<int>(found - buttons_.begin()) + step;
            if (index >= 0 && index < static_cast<int>(buttons_.size()))
                buttons_[static_cast<size_t>(index)]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
