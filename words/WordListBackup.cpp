#include "words/WordListBackup.h"

#include "common/Exceptions.h"
#include "platform/SafeFile.h"
#include "words/WordList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <libgcab.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ListsFolderName = "Word Lists\\";
constexpr std::string_view ThemesFolderName = "Themes\\";

/// Owns one GObject reference.
template <typename T> struct TGObject
{
    T *Object = nullptr;
    explicit TGObject(T *object = nullptr) : Object(object) {}
    ~TGObject()
    {
        if (Object)
            g_object_unref(Object);
    }
    TGObject(const TGObject &) = delete;
    TGObject &operator=(const TGObject &) = delete;
};

/// Owns one GError.
struct TGError
{
    GError *Error = nullptr;
    ~TGError()
    {
        if (Error)
            g_error_free(Error);
    }
    std::string Message() const { return Error ? Error->message : "unknown error"; }
    bool Cancelled() const
    {
        return Error && g_error_matches(Error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    }
};

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return result;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && upper(text.substr(0, prefix.size())) == upper(prefix);
}

// One name of a file, nothing that a path could climb or branch with.
bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127 || c == '/' || c == '\\' || c == ':';
    });
}

bool hasListExtension(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string extension = upper(name.substr(name.size() - 4));
    return extension == ".LST" || extension == ".TXT";
}

/// The listed name of a cabinet entry, or empty when the entry is not restorable.
std::string listedName(std::string_view entry)
{
    if (!startsWithNoCase(entry, ListsFolderName))
        return {};
    const std::string_view rest = entry.substr(ListsFolderName.size());
    std::string_view file = rest;
    if (startsWithNoCase(rest, ThemesFolderName))
        file = rest.substr(ThemesFolderName.size());
    if (!isPlainFileName(file) || !hasListExtension(file))
        return {};
    return std::string(rest);
}

bool isThemeEntry(std::string_view listed)
{
    return startsWithNoCase(listed, ThemesFolderName);
}

std::string fileNameOf(std::string_view listed)
{
    return std::string(isThemeEntry(listed) ? listed.substr(ThemesFolderName.size()) : listed);
}

std::vector<fs::path> filesWithExtension(const std::string &folder, std::string_view extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.size() > extension.size() &&
            upper(name.substr(name.size() - extension.size())) == upper(extension))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void addFiles(GCabFolder *folder, const std::string &sourceFolder, std::string_view extension,
              const std::string &cabinetFolder)
{
    for (const fs::path &path : filesWithExtension(sourceFolder, extension)) {
        TGObject<GFile> file(g_file_new_for_path(path.c_str()));
        const std::string name = cabinetFolder + path.filename().string();
        TGObject<GCabFile> entry(gcab_file_new_with_file(name.c_str(), file.Object));
        TGError error;
        if (!gcab_folder_add_file(folder, entry.Object, FALSE, nullptr, &error.Error))
            throw EFileError("Cannot back up " + path.string() + ": " + error.Message());
    }
}

struct TWriteContext
{
    const TBackupProgress &Progress;
    GCancellable *Cancel;
};

gboolean beforeWritingFile(GCabFile *file, gpointer data)
{
    auto &context = *static_cast<TWriteContext *>(data);
    if (context.Progress.BeforeFile)
        context.Progress.BeforeFile(gcab_file_get_name(file));
    if (context.Progress.Stop && context.Progress.Stop())
        g_cancellable_cancel(context.Cancel);
    return TRUE;
}

void writeProgress(goffset, goffset, gpointer data)
{
    auto &context = *static_cast<TWriteContext *>(data);
    if (context.Progress.Stop && context.Progress.Stop())
        g_cancellable_cancel(context.Cancel);
}

/// The name in the folder that a restored file takes: the file of that name in another letter
/// case when there is one, so that a restore never leaves two lists that differ only in case.
fs::path restoreTarget(const fs::path &folder, const std::string &name)
{
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        if (upper(entry.path().filename().string()) == upper(name))
            return entry.path();
    return folder / name;
}

bool opensAsWordList(const std::string &path)
{
    try {
        return TWordList(path).Loaded();
    } catch (const std::exception &) {
        return false;
    }
}

void moveIntoPlace(const fs::path &from, const fs::path &to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        throw EFileError("Cannot restore " + to.string() + ": " + error.message());
}

