/*
 * Builds the dialog's starting choices and carries them to and from the registry. Loading begins
 * with the built-in values for the grid and turns to the stored ones only when five integers are
 * all present; readOptional then fills in the rest, and the five are laid over its result. Saving
 * spreads the same settings over one binary block and many named values, partly depending on the
 * dialog's mode. Once either direction has opened the subkey, it reopens ProductKey() at the end,
 * because the caller goes on using the same registry object.
 */
#include "output/JavaExportDefaults.h"

#include "common/Charsets.h"
#include "common/LangSet.h"
#include "common/StrConst.h"
#include "model/Grid.h"
#include "platform/Registry.h"

#include <algorithm>
#include <optional>

namespace {

// Joined to ProductKey() with a backslash, both when loading and when saving.
const char *const subkey = "JavaExport";
// One text for each entry of TJavaAppProps::Captions, in the same order; the loop that copies them
// runs to Captions.size(), so the two must stay equally long.
const char16_t *const defaultCaptions[] = {u"Reveal", u"Check",    u"Submit",        u"Save",
                                           u"Revert", u"Solution", u"Reveal Letter", u"Pencil"};

// The type is checked before reading, so a value stored as text or binary counts as missing
// instead of reaching ReadInteger.
std::optional<int> readInt(TRegistry &reg, const std::string &name)
{
    if (reg.GetDataType(name) != rdInteger)
        return std::nullopt;
    return reg.ReadInteger(name);
}

// The registry stays unchanged when the fallback is used, unlike in intWrittenWhenMissing.
int intOr(TRegistry &reg, const std::string &name, int fallback)
{
    return readInt(reg, name).value_or(fallback);
}

// An integer that the reading keeps present: written with its default when missing.
int intWrittenWhenMissing(TRegistry &reg, const std::string &name, int fallback)
{
    if (const std::optional<int> value = readInt(reg, name))
        return *value;
    reg.WriteInteger(name, fallback);
    return fallback;
}

// A value of another type gives the fallback, just as a missing one does.
std::string stringOr(TRegistry &reg, const std::string &name, const std::string &fallback = {})
{
    return reg.GetDataType(name) == rdString ? reg.ReadString(name) : fallback;
}

// Texts are stored as UTF-8, matching WideToUtf8 in the saving; a missing text comes back empty.
std::u16string utf8Value(TRegistry &reg, const std::string &name)
{
    return Utf8ToWide(stringOr(reg, name));
}

// Runs only after the five required integers were found, with the subkey open. Most named values
// that are missing are set to the fallback given here, which replaces what the built-in defaults
// or the binary block had put in the field.
void readOptional(TRegistry &reg, TJavaExportDefaults &d)
{
    TJavaAppProps &p = d.Props;
    // The block comes first so that a named value read further down replaces whatever the block
    // set in the same field.
    if (reg.GetDataType("AppSettings") == rdBinary) {
        const std::string bytes = reg.ReadBinaryData("AppSettings");
        // At most 18 bytes are taken, which stops short of the record's former text addresses; a
        // shorter block sets just the part it covers.
        SetAppPropsBytes(p, std::string_view(bytes).substr(0, std::min<size_t>(bytes.size(), 18)),
                         0);
    }
    d.WebSubmit = intOr(reg, "Web submit", 0);
    // The value names are storage keys and must stay spelled exactly as the saving spells them, or
    // choices already stored would no longer be found.
    d.TemplateName = stringOr(reg, "Java Templage", d.TemplateName);
    p.FriendlySubmit = intOr(reg, "Friendly submit", 0) != 0;
    d.V7Applet = intOr(reg, "V7 applet", 0) != 0;
    p.SaveUrl = stringOr(reg, "Save URL");
    p.SubmitUrl = stringOr(reg, "Sumit URL");
    p.CodeBase = stringOr(reg, "Code Base");
    if (reg.GetDataType("HTM Opts") == rdBinary) {
        const std::string html = reg.ReadBinaryData("HTM Opts");
        // A block of fewer than five bytes is ignored and HtmlOpts keeps its earlier value; bytes
        // after the fifth are not looked at.
        if (html.size() >= 5)
            p.HtmlOpts = {static_cast<uint8_t>(html[0]), static_cast<uint8_t>(html[1]),
                          static_cast<uint8_t>(html[2]), static_cast<uint8_t>(html[3]),
                          static_cast<uint8_t>(html[4])};
    }
    // Here just 1 means true, whereas the flags compared with 0 accept any other number.
    p.MustBeCorrect = intOr(reg, "Correct complete", 0) == 1;
    p.ButtonLayout = intOr(reg, "Button Layout", 0);
    // Stored the other way round: 0 or a missing value means the solution is included.
    p.IncludeSolution = intOr(reg, "No Sol Include", 0) == 0;
    p.BackColour = static_cast<TColor>(intOr(reg, "Back color", 0xFFFFFF));
    p.CompleteMsg = utf8Value(reg, "Complete Msg");
    p.Copyright = utf8Value(reg, "Copyright");
    p.Title = utf8Value(reg, "Title");
    // These three values are put into the registry when absent, so loading can write as well as
    // read.
    p.Gutter = intWrittenWhenMissing(reg, "Clue gutter", 5);
    p.MaxCheats = intWrittenWhenMissing(reg, "Max cheats", 0);
    p.PicButtons = intWrittenWhenMissing(reg, "Pic buttons", 0) != 0;
    p.WideButtons = intOr(reg, "Wide buttons", 0) != 0;
    p.GotoUrl = intOr(reg, "End goto URL", 0) != 0;
    p.FinishedUrl = stringOr(reg, "Finished URL");
    p.ShowAlphabet = intOr(reg, "Show Alphabet", 0) == 1;
    p.ShowWrong = intOr(reg, "Color wrong", 0) != 0;
    // Without the flag the stored colour is not read and WrongColour keeps the value it had.
    if (p.ShowWrong)
        p.WrongColour = static_cast<TColor>(intOr(reg, "Wrong color", 0));
    p.UrlColour = static_cast<TColor>(intOr(reg, "URL Color", 0xFF0000));
    p.ScrollColour = static_cast<TColor>(intOr(reg, "Scroll Color", 0));
    p.ClueTextColour = static_cast<TColor>(intOr(reg, "Clue color", 0));
    p.ScrollGradient = intOr(reg, "Scroll grad", 0) != 0;
    p.UseMaxSize = intOr(reg, "Scrollers", 0) != 0;
    // The size limits matter only with this flag; a missing one falls back to the value already in
    // the settings.
    if (p.UseMaxSize) {
        p.MaxHeight = intOr(reg, "Scroll heigth", p.MaxHeight);
        p.MaxWidth = intOr(reg, "Scroll width", p.MaxWidth);
    }
    p.ClueType = static_cast<uint8_t>(intOr(reg, "Clue Type", 1));
    // Value names count from 1 while the array counts from 0: index 6 is read from "Button
    // Caption7".
    for (size_t i = 0; i < p.Captions.size(); ++i)
        p.Captions[i] = utf8Value(reg, "Button Caption" + std::to_string(i + 1));
    // The eighth caption gets its own fallback, since the caption fallback in
    // LoadJavaExportDefaults acts only when the first is empty.
    if (p.Captions[7].empty())
        p.Captions[7] = u"Pencil";
}

} // namespace

