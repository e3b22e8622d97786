#pragma once

#include "model/Square.h"

/// Properties of a square that the "Square properties" dialog shows, as bits of a set: those
/// that differ between the selected squares show no value.
enum TSquareProperty : unsigned
{
    spType = 1,
    spTextColour = 2, // the block colour of a block, else the letter colour
    spBackground = 4,
    spItalic = 8,
    spBold = 16,
    spHintLetter = 32,
    spNoClueAcross = 64,
    spNoClueDown = 128,
    spBlankInPuzzle = 256,
    spFormatInSolution = 512,
};
using TSquareProperties = unsigned;

/// The preview square of the "Square properties" dialog: a square of the grid made for the
/// dialog at column 1, row 1, which records with one flag per property what the user changed.
/// Only changed properties go to the selected squares.
class TPropSquare : public TSquare
{
public:
    bool ChangedType = false;
    bool ChangedHint = false;
    bool ChangedBold = false;
    bool ChangedItalic = false;
    bool ChangedCircle = false;
    bool ChangedTopRight = false;
    bool ChangedSolFormat = false;
    bool ChangedPuzFormat = false;
    bool ChangedBlankPuz = false;
    bool ChangedNoClue = false;
    bool ChangedFixedNumber = false;
    bool ChangedDisplayText = false;
    bool ChangedLetter = false;
    bool ChangedNumberText = false;
    bool ChangedPicture = false;
    bool ChangedRebus = false;
    /// The dialog's text-colour and background lists show a colour; only a list that shows one
    /// gives its colour to the squares.
    bool TextColourShown = false;
    bool BackgroundShown = false;

    explicit TPropSquare(TGrid &grid);

    /// Takes every property of the square and its number text; the preview of a clue square
    /// keeps the clue-square type. The colour lists show the square's colours.
    void LoadSquare(const TSquare &square);
    void ClearChangeFlags();
    /// A type button: the colours go back to the grid's defaults, and a square that is no
    /// letter square has no circle and no rebus.
    void ChangeType(TSquareType type);
    /// The properties in which the square differs from the preview.
    TSquareProperties DifferingProperties(const TSquare &square) const;
    /// Gives the target the properties the user changed. The grid has made the target a clue
    /// square, or a plain one, when the type changed to or from clue square.
    void ApplyTo(TSquare &target) const;
    /// A clue square is previewed as its background with the word "SAMPLE" where its clue
    /// goes; other kinds draw as any square does.
    void Draw(int size, int letterHeight, TCanvas &canvas) override;

private:
    void drawClueSample(int size, TCanvas &canvas);
    void applyColours(TSquare &target) const;
    void applyLetterSquareProperties(TSquare &target) const;
};
