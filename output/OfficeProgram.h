#pragma once

#include <string>
#include <vector>

/// What the office program does with a document it is given.
enum class TOfficeAction
{
    View,  // opens it read-only, to look at before printing
    Print, // prints it on the default printer
    Edit   // opens it for editing
};

/// The word processor of the desktop's office suite, which lays out, prints and edits the
/// worksheet document. It is started with an argument vector; conversions run headless in a
/// profile of the program's own, so a running office window is not disturbed.
class TOfficeProgram
{
public:
    /// The office program on the PATH; empty when there is none.
    static std::string Locate();
    /// The folder of the user's own document templates of the word processor.
    static std::string UserTemplateFolder();
    /// The document templates of a folder, by file name without extension, sorted.
    static std::vector<std::string> ListTemplates(const std::string &folder);

    /// program is the office program's path; profileFolder holds the headless profile.
    TOfficeProgram(std::string program, std::string profileFolder);

    /// How many pages the document has once the office program has laid it out. Throws
    /// EOutsideProgramError when it cannot tell.
    int CountPages(const std::string &documentFile) const;
    /// Writes a text document made from the template, whose own text gives way to the body
    /// document's; the template's styles, page and headers stay. Throws EOutsideProgramError
    /// when the office program could not make it.
    void ApplyTemplate(const std::string &templateFile, const std::string &bodyFile,
                       const std::string &outputFile) const;
    /// Hands the document to the office program and returns at once.
    void Open(const std::string &documentFile, TOfficeAction action) const;

private:
    void initProfile() const;
    void installTemplateMacro() const;

    std::string program_;
    std::string profileFolder_;
};
