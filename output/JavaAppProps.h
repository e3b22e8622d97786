#pragma once

#include "output/HtmlOptions.h"
#include "platform/Graphics.h"

#include <array>
#include <cstdint>
#include <string>

/// The solving applet's settings, kept by the applet dialog, stored as 168 bytes in a
/// template's ".set" file and, in part, in the registry. Colours are 0x00BBGGRR values.
struct TJavaAppProps
{
    /// 0 clues right of the grid, 1 left, 2 below.
    uint8_t ClueLayout = 0;
    /// 0 sans serif, 1 Times Roman.
    uint8_t ClueFont = 0;
    /// The clue viewer's width in pixels (its height when the clues are below).
    int32_t ClueViewSize = 200;
    TColor WordColour = 0xC0C0C0;
    TColor SquareColour = 0x00FFFF;
    TColor ClueSelColour = 0x0000FF;
    std::string CodeBase;
    std::string SaveUrl;
    std::string SubmitUrl;
    std::string FinishedUrl;
    std::u16string CompleteMsg;
    /// 1 reveal word, 2 check, 3 submit, 4 save, 5 revert, 6 solution, 7 reveal letter, 8
    /// pencil (index 0 is caption 1).
    std::array<std::u16string, 8> Captions;
    std::u16string Copyright;
    std::u16string Title;
    int32_t Block2Size = 26;
    bool ShowWrong = false;
    TColor WrongColour = 0;
    TColor UrlColour = 0xFF0000;
    TColor ScrollColour = 0;
    TColor ClueTextColour = 0;
    bool ScrollGradient = false;
    /// Uses of reveal and solution; 0 is no limit.
    int32_t MaxCheats = 0;
    bool PicButtons = false;
    bool TimerOnLoad = false;
    bool NoTimerPause = false;
    int32_t Gutter = 5;
    TColor BackColour = 0xFFFFFF;
    bool BarSeparators = false;
    bool FriendlySubmit = false;
    bool WideButtons = false;
    bool GotoUrl = false;
    bool ShowAlphabet = false;
    bool NumbersVisible = true;
    bool MustBeCorrect = false;
    bool IncludeSolution = true;
    bool InteractiveClues = false;
    /// 0 buttons left, 1 below.
    int32_t ButtonLayout = 0;
    /// Bits of TAppletButton.
    int32_t Buttons = 0;
    int32_t SquareSize = 20;
    int32_t ClueFontSize = 10;
    /// Bits of TAppletExportFlag.
    uint8_t ExportFlags = 41;
    /// Bit 0 interactive clues, bit 1 text clues.
    uint8_t ClueType = 1;
    THtmlOptions HtmlOpts{0, 1, 1, 0, 2};
    bool UseMaxSize = false;
    int32_t MaxWidth = 600;
    int32_t MaxHeight = 500;
};

/// The applet's buttons, bits of TJavaAppProps::Buttons in caption order.
enum TAppletButton : int32_t
{
    abRevealWord = 1 << 0,
    abCheck = 1 << 1,
    abSubmit = 1 << 2,
    abSave = 1 << 3,
    abRevert = 1 << 4,
    abSolution = 1 << 5,
    abRevealLetter = 1 << 6,
    abPencil = 1 << 7,
    abTimer = 1 << 8,
};

/// Bits of TJavaAppProps::ExportFlags.
enum TAppletExportFlag : uint8_t
{
    efNumbersVisible = 1 << 0,
    efSolutionLink = 1 << 1,
    efNumberedSolutionLink = 1 << 2,
    efAlwaysSet = 1 << 3,
    efHintUrls = 1 << 4,
    efZipped = 1 << 5,
    efPdfLink = 1 << 6,
};

/// At least one applet button or the timer is chosen.
inline bool AppletHasButtons(const TJavaAppProps &props)
{
    return props.Buttons != 0;
}

/// The size of the settings record.
constexpr size_t AppPropsRecordSize = 168;

/// The settings as the 168-byte record: integers and colours little-endian; the bytes 18 to 81,
/// which held the texts' addresses, are 0, and Block2Size is 26.
std::string AppPropsRecord(const TJavaAppProps &props);
/// Takes count bytes of a record, from the offset, into the settings; the texts stay.
void SetAppPropsBytes(TJavaAppProps &props, std::string_view bytes, size_t offset);

/// The applet settings file (".set") of a template.
std::string SaveAppletSettings(const TJavaAppProps &props);
/// Reads an applet settings file. A file cut short, or with a text longer than the rest of the
/// file, throws EStreamError; a block longer than the record's is read as far as the record
/// goes and the rest skipped.
TJavaAppProps LoadAppletSettings(std::string_view file);
