/*
 * Draws a set of start letters in two columns and turns clicks into a current letter. The owner
 * calls Clear, marks characters, then calls SetLetters to build the string that painting and hit
 * testing both index. A click goes through IndexAt to SelectIndex, which repaints before it runs
 * OnChange.
 */
#include "words/ui/StartLetChooser.h"

#include "words/ui/ListWords.h"

#include <QMouseEvent>
#include <QPainter>

TStartLetChooser::TStartLetChooser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StartLetChooser"));
    setCursor(Qt::PointingHandCursor);
}

void TStartLetChooser::Clear()
{
    present_.fill(false);
    letters_.clear();
    current_ = -1;
    update();
}

void TStartLetChooser::SetLetters()
{
    letters_.clear();
    for (int c = 32; c <= 255; ++c)
        if (present_[c])
            letters_ += static_cast<char>(c);
    QFont shown = font();
    shown.setPointSize(letters_.size() < 45 ? 9 : 8);
    setFont(shown);
    current_ = -1;
    update();
}

void TStartLetChooser::SetCharset(int charset)
{
    charset_ = charset;
    update();
}

int TStartLetChooser::lineHeight() const
{
    return std::max(1, fontMetrics().height());
}

int TStartLetChooser::IndexAt(QPoint point) const
{
    int index = point.y() / lineHeight();
    // With 5 letters the left column holds 3, so row 1 on the right is index 1 + 3 = 4. Rows below
    // the left column's end give -1 instead of running on into the right column's letters.
    if (point.x() > width() / 2)
        index += firstColumnCount();
    else if (index >= firstColumnCount())
        return -1;
    return index >= 0 && index < static_cast<int>(letters_.size()) ? index : -1;
}

void TStartLetChooser::SelectIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(letters_.size()))
        return;
    // Set before OnChange runs, because the handler reads Current.
    current_ = index;
    update();
    if (OnChange)
        OnChange();
}

void TStartLetChooser::paintEvent(QPaintEvent *)
{
    if (letters_.empty())
        return;
    QPainter painter(this);
    const int line = lineHeight();
    for (int i = 0; i < static_cast<int>(letters_.size()); ++i) {
        const bool second = i >= firstColumnCount();
        const int row = second ? i - firstColumnCount() : i;
        const QRect cell(second ? width() / 2 : 0, row * line, width() / 2, line);
        painter.setPen(i == current_ ? Qt::red : Qt::black);
        painter.drawText(cell, Qt::AlignCenter, ShownListText(letters_.substr(i, 1), charset_));
    }
}

void TStartLetChooser::mousePressEvent(QMouseEvent *event)
{
    SelectIndex(IndexAt(event->position().toPoint()));
}
