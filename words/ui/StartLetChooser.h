#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>

/// The strip beside the word-list manager's words: the characters the shown list's words begin
/// with, in two columns; clicking one makes it the current letter (drawn in red) and runs
/// OnChange.
class TStartLetChooser : public QWidget
{
    Q_OBJECT

public:
    explicit TStartLetChooser(QWidget *parent);

    /// Marks a character (32 to 255) as one the list's words begin with.
    void MarkLetter(unsigned char c) { present_[c] = true; }
    /// Clears the letters and the current letter.
    void Clear();
    /// Takes the marked characters as the letters, in increasing order; none is current.
    void SetLetters();
    /// The letters, each a byte of the list's character set.
    const std::string &Letters() const { return letters_; }
    /// The current letter's index in Letters, or -1.
    int Current() const { return current_; }
    /// Makes the letter at the index current and runs OnChange; an invalid index does nothing.
    void SelectIndex(int index);
    /// The character set the letters are shown in.
    void SetCharset(int charset);
    /// The index of the letter drawn at a point of the strip, or -1.
    int IndexAt(QPoint point) const;

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int firstColumnCount() const { return (static_cast<int>(letters_.size()) + 1) / 2; }
    int lineHeight() const;

    std::string letters_;
    std::array<bool, 256> present_{};
    int current_ = -1;
    int charset_ = 0;
};
