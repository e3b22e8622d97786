/*
 * Turns the focus, mouse and layout events of the review page's controls into signals that carry
 * the edit concerned, leaving the saving, resizing and opening of clues to whoever is connected.
 * The base class handles each event first and the signal follows, so a slot finds the control
 * already in its new state. The number label is the exception: it sends no signal and opens its
 * address itself.
 */
#include "app/ui/ReviewEdit.h"

#include "common/OSProcs.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <cmath>

TReviewEdit::TReviewEdit(QWidget *parent, TPoint square, TWordDirection direction)
    : TMyRichEdit(parent), square_(square), direction_(direction)
{
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    // The signal carries only the edit, not the new size, so the receiver asks WantedHeight for
    // the current figure.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { emit heightWanted(this); });
}

int TReviewEdit::WantedHeight() const
{
    // Rounded up: a document 17.2 pixels high gets 18, so its last line is not cut off.
    return static_cast<int>(std::ceil(document()->size().height()));
}

void TReviewEdit::focusInEvent(QFocusEvent *event)
{
    TMyRichEdit::focusInEvent(event);
    emit entered(this);
}

// Only a move of the focus to another control leaves the clue: a menu, a message box or
// another window taking the focus does not.
void TReviewEdit::focusOutEvent(QFocusEvent *event)
{
    TMyRichEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit left(this);
}

void TReviewEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    TMyRichEdit::mouseDoubleClickEvent(event);
    emit editorWanted(this);
}

void TNumLabel::SetAddress(const std::string &address)
{
    address_ = address;
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
}

void TNumLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (!address_.empty() && event->button() == Qt::LeftButton)
        OpenUrl(address_);
}

TSolLabel::TSolLabel(QWidget *parent, TReviewEdit &edit) : QLabel(parent), edit_(edit)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TSolLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit editorWanted(&edit_);
}