/// A folder beside the targets that extracted files wait in; removed with what is left in it.
class TStagingFolder
{
public:
    explicit TStagingFolder(const std::string &besideFolder)
    {
        std::string pattern = besideFolder + "/.restore-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw EFileError("Cannot write in " + besideFolder + ": " +
                             std::generic_category().message(errno));
        path_ = pattern;
    }
    ~TStagingFolder()
    {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    TStagingFolder(const TStagingFolder &) = delete;
    TStagingFolder &operator=(const TStagingFolder &) = delete;
    const fs::path &Path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

struct TWordListCabinet::TData
{
    TGObject<GInputStream> Stream;
    TGObject<GCabCabinet> Cabinet{gcab_cabinet_new()};
};

namespace {

/// What the extraction callback decides with.
struct TExtractContext
{
    const std::vector<std::string> &Chosen;
    const TBackupProgress &Progress;
    /// Listed names of the entries extracted, by their staged name (their place here).
    std::vector<std::string> Staged;
    std::vector<std::string> TooLarge;
    bool Stopped = false;
};

gboolean chooseForExtraction(GCabFile *file, gpointer data)
{
    auto &context = *static_cast<TExtractContext *>(data);
    const std::string listed = listedName(gcab_file_get_name(file));
    if (listed.empty() || context.Stopped ||
        std::find(context.Chosen.begin(), context.Chosen.end(), listed) == context.Chosen.end())
        return FALSE;
    if (context.Progress.Stop && context.Progress.Stop()) {
        context.Stopped = true;
        return FALSE;
    }
    if (gcab_file_get_size(file) > MaxRestoredFileBytes) {
        context.TooLarge.push_back(listed);
        return FALSE;
    }
    if (context.Progress.BeforeFile)
        context.Progress.BeforeFile(listed);
    const std::string staged = std::to_string(context.Staged.size());
    gcab_file_set_extract_name(file, staged.c_str());
    context.Staged.push_back(listed);
    return TRUE;
}

} // namespace

TWordListCabinet::TWordListCabinet(std::unique_ptr<TData> data) : data_(std::move(data))
{
    TGError error;
    if (!data_->Stream.Object ||
        !gcab_cabinet_load(data_->Cabinet.Object, data_->Stream.Object, nullptr, &error.Error))
        throw ECaptionedError("Invalid backup file.", "Word Lists", MB_OK | MB_ICONINFORMATION);
    GPtrArray *folders = gcab_cabinet_get_folders(data_->Cabinet.Object);
    for (guint i = 0; i < folders->len; ++i) {
        auto *folder = static_cast<GCabFolder *>(g_ptr_array_index(folders, i));
        GSList *files = gcab_folder_get_files(folder);
        for (GSList *item = files; item; item = item->next)
            if (std::string listed = listedName(gcab_file_get_name(GCAB_FILE(item->data)));
                !listed.empty())
                listed_.push_back(std::move(listed));
        g_slist_free(files);
    }
}

TWordListCabinet::TWordListCabinet(const std::string &cabinetPath)
    : TWordListCabinet([&] {
          auto data = std::make_unique<TData>();
          TGObject<GFile> file(g_file_new_for_path(cabinetPath.c_str()));
          data->Stream.Object = G_INPUT_STREAM(g_file_read(file.Object, nullptr, nullptr));
          return data;
      }())
{
}

std::unique_ptr<TWordListCabinet> TWordListCabinet::FromBytes(std::string_view bytes)
{
    auto data = std::make_unique<TData>();
    GBytes *copy = g_bytes_new(bytes.data(), bytes.size());
    data->Stream.Object = g_memory_input_stream_new_from_bytes(copy);
    g_bytes_unref(copy);
    return std::unique_ptr<TWordListCabinet>(new TWordListCabinet(std::move(data)));
}

TWordListCabinet::~TWordListCabinet() = default;

TRestoreResult TWordListCabinet::Restore(const std::string &listFolder,
                                         const std::string &themesFolder,
                                         const std::vector<std::string> &chosen,
                                         const TBackupProgress &progress)
{
    TStagingFolder staging(listFolder);
    TExtractContext context{chosen, progress, {}, {}, false};
    TGObject<GFile> into(g_file_new_for_path(staging.Path().c_str()));
    TGError error;
    const bool extracted =
        gcab_cabinet_extract(data_->Cabinet.Object, into.Object, chooseForExtraction, nullptr,
                             &context, nullptr, &error.Error);
    if (!extracted)
        throw EFileError("The backup file is damaged: " + error.Message());
    TRestoreResult result;
    result.Stopped = context.Stopped;
    result.Refused = context.TooLarge;
    for (size_t i = 0; i < context.Staged.size(); ++i) {
        const std::string &listed = context.Staged[i];
        const fs::path staged = staging.Path() / std::to_string(i);
        const bool theme = isThemeEntry(listed);
        if (!theme && upper(listed).ends_with(".LST") && !opensAsWordList(staged)) {
            result.Refused.push_back(listed);
            continue;
        }
        const fs::path folder = theme ? fs::path(themesFolder) : fs::path(listFolder);
        if (theme) {
            std::error_code ignored;
            fs::create_directories(folder, ignored);
        }
        moveIntoPlace(staged, restoreTarget(folder, fileNameOf(listed)));
        result.Restored.push_back(listed);
    }
    return result;
}

bool WriteWordListBackup(const std::string &cabinetPath, const std::string &listFolder,
                         const std::string &themesFolder, const TBackupProgress &progress)
{
    TGObject<GCabCabinet> cabinet(gcab_cabinet_new());
    GCabFolder *folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    gcab_cabinet_add_folder(cabinet.Object, folder, nullptr);
    g_object_unref(folder);
    addFiles(folder, listFolder, ".lst", std::string(ListsFolderName));
    addFiles(folder, themesFolder, ".txt", std::string(ListsFolderName) + "Themes\\");

    TGObject<GCancellable> cancel(g_cancellable_new());
    TWriteContext context{progress, cancel.Object};
    TGObject<GOutputStream> out(g_memory_output_stream_new_resizable());
    TGError error;
    if (!gcab_cabinet_write(cabinet.Object, out.Object, beforeWritingFile, writeProgress, &context,
                            cancel.Object, &error.Error)) {
        if (error.Cancelled() || g_cancellable_is_cancelled(cancel.Object))
            return false;
        throw EFileError("Cannot write the backup " + cabinetPath + ": " + error.Message());
    }
    g_output_stream_close(out.Object, nullptr, nullptr);
    auto *memory = G_MEMORY_OUTPUT_STREAM(out.Object);
    const std::string_view bytes(static_cast<const char *>(g_memory_output_stream_get_data(memory)),
                                 g_memory_output_stream_get_data_size(memory));
    try {
        WriteFileSafely(cabinetPath, bytes);
    } catch (const std::system_error &failure) {
        throw EFileError(failure.what());
    }
    return true;
}

std::string WordListBackupName(int year, int month, int day)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04d_%02d_%02d", year, month, day);
    return "word_list_backup_" + std::string(date);
}
