#include "app/ui/StatDi.h"

#include "app/SimilarWords.h"
#include "ui_StatDi.h"
#include "words/ui/ListWords.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Where a line keeps the run of letters its words share.
constexpr int KeyRole = Qt::UserRole;

/// Draws a line with every occurrence of its run of letters in red.
class TSharedRunDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QString key = index.data(KeyRole).toString();
        const bool selected = item.state & QStyle::State_Selected;
        const QColor plain =
            item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setFont(item.font);
        const QFontMetrics metrics(item.font);
        QRect rest = item.rect.adjusted(2, 0, 0, 0);
        const auto draw = [&](const QString &part, const QColor &colour) {
            painter->setPen(colour);
            painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, part);
            rest.setLeft(rest.left() + metrics.horizontalAdvance(part));
        };
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype found = key.isEmpty() ? -1 : text.indexOf(key, at);
            draw(text.mid(at, found < 0 ? -1 : found - at), plain);
            if (found < 0)
                break;
            draw(key, Qt::red);
            at = found + key.size();
        }
        painter->restore();
    }
};

} // namespace

TStatDi::TStatDi(QWidget *parent, const TFont &wordsFont, int charset)
    : QDialog(parent), ui_(std::make_unique<Ui::StatDi>()), charset_(charset)
{
    ui_->setupUi(this);
    ui_->TheSims->setFont(ListWordsFont(wordsFont, charset));
    ui_->TheSims->setItemDelegate(new TSharedRunDelegate(ui_->TheSims));
    connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TStatDi::~TStatDi() = default;

void TStatDi::FindSimilarWords(const std::vector<std::string> &words)
{
    ui_->PageControl1->setCurrentWidget(ui_->SimilarSheet);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<TSimilarGroup> groups = ::FindSimilarWords(words, charset_);
    QApplication::restoreOverrideCursor();
    ui_->TheSims->clear();
    for (const TSimilarGroup &group : groups) {
        auto *item = new QListWidgetItem(ShownListText(group.Text, charset_), ui_->TheSims);
        item->setData(KeyRole, ShownListText(group.Key, charset_));
    }
}