TJavaExportDefaults BuiltInJavaExportDefaults(const TGrid &grid, int screenResolution)
{
    TJavaExportDefaults d;
    TJavaAppProps &p = d.Props;
    // Multiplying before dividing keeps the precision of the integer arithmetic: a size of 900 at
    // resolution 96 gives 86400 / 2540 = 34. A grid of over 17 squares either way would then get
    // 21, while a size of 200 gives 7 and is raised to 12.
    int square = grid.Layout.PuzzleSquareSize * screenResolution / 2540;
    if (grid.Width() > 17 || grid.Height() > 17)
        square = std::min(square, 21);
    p.SquareSize = std::max(square, 12);
    p.ClueFontSize = grid.ClueSettings.ClueFont.Size();
    p.CompleteMsg = u"Congratulations, you have completed the puzzle!";
    p.Captions[7] = u"Pencil";
    d.TemplateName = LangSet().DefaultName;
    return d;
}

TJavaExportDefaults LoadJavaExportDefaults(TRegistry &programKey, const TGrid &grid,
                                           int screenResolution)
{
    TJavaExportDefaults d = BuiltInJavaExportDefaults(grid, screenResolution);
    const std::string key = ProductKey() + "\\" + subkey;
    if (programKey.KeyExists(key) && programKey.OpenKey(key, false)) {
        const std::optional<int> square = readInt(programKey, "Sq Size"),
                                 clue = readInt(programKey, "Clue Size"),
                                 buttons = readInt(programKey, "Buttons"),
                                 flags = readInt(programKey, "Exp opts"),
                                 bars = readInt(programKey, "Bar punctuation");
        // One missing or mistyped value of the five discards the whole stored set, so a partly
        // written key never mixes with the built-in defaults.
        if (square && clue && buttons && flags && bars) {
            readOptional(programKey, d);
            // Assigned after readOptional, so these win over anything the binary block put in the
            // same fields.
            d.Props.SquareSize = *square;
            d.Props.ClueFontSize = *clue;
            d.Props.Buttons = *buttons;
            // Keeps the low eight bits, the width of the flags field.
            d.Props.ExportFlags = static_cast<uint8_t>(*flags);
            d.Props.BarSeparators = *bars == 1;
        }
        programKey.OpenKey(ProductKey(), false);
    }
    // The first caption decides for all eight: when it is empty, stored captions 2 to 8 are
    // replaced too. The built-in defaults set only the eighth, so they get their button texts
    // here.
    if (d.Props.Captions[0].empty())
        for (size_t i = 0; i < d.Props.Captions.size(); ++i)
            d.Props.Captions[i] = defaultCaptions[i];
    return d;
}

