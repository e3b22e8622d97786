#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TTemplate;
class TWordList;

/// Ordering of the names of word lists and templates: without regard to letter case, as the
/// lists of the program always sort them; names equal but for case then by bytes.
struct TNameLess
{
    bool operator()(const std::string &a, const std::string &b) const;
};

/// The open word lists by name (file name without ".lst").
using TWordListTable = std::map<std::string, std::unique_ptr<TWordList>, TNameLess>;
/// The templates by name (file name without ".ctm").
using TTemplateTable = std::map<std::string, std::unique_ptr<TTemplate>, TNameLess>;

/// The names of the files in a folder whose extension is ext (with its dot, in any letter
/// case), as full paths sorted by name; a folder that cannot be read gives none.
std::vector<std::string> FilesWithExtension(const std::string &folder, const std::string &ext);

/// Opens every ".lst" file of the folder as a word list. A file that cannot be opened, or that
/// is no word list, is left out.
TWordListTable LoadWordLists(const std::string &folder);

/// The names of the theme lists: the ".txt" files of the folder without extension, except the
/// blacklist.
std::vector<std::string> LoadThemeLists(const std::string &themesFolder);

/// One template for every ".ctm" file of the folder.
TTemplateTable LoadTemplates(const std::string &folder);
