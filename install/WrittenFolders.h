#pragma once

#include "install/Setup.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// A folder the installer writes into, with the words its refusal uses for it.
struct TWrittenFolder
{
    std::filesystem::path Folder;
    /// What of the installation another user could change there: "the program installed below
    /// it".
    std::string Kept;
    /// What the user is asked to do about it.
    std::string Advice;
    /// The folder on its path that was there when the installer made the folders below it,
    /// which they inherit from: a default access control list counts on it and below it. Empty
    /// for the deepest folder on the path that is there now (ReceivingFolder).
    std::filesystem::path Receiver = {};
};

/// The deepest folder on the path that is there: the path itself once it is made, otherwise the
/// folder that receives the first folder made on the way to it.
std::filesystem::path ReceivingFolder(const std::filesystem::path &path);

/// The program folder, with the words its refusal uses for it.
TWrittenFolder ProgramFolderWritten(const std::filesystem::path &folder);

/// Why another user could change what the installer writes into the folder, judging each folder
/// of its path as it is named and as its links lead; nothing when no other user can. A folder
/// refuses when it belongs to another user, when others may write in it by its mode bits or its
/// access control list (a folder above it only when no sticky bit keeps them from renaming what
/// it holds), and when its default access control list gives others the right to write in what
/// is made in it; only the folders that receive what the installer makes inherit that list (the
/// folder itself and those from its receiver down), so it counts on them alone. Folders not made
/// yet are judged once they are.
std::optional<std::string> ForeignWriterProblem(const TWrittenFolder &folder);

/// The folders the installation writes into: the program folder, the data and puzzles folders,
/// the settings folder, and the folders of the menu entry, the menu folder, the desktop icon, the
/// file types and the list of default applications.
std::vector<TWrittenFolder> FoldersWrittenInto(const TInstallPlace &place);

/// The first problem among the folders the installation writes into.
std::optional<std::string> WrittenFoldersProblem(const TInstallPlace &place);

/// The problem of a folder the installation writes into, in the words of the place that holds
/// it; receiver: as TWrittenFolder's, for a folder just made.
std::optional<std::string> WrittenFolderProblem(const TInstallPlace &place,
                                                const std::filesystem::path &folder,
                                                const std::filesystem::path &receiver = {});
