/*
 * Finds word lists, theme lists and templates in a folder and loads them into tables keyed by file
 * name without extension. The loaders share FilesWithExtension, which filters and sorts the paths,
 * and the tables use the same TNameLess order. No state is kept between calls; the returned tables
 * own their objects.
 */
#include "app/SharedResources.h"

#include "common/Template.h"
#include "words/WordList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string upperAscii(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string stem(const std::string &path)
{
    return fs::path(path).stem().string();
}

} // namespace

bool TNameLess::operator()(const std::string &a, const std::string &b) const
{
    const std::string upperA = upperAscii(a);
    const std::string upperB = upperAscii(b);
    // The byte comparison breaks ties, so "ABC" comes before "abc" and a table can hold both as
    // separate names.
    return upperA != upperB ? upperA < upperB : a < b;
}

std::vector<std::string> FilesWithExtension(const std::string &folder, const std::string &ext)
{
    std::vector<std::string> files;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return files;
    const std::string wanted = upperAscii(ext);
    for (const fs::directory_entry &entry : entries) {
        if (!entry.is_regular_file(error))
            continue;
        if (upperAscii(entry.path().extension().string()) == wanted)
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end(), [](const std::string &a, const std::string &b) {
        return TNameLess()(stem(a), stem(b));
    });
    return files;
}

TWordListTable LoadWordLists(const std::string &folder)
{
    TWordListTable lists;
    // Files such as "a.lst" and "a.LST" share the name "a"; emplace keeps the first and the other
    // list is discarded.
    for (const std::string &file : FilesWithExtension(folder, ".lst")) {
        try {
            auto list = std::make_unique<TWordList>(file);
            if (list->Loaded())
                lists.emplace(stem(file), std::move(list));
        } catch (const std::exception &) {
            // A list that cannot be read is left out; the others still serve.
        }
    }
    return lists;
}

std::vector<std::string> LoadThemeLists(const std::string &themesFolder)
{
    std::vector<std::string> names;
    // Only names are gathered; the theme files are not opened here.
    for (const std::string &file : FilesWithExtension(themesFolder, ".txt"))
        if (upperAscii(stem(file)) != "BLACKLIST")
            names.push_back(stem(file));
    return names;
}

TTemplateTable LoadTemplates(const std::string &folder)
{
    TTemplateTable templates;
    // Unlike in LoadWordLists, an exception from a constructor is not caught and ends the whole
    // load.
    for (const std::string &file : FilesWithExtension(folder, ".ctm"))
        templates.emplace(stem(file), std::make_unique<TTemplate>(file));
    return templates;
}
