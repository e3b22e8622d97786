#pragma once

#include "GridFixture.h"
#include "model/XmlPuzzle.h"
#include "model/XmlUtils.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace xml_test {

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvxml-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        Path = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(Path); }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    std::string File(const std::string &name) const { return (Path / name).string(); }
    std::string Write(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }

    std::filesystem::path Path;
};

/// What xmllint said of a document: its exit status, what it wrote out and its messages.
struct LintResult
{
    int Status = -1;
    std::string Output;
    std::string Messages;
};

/// Runs xmllint with the options on a document, started with an argument vector.
inline LintResult RunXmlLintWith(std::vector<std::string> arguments, const std::string &document)
{
    TempFolder folder;
    const std::string path = folder.Write("document.xml", document);
    const std::string outputPath = folder.File("output");
    const std::string messagesPath = folder.File("messages");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, messagesPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    arguments.insert(arguments.begin(), "xmllint");
    arguments.push_back(path);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    LintResult result;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.Status = WEXITSTATUS(status);
    result.Output = ReadFile(outputPath);
    result.Messages = ReadFile(messagesPath);
    return result;
}

/// Checks a document with xmllint --noout.
inline LintResult RunXmlLint(const std::string &document)
{
    return RunXmlLintWith({"--noout", "--nonet"}, document);
}

/// The string value of the XPath expression in the document, as xmllint --xpath gives it (it
/// ends its answer with a line feed, which is no part of the string).
inline LintResult XmlLintString(const std::string &document, const std::string &expression)
{
    LintResult result =
        RunXmlLintWith({"--nonet", "--xpath", "string(" + expression + ")"}, document);
    if (result.Output.ends_with('\n'))
        result.Output.pop_back();
    return result;
}

/// The puzzle as a whole document, as the save of a ".xml" file writes it.
inline std::string WriteDocument(TGrid &grid, TXmlSaveOptions &options,
                                 std::vector<std::string> *answers = nullptr,
                                 std::string *error = nullptr)
{
    pugi::xml_document document;
    const pugi::xml_node root = CreateXmlPuzzleDocument(document, XmlDocumentElement);
    std::string ignored;
    grid.SaveToXml(root, options, answers, error ? *error : ignored);
    return XmlDocumentText(document);
}

inline TXmlSaveOptions FileSaveOptions()
{
    TXmlSaveOptions options;
    options.WithAnswers = true;
    options.Citations = true;
    options.HintUrls = true;
    options.Formats = true;
    return options;
}

/// A new grid of the document's size with the document's puzzle read into it, as the import
/// does it.
inline std::unique_ptr<GridFixture> ReadDocument(const std::string &text)
{
    pugi::xml_document document;
    if (!ParseXmlText(document, text))
        throw std::runtime_error("not a document");
    const pugi::xml_node puzzle = GetPuzzleBinding(document);
    const pugi::xml_node grid = FindXmlNode(puzzle, "grid");
    auto fixture = std::make_unique<GridFixture>(ParseXmlInteger(XmlAttr(grid, "width")),
                                                 ParseXmlInteger(XmlAttr(grid, "height")));
    fixture->Grid->LoadFromXml(XmlNodeText(puzzle));
    return fixture;
}

} // namespace xml_test