void SaveJavaExportDefaults(TRegistry &programKey, const TJavaExportDefaults &d,
                            TJavaExportSaveMode mode)
{
    const TJavaAppProps &p = d.Props;
    // If the subkey can be neither opened nor created, nothing is saved and the caller gets no
    // sign of it.
    if (!programKey.OpenKey(ProductKey() + "\\" + subkey, true))
        return;
    TRegistry &reg = programKey;
    // The view points into the temporary record, which lives until the end of this statement, so
    // it must not be kept in a variable.
    reg.WriteBinaryData("AppSettings", std::string_view(AppPropsRecord(p)).substr(0, 18));
    // Each mode writes just its own choices and leaves those the other mode saved earlier as they
    // are.
    if (mode.Upload) {
        reg.WriteInteger("Web submit", d.WebSubmit);
    } else {
        reg.WriteString("Java Templage", d.TemplateName);
        reg.WriteInteger("Friendly submit", p.FriendlySubmit);
        reg.WriteInteger("V7 applet", d.V7Applet);
        reg.WriteString("Save URL", p.SaveUrl);
        reg.WriteString("Sumit URL", p.SubmitUrl);
        // One byte per option, in the order in which readOptional takes them apart.
        const std::string html{
            static_cast<char>(p.HtmlOpts.OnePara), static_cast<char>(p.HtmlOpts.FontInfo),
            static_cast<char>(p.HtmlOpts.SmallSpace), static_cast<char>(p.HtmlOpts.MonoGifs),
            static_cast<char>(p.HtmlOpts.Links)};
        reg.WriteBinaryData("HTM Opts", html);
        reg.WriteString("Code Base", p.CodeBase);
    }
    reg.WriteInteger("Correct complete", p.MustBeCorrect ? 1 : 0);
    reg.WriteInteger("Button Layout", p.ButtonLayout);
    reg.WriteInteger("No Sol Include", p.IncludeSolution ? 0 : 1);
    reg.WriteInteger("Back color", static_cast<int>(p.BackColour));
    reg.WriteString("Complete Msg", WideToUtf8(p.CompleteMsg));
    reg.WriteString("Copyright", WideToUtf8(p.Copyright));
    reg.WriteString("Title", WideToUtf8(p.Title));
    reg.WriteInteger("Sq Size", p.SquareSize);
    reg.WriteInteger("Clue Size", p.ClueFontSize);
    reg.WriteInteger("Buttons", p.Buttons);
    reg.WriteInteger("Exp opts", p.ExportFlags);
    reg.WriteInteger("Clue gutter", p.Gutter);
    reg.WriteInteger("Pic buttons", p.PicButtons);
    reg.WriteInteger("Bar punctuation", p.BarSeparators ? 1 : 0);
    reg.WriteInteger("Wide buttons", p.WideButtons);
    reg.WriteInteger("End goto URL", p.GotoUrl);
    reg.WriteString("Finished URL", p.FinishedUrl);
    reg.WriteInteger("Show Alphabet", p.ShowAlphabet ? 1 : 0);
    reg.WriteInteger("Color wrong", p.ShowWrong);
    // Written even when ShowWrong is off, although the loading reads it only when the flag is on.
    reg.WriteInteger("Wrong color", static_cast<int>(p.WrongColour));
    reg.WriteInteger("URL Color", static_cast<int>(p.UrlColour));
    reg.WriteInteger("Scroll Color", static_cast<int>(p.ScrollColour));
    reg.WriteInteger("Clue color", static_cast<int>(p.ClueTextColour));
    reg.WriteInteger("Scroll grad", p.ScrollGradient);
    reg.WriteInteger("Scrollers", p.UseMaxSize);
    reg.WriteInteger("Scroll heigth", p.MaxHeight);
    reg.WriteInteger("Scroll width", p.MaxWidth);
    // When not enabled, the clue type stored earlier stays in place.
    if (mode.ClueTypeEnabled)
        reg.WriteInteger("Clue Type", p.ClueType);
    // An empty caption is skipped, so a text stored earlier under that number remains and is
    // loaded again.
    for (size_t i = 0; i < p.Captions.size(); ++i)
        if (!p.Captions[i].empty())
            reg.WriteString("Button Caption" + std::to_string(i + 1), WideToUtf8(p.Captions[i]));
    programKey.OpenKey(ProductKey(), false);
}
