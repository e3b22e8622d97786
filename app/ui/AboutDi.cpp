/*
 * Fills a frameless box with its texts, a picture drawn in code and a clickable web address, all
 * at construction, then centres it on the primary screen. With no title bar to close it by, the
 * two event handlers do that: both accept the event and call reject(), so the dialog's result is
 * Rejected either way.
 */
#include "app/ui/AboutDi.h"

#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "ui_AboutDi.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

// The product picture: a small crossword grid.
QPixmap productPicture()
{
    constexpr int cells = 5;
    constexpr int cell = 18;
    // The extra pixel holds the last outline: drawRect with a one-pixel pen reaches one pixel past
    // a square's width and height, so the fifth square, starting at 72, draws its far edge at 90,
    // the 91st pixel.
    QPixmap picture(cells * cell + 1, cells * cell + 1);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    constexpr bool blocks[cells][cells] = {
        {0, 0, 0, 1, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}, {1, 0, 0, 0, 0}};
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column) {
            const QRect square(column * cell, row * cell, cell, cell);
            painter.fillRect(square, blocks[row][column] ? Qt::black : Qt::white);
            painter.drawRect(square);
        }
    return picture;
}

} // namespace

TAboutDi::TAboutDi(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), ui_(std::make_unique<Ui::AboutDi>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    ui_->Image1->setPixmap(productPicture());
    ui_->ProductName->setText(QString::fromStdString(ProductName()));
    ui_->ProductName2->setText(QStringLiteral("Crossword construction"));
    ui_->Version->setText(QStringLiteral("Version %1").arg(QStringLiteral("8.0")));
    ui_->Copyright->setText(
        QStringLiteral("This program is free to use and comes with no warranty of any kind."));
    ui_->WebLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(ProductWebAddress()));
    connect(ui_->WebLink, &QLabel::linkActivated, this,
            [](const QString &address) { OpenUrl(address.toStdString()); });
    // This comes after setFixedSize, since rect() must already have its final size. Without a
    // primary screen the box is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TAboutDi::~TAboutDi() = default;

void TAboutDi::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    reject();
}

void TAboutDi::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    reject();
}
