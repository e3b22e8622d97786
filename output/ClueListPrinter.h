#pragma once

#include "common/RichText.h"
#include "model/GridTypes.h"

#include <QFont>
#include <memory>
#include <string>
#include <vector>

class QTextDocument;
class TPrintout;
class TSquare;

/// Ends a print job the user cancelled; the job catches it and ends quietly.
class EPrintAbort
{
};

/// Prints the clue lists (Across and Down side by side, or one list with an answer column, or
/// one list in the clue order) or the fill-in word lists from the printout's current position,
/// over as many columns and pages as they need. An entry that does not fit goes whole to the next
/// column or page; one taller than an empty column is printed there clipped at the page foot, so
/// every page places at least one entry.
class TClueListPrinter
{
public:
    TClueListPrinter(TPrintout &printout, bool withAnswers, bool fillIn);
    ~TClueListPrinter();
    void Run();

    /// One line of a list: a label, the text (with its formats) and, with answers, the answer.
    struct Entry
    {
        std::string Label;
        TRichDocument Text;
        std::u16string Answer;
        /// A stand-in for a missing clue: with answers only the answer is printed.
        bool Placeholder = false;
    };

private:
    struct Column
    {
        double Left = 0;
        double Top = 0;
        double Y = 0;
    };

    void setUp();
    void printDirections();
    void printOrdered();
    void printFillIn();
    std::vector<Entry> entriesOf(TWordDirection d) const;
    Entry entryFor(const TSquare &square, TWordDirection d, const std::string &label) const;
    /// Places an entry in the column; false when it does not fit there.
    bool place(Column &column, const Entry &entry);
    /// Places a heading; false when fewer than five lines are left below it.
    bool heading(Column &column, const std::string &text, double centre);
    std::unique_ptr<QTextDocument> layout(const TRichDocument &text, double width,
                                          double firstIndent) const;
    Column freshColumn(double left);
    void nextPage();
    void checkAbort() const;

    TPrintout &printout_;
    bool withAnswers_;
    bool fillIn_;
    QFont font_;
    QFont labelFont_;
    double left_ = 0, width_ = 0, bottom_ = 0, lineHeight_ = 0, spacing_ = 0;
    double clueWidth_ = 0, rightColumn_ = 0, answerLeft_ = 0, answerWidth_ = 0;
    double sampleWidth_ = 0, indent_ = 0;
    std::string period_;
    /// What one page can show of a paragraph; the rest is never laid out.
    size_t pageCharacters_ = 0;
};
