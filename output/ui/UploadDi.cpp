/*
 * Lists the files of an exported web page, opens the page, and lets the list be dragged elsewhere
 * as file copies. The event filter watches the list's mouse: a press is remembered, and moving far
 * enough from it calls startDrag, which offers FileUrls for the whole list, whichever items were
 * selected. The names in the list are resolved against the folder of pageFile_.
 */
#include "output/ui/UploadDi.h"

#include "common/OSProcs.h"
#include "common/ui/Help.h"
#include "common/ui/HintDlg.h"
#include "output/WebExporter.h"
#include "ui_UploadDi.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <filesystem>

TUploadDi::TUploadDi(QWidget *parent, const std::string &pageFile, bool applet,
                     const std::vector<std::string> &files)
    : QDialog(parent), ui_(std::make_unique<Ui::UploadDi>()), pageFile_(pageFile), applet_(applet)
{
    ui_->setupUi(this);
    AddHelpButton(*this, 5016, *ui_->OKBtn);
    for (const std::string &file : files)
        ui_->FileList->addItem(QString::fromStdString(file));
    ui_->HintLabel->setText(applet ? "See the help file for how to upload the Java applet"
                                   : "You can drag and drop the files to copy them.");
    // Mouse events of a list widget arrive at its viewport, not at the list itself.
    ui_->FileList->viewport()->installEventFilter(this);
    connect(ui_->ViewBtn, &QPushButton::clicked, this, &TUploadDi::viewPage);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TUploadDi::~TUploadDi() = default;

QList<QUrl> TUploadDi::FileUrls() const
{
    const std::filesystem::path folder = std::filesystem::path(pageFile_).parent_path();
    QList<QUrl> urls;
    // The "/" joins each name to the page's folder: "a.js" beside "/web/a.html" becomes
    // "/web/a.js". A name that is already absolute replaces the folder.
    for (int i = 0; i < ui_->FileList->count(); ++i)
        urls << QUrl::fromLocalFile(QString::fromStdString(
            (folder / ui_->FileList->item(i)->text().toStdString()).string()));
    return urls;
}

void TUploadDi::viewPage()
{
    if (applet_)
        ShowHintOnce(windowTitle().toStdString(),
                     "On some systems this function may not work or you may need to manually "
                     "enable the Java applet.\r\rHowever it should work immediately if you upload "
                     "the files to your web site and then view the puzzle there.\r\rYou can also "
                     "use the \"Publish to the Web\" feature (File menu) to upload directly to the "
                     "crossword hosting web site.",
                     whViewAppletPage, 0, 0);
    OpenOwnFile(pageFile_);
    ui_->OKBtn->setFocus();
}

bool TUploadDi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->FileList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressedAt_ = static_cast<QMouseEvent *>(event)->position().toPoint();
            pressed_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            pressed_ = false;
        } else if (event->type() == QEvent::MouseMove && pressed_) {
            const QPoint moved =
                static_cast<QMouseEvent *>(event)->position().toPoint() - pressedAt_;
            // Ten pixels along either axis make a drag: from (50, 50) a move to (57, 58) is still
            // a click, one to (60, 50) starts it.
            if (std::abs(moved.x()) >= 10 || std::abs(moved.y()) >= 10) {
                // Cleared before the drag, as exec blocks until the drop and the list may not see
                // the button's release. Returning true keeps the list from handling the move too.
                pressed_ = false;
                startDrag();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TUploadDi::startDrag()
{
    ui_->FileList->selectAll();
    auto *data = new QMimeData;
    data->setUrls(FileUrls());
    QDrag *drag = new QDrag(this);
    // The drag object takes over the ownership of data here.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}
