#pragma once

#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/EditDi.h"
#include "common/OSProcs.h"
#include "common/ui/MyRichEdit.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/Square.h"

#include <QTextCursor>

/// Records the addresses the program opens instead of opening them, for as long as it lives.
struct RecordedUrls
{
    RecordedUrls()
        : previous(
              SetUrlOpener([this](const std::string &address) { Addresses.push_back(address); }))
    {
    }
    ~RecordedUrls() { SetUrlOpener(previous); }
    RecordedUrls(const RecordedUrls &) = delete;
    RecordedUrls &operator=(const RecordedUrls &) = delete;

    std::vector<std::string> Addresses;
    UrlOpener previous;
};

/// A puzzle of three by three letters (CAT, ORE, WED across) and the program's clue editor.
class ClueEditorTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        window_ = main_->NewPuzzleFromTemplate("Default", 3, 3);
        ASSERT_NE(window_, nullptr);
        const char *rows[] = {"CAT", "ORE", "WED"};
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x)
                grid().SetLetter(rows[y - 1][x - 1], *grid().SquareAt(x, y));
        grid().Renumber();
    }

    TGrid &grid() { return window_->Grid(); }
    TEditDi &editor() { return main_->ClueEditor(); }
    TMyRichEdit &clueField() { return *editor().findChild<TMyRichEdit *>("ClueText"); }

    void openAt(int x, int y, TWordDirection d)
    {
        grid().Cursor = {x, y};
        grid().Direction = d;
        editor().LoadClueForCursor(grid());
    }

    // Types at the end of the clue field, as the user does.
    void type(const std::string &text)
    {
        QTextCursor cursor = clueField().textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromStdString(text));
        clueField().setTextCursor(cursor);
    }

    std::string clueAt(int x, int y, TWordDirection d)
    {
        const TClue *clue = grid().SquareAt(x, y)->Clue(d);
        return clue ? clue->Text : "(none)";
    }

    std::string entry()
    {
        const TPoint p = editor().EntryPosition();
        return std::to_string(p.X) + "," + std::to_string(p.Y) +
               (editor().EntryDirection() == wdAcross ? "A" : "D");
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};
