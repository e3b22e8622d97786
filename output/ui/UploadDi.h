#pragma once

#include <QDialog>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class UploadDi;
}

/// The result of a web page export: the files written, a button that shows the page in the
/// browser, and the files dragged out of the list as a whole to be copied elsewhere.
class TUploadDi : public QDialog
{
    Q_OBJECT

public:
    TUploadDi(QWidget *parent, const std::string &pageFile, bool applet,
              const std::vector<std::string> &files);
    ~TUploadDi() override;

    /// The local addresses of the listed files, as a drag from the list offers them.
    QList<QUrl> FileUrls() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewPage();
    void startDrag();

    std::unique_ptr<Ui::UploadDi> ui_;
    std::string pageFile_;
    bool applet_;
    QPoint pressedAt_;
    bool pressed_ = false;
};
