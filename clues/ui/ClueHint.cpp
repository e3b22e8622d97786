#include "clues/ui/ClueHint.h"

#include "clues/ClueList.h"
#include "clues/ui/AnsiText.h"
#include "clues/ui/ClueItemDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

TClueHint::TClueHint(QListWidget &list, const TClueList &clues) : TClueHint(list, nullptr, clues)
{
}

TClueHint::TClueHint(QComboBox &combo, const TClueList &clues)
    : TClueHint(*combo.view(), &combo, clues)
{
}

TClueHint::TClueHint(QAbstractItemView &list, QComboBox *combo, const TClueList &clues)
    : list_(list), combo_(combo), clues_(clues)
{
    connect(list.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TClueHint::showForCurrent);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) {
                    enabled_ = false;
                    hide();
                }
            });
    list.installEventFilter(this);
}

TClueHint::~TClueHint()
{
    list_.removeEventFilter(this);
}

QString TClueHint::ShownText() const
{
    return window_ && window_->isVisible() ? window_->text() : QString();
}

bool TClueHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &list_) {
        if (event->type() == QEvent::FocusIn) {
            enabled_ = true;
            showForCurrent();
        } else if (combo_ && event->type() == QEvent::Show) {
            // A combo box's list is entered each time it drops down. Its window reaches the
            // screen after this event: the hint comes once it is there, or the list covers it.
            enabled_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (list_.isVisible())
                        showForCurrent();
                },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
            enabled_ = false;
            hide();
        }
    }
    return QObject::eventFilter(watched, event);
}

// The list cuts a clue off when it is wider than the list less a scroll bar, or, for a dated
// record, wider than the room left of the date column.
bool TClueHint::clueCut(const QString &clue, bool dated) const
{
    const QFontMetrics metrics(list_.font());
    const int width = list_.viewport()->width();
    const int clueWidth = metrics.horizontalAdvance(clue);
    const int base = width - list_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return clueWidth > base || (dated && clueWidth > ClueDateColumn(metrics, width));
}

void TClueHint::showForCurrent()
{
    const int row = list_.currentIndex().row();
    if (!enabled_ || row < 0 || row >= clues_.Count()) {
        hide();
        return;
    }
    const TClueData &record = *clues_.Records[row];
    const std::string hint = ClueHintText(
        record, clues_.Word, clueCut(QStringOfAnsi(record.Clue), !record.GetShortDate().empty()));
    if (hint.empty()) {
        hide();
        return;
    }
    if (!window_) {
        window_ = std::make_unique<QLabel>(nullptr, Qt::ToolTip);
        window_->setObjectName("ClueHint");
        window_->setTextFormat(Qt::PlainText);
        window_->setPalette(QToolTip::palette());
        window_->setMargin(4);
        // A long clue is told whole in lines, never wider than the screen.
        window_->setWordWrap(true);
    }
    window_->setFont(list_.font());
    window_->setText(QStringOfAnsi(hint).replace("\r\n", "\n"));
    window_->adjustSize();
    if (!placeBelow(row)) {
        hide();
        return;
    }
    window_->show();
    // Over the list, whose window may have come to the screen after the hint's.
    window_->raise();
}

// Below the item, moved in from the list's left edge by half its width less a scroll bar, and
// back within the screen where it would pass its right edge. Where
// it would pass the list's bottom, a list box's hint moves up to end there; a combo box's is
// left out when it would start more than 5 pixels past the dropped-down list and the combo box
// together.
bool TClueHint::placeBelow(int row)
{
    const QFontMetrics metrics(list_.font());
    const int base =
        list_.viewport()->width() - list_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect item = list_.visualRect(list_.model()->index(row, 0));
    QPoint at = list_.viewport()->mapToGlobal(QPoint(base / 2, item.top() + metrics.height() + 8));
    const int top = list_.mapToGlobal(QPoint(0, 0)).y();
    const int bottom = top + list_.height();
    if (combo_) {
        if (at.y() < top || at.y() > bottom + combo_->height() + 5)
            return false;
    } else if (at.y() + window_->height() > bottom) {
        at.setY(bottom - window_->height());
    }
    const QRect screen = list_.screen()->availableGeometry();
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - window_->width())));
    window_->move(at);
    return true;
}

void TClueHint::hide()
{
    if (window_)
        window_->hide();
}
