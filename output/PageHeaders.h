#pragma once

#include <array>
#include <string>
#include <vector>

/// The three rich-text headers of a set (top left, top right, main) from a header list: the
/// grid's own list when it has entries, else the defaults. Set 1 (B) takes entries 3 to 5 when
/// the list has them; missing entries are empty.
std::array<std::string, 3> HeaderSetTexts(const std::vector<std::string> &gridHeaders,
                                          const std::vector<std::string> &defaults, int set);

/// Reads the default-headers file: a 32-bit count, then each entry as a 32-bit length and its
/// bytes, little-endian. A missing, damaged or short file (fewer than three entries), one too
/// large or one that is not a file at all gives three empty headers at once; counts and lengths
/// are checked against the bytes that are there.
std::vector<std::string> ReadHeaderFile(const std::string &fileName);

/// Writes the default-headers file whole or not at all. Throws EFileError on failure.
void WriteHeaderFile(const std::string &fileName, const std::vector<std::string> &headers);

/// What the page-header editor holds while the user edits: the three editors' texts of the set
/// shown, the texts of the other set, and whether both sets are the same. Compose gives the list
/// that OK stores with the puzzle (or "Save as default headers" in the settings file).
class THeaderEditorState
{
public:
    /// Shows a set (0 A, 1 B) of the grid's headers, or of the defaults when the grid has none.
    void Load(const std::vector<std::string> &gridHeaders, const std::vector<std::string> &defaults,
              int set);
    /// Shows the other set: while the sets differ, the editors and the other set change places
    /// (an empty other set takes the editors' texts and leaves them as they are).
    void SwitchTo(int set);
    /// Checking makes both sets one; unchecking starts the other set as a copy of the editors.
    void SetBothSame(bool same);
    /// One set (3 texts) when both are the same, else set A then set B.
    std::vector<std::string> Compose() const;

    std::array<std::string, 3> Editors;
    int Set() const { return set_; }
    bool BothSame() const { return bothSame_; }

private:
    std::vector<std::string> other_;
    int set_ = 0;
    bool bothSame_ = true;
};
