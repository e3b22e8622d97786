#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The template language of web pages: conditional blocks "<QVIFname>" ... "</QVIFname>" and
// "<QVIFNOname>" ... "</QVIFNOname>", replacement tags "<QVname>" and prompts
// "<QVPROMPT text>". Templates are UTF-8 text.

/// The largest page an export writes. A template that would grow past it (a tag repeated
/// many times over) is refused before the page is built.
inline constexpr size_t MaxWebPageBytes = 32 * 1024 * 1024;
/// The most different prompts a template may ask; each is a question the user has to answer.
inline constexpr size_t MaxTemplatePrompts = 20;

/// Resolves every block of the name: the content of a "QVIF" block stays when the condition
/// holds, that of a "QVIFNO" block when it does not; the other blocks go with their content.
/// A block without its closing tag throws ECaptionedError.
void ResolveTemplateIf(std::string &text, const std::string &name, bool condition);

/// Replaces every "<QV" + name + ">" by the replacement. The search goes on after each inserted
/// replacement, so a replacement holding its own tag is not expanded again. A text that would
/// grow past MaxWebPageBytes throws ECaptionedError and stays as it was.
void ReplaceTemplateTag(std::string &text, const std::string &name, const std::string &replacement);

/// Replaces every "<QVPROMPT " + prompt + ">" by the answer that ask gives for the prompt, in
/// the order of the text; ask is called once for each distinct prompt, however often it stands
/// in the text. An answer is never searched for further prompts. Nothing from ask (the user
/// cancelled) throws EAbort. A prompt without its ">", more than MaxTemplatePrompts distinct
/// prompts (found before any is asked) and answers that would make the text larger than
/// MaxWebPageBytes throw ECaptionedError. This and the two above take time in proportion to
/// the text's size.
void ResolveTemplatePrompts(
    std::string &text, const std::function<std::optional<std::string>(const std::string &)> &ask);

/// What the column layout of the grid picture and the clues needs besides the clue lines.
struct TGridClueColumnsLayout
{
    /// Columns, 2 to 5.
    int Columns = 3;
    /// The picture's height in pixels and its image tag.
    int PictureHeight = 0;
    std::string PictureTag;
    /// The clue font's size in points, for the estimate of a line's height.
    int LinePoints = 12;
    /// The clue list consists of tables (aligned clue numbers).
    bool Aligned = false;
};

/// The column layout: the first column holds the clues that stand beside the picture, the
/// rest share the columns below it; a column ends before a down heading rather than just after.
std::string LayOutGridClueColumns(const std::vector<std::string> &lines,
                                  const TGridClueColumnsLayout &layout);

/// The text as a file name: blanks become "_", letters with accents plain letters ("ü" "ue"),
/// and everything that is not a letter, digit, "-", "." or "_" is dropped. The text is UTF-8.
std::string SafeFileName(const std::string &text);
