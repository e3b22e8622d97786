#pragma once

#include "common/ui/MyRichEdit.h"
#include "model/GridTypes.h"

#include <QLabel>
#include <string>

class TClue;

/// One clue of the review page: a borderless rich edit that takes no line breaks from the
/// Return key and knows its entry. It tells its page when it gains and loses the focus, when its
/// text wants another height, and when the user asks for the clue editor (double click).
class TReviewEdit : public TMyRichEdit
{
    Q_OBJECT

public:
    TReviewEdit(QWidget *parent, TPoint square, TWordDirection direction);

    TPoint Square() const { return square_; }
    TWordDirection Direction() const { return direction_; }
    /// The later member of a linked group whose reference text this edit holds; null for an
    /// edit of a clue's own text.
    TClue *LinkClue = nullptr;
    /// The height the text needs at the edit's width.
    int WantedHeight() const;

signals:
    void entered(TReviewEdit *edit);
    void left(TReviewEdit *edit);
    void heightWanted(TReviewEdit *edit);
    void editorWanted(TReviewEdit *edit);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TPoint square_;
    TWordDirection direction_;
};

/// The number of an entry. When it carries an address (a clue's citation that is a web address
/// or a path), it is underlined and a click opens the address.
class TNumLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    void SetAddress(const std::string &address);
    const std::string &Address() const { return address_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::string address_;
};

/// The answer of an entry, beside its clue edit; a double click asks for the clue editor.
class TSolLabel : public QLabel
{
    Q_OBJECT

public:
    TSolLabel(QWidget *parent, TReviewEdit &edit);
    TReviewEdit &Edit() const { return edit_; }

signals:
    void editorWanted(TReviewEdit *edit);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TReviewEdit &edit_;
};
