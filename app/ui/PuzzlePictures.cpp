// The puzzle window's commands that place a new picture over a block of squares, from the
// clipboard or from a file, and what the grid asks of the window for them.
#include "app/ui/CWWin.h"
#include "app/ui/PasteDi.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cctype>

namespace {

bool isIconFile(const std::string &fileName)
{
    std::string upper = fileName;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const size_t icon = upper.find("ICO");
    return icon != std::string::npos && icon + 4 >= upper.size();
}

} // namespace

bool TCWWin::CanInsertPicture() const
{
    return grid_ && FillStateValue == 0 && !grid_->Locked;
}

void TCWWin::Pasteimage1Click()
{
    if (!CanInsertPicture() || grid_->RefuseInViewMode())
        return;
    try {
        grid_->InsertPicture({});
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Paste image", MB_OK | MB_ICONERROR);
    }
}

void TCWWin::Insertimagefromfile1Click(const std::string &fileName)
{
    if (fileName.empty() || !CanInsertPicture() || grid_->RefuseInViewMode())
        return;
    if (isIconFile(fileName)) {
        RunMessageBox(this, "Cannot insert icon files", "Insert image", MB_OK | MB_ICONERROR);
        return;
    }
    try {
        grid_->InsertPicture(fileName);
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Insert image", MB_OK | MB_ICONERROR);
    }
}

bool TCWWin::AskNewPicturePlacement(TPicturePlacement &placement)
{
    return ::AskNewPicturePlacement(*this, placement, grid_->Width(), grid_->Height());
}

// The clipboard's picture as a 24-bit BMP file, the form pictures are kept in.
TPicture TCWWin::ClipboardPicture()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return {};
    return {gkBitmap, bytes.toStdString()};
}
