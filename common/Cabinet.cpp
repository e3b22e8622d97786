/*
 * Writes and reads cabinet files through libgcab, with small owners that release the GLib objects
 * and errors on every way out. The writer collects entries in one compressed folder and produces
 * output only in Write, where the progress callbacks can cancel the work. The reader loads the
 * directory in its constructor and keeps the stream, which Extract needs later to get at the data.
 * Both constructors of the reader, from a path and from memory, end in the private one that takes
 * a prepared TData. Library failures come out as EFileError.
 */
#include "common/Cabinet.h"

#include "common/Exceptions.h"
#include "common/RegularFile.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <libgcab.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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
    // A copy would drop the same reference a second time in its destructor.
    TGObject(const TGObject &) = delete;
    TGObject &operator=(const TGObject &) = delete;
};

/// Owns one GError.
struct TGError
{
    // Library calls take the address of this field and fill it only when they fail, so it stays
    // null after a success.
    GError *Error = nullptr;
    ~TGError()
    {
        if (Error)
            g_error_free(Error);
    }
    std::string Message() const { return Error ? Error->message : "unknown error"; }
};

bool endsWithNoCase(const std::string &name, std::string_view extension)
{
    // The name must be longer than the extension, so a file called just ".txt" does not match
    // ".txt". The comparison runs backwards from both ends.
    return name.size() > extension.size() &&
           std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

/// The regular files below folder with that extension, as paths relative to it, sorted.
std::vector<fs::path> filesOf(const fs::path &folder, std::string_view extension,
                              TFolderDepth depth)
{
    // An iteration error ends the walk quietly, and the files found up to then are still returned.
    std::vector<fs::path> files;
    std::error_code error;
    auto take = [&](const fs::directory_entry &entry) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) &&
            (extension.empty() || endsWithNoCase(entry.path().filename().string(), extension)))
            files.push_back(fs::relative(entry.path(), folder, ignored));
    };
    if (depth == TFolderDepth::WithSubFolders)
        for (auto it = fs::recursive_directory_iterator(folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            take(*it);
    else
        for (auto it = fs::directory_iterator(folder, error);
             !error && it != fs::directory_iterator(); it.increment(error))
            take(*it);
    // Directory iteration has no defined order; sorting makes the order of the entries repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

struct TWriteContext
{
    const TBackupProgress &Progress;
    GCancellable *Cancel;

    // This only signals the cancellable. The library call then gives up, and Write sees the signal
    // and returns false.
    void AskToStop() const
    {
        if (Progress.Stop && Progress.Stop())
            g_cancellable_cancel(Cancel);
    }
};

gboolean beforeWritingFile(GCabFile *file, gpointer data)
{
    const auto &context = *static_cast<TWriteContext *>(data);
    if (context.Progress.BeforeFile)
        context.Progress.BeforeFile(gcab_file_get_name(file));
    // The stop request travels through the cancellable, so the return value is TRUE either way.
    context.AskToStop();
    return TRUE;
}

// The byte counts are not used; the call serves as a further chance to notice a stop while data is
// being written.
void writeProgress(goffset, goffset, gpointer data)
{
    static_cast<TWriteContext *>(data)->AskToStop();
}

struct TExtractContext
{
    // Refers to the caller's function without copying it, so a context must not outlive the
    // Extract call that made it.
    const std::function<std::string(const TCabEntry &)> &StagedName;
};

gboolean chooseForExtraction(GCabFile *file, gpointer data)
{
    const auto &context = *static_cast<TExtractContext *>(data);
    const std::string staged =
        context.StagedName({gcab_file_get_name(file), gcab_file_get_size(file)});
    // FALSE makes the library pass over this entry.
    if (staged.empty())
        return FALSE;
    // Replaces the name stored in the cabinet, which would otherwise decide where the file is
    // written below the target folder.
    gcab_file_set_extract_name(file, staged.c_str());
    return TRUE;
}

} // namespace

struct TSTCabWriter::TData
{
    TGObject<GCabCabinet> Cabinet{gcab_cabinet_new()};
    // Borrowed: the cabinet holds the reference that keeps the folder alive.
    GCabFolder *Folder = nullptr;
};

TSTCabWriter::TSTCabWriter() : data_(std::make_unique<TData>())
{
    data_->Folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    gcab_cabinet_add_folder(data_->Cabinet.Object, data_->Folder, nullptr);
    // The cabinet took its own reference when the folder was added, so the one from
    // gcab_folder_new is given up here. The pointer stays valid as long as Cabinet does.
    g_object_unref(data_->Folder);
}

TSTCabWriter::~TSTCabWriter() = default;

void TSTCabWriter::AddFile(const std::string &entryName, const std::string &path)
{
    TGObject<GFile> file(g_file_new_for_path(path.c_str()));
    TGObject<GCabFile> entry(gcab_file_new_with_file(entryName.c_str(), file.Object));
    TGError error;
    // The folder keeps its own reference to the entry, so the local owners may release theirs on
    // return. A refused entry is reported under its source path.
    if (!gcab_folder_add_file(data_->Folder, entry.Object, FALSE, nullptr, &error.Error))
        throw EFileError("Cannot back up " + path + ": " + error.Message());
}

void TSTCabWriter::AddFolder(const std::string &cabinetFolder, const std::string &sourceFolder,
                             std::string_view extension, TFolderDepth depth)
{
    for (const fs::path &relative : filesOf(sourceFolder, extension, depth)) {
        // The separator goes only between the parts of the relative path. "Lists\" with "a/b.txt"
        // gives "Lists\a\b.txt", but "Lists" would give "Listsa\b.txt", so cabinetFolder has to
        // bring its own final "\".
        std::string name = cabinetFolder;
        for (const fs::path &part : relative)
            name += (name.size() > cabinetFolder.size() ? "\\" : "") + part.string();
        AddFile(name, (fs::path(sourceFolder) / relative).string());
    }
}

void TSTCabWriter::AddBytes(const std::string &entryName, std::string_view bytes)
{
    // g_bytes_new copies the data, so the caller's buffer need not last until Write. The entry
    // holds its own reference, which is why this one can be dropped at once.
    GBytes *copy = g_bytes_new(bytes.data(), bytes.size());
    TGObject<GCabFile> entry(gcab_file_new_with_bytes(entryName.c_str(), copy));
    g_bytes_unref(copy);
    TGError error;
    if (!gcab_folder_add_file(data_->Folder, entry.Object, FALSE, nullptr, &error.Error))
        throw EFileError("Cannot back up " + entryName + ": " + error.Message());
}

bool TSTCabWriter::Write(const std::string &cabinetPath, const TBackupProgress &progress)
{
    try {
        // Until Commit is reached, the output goes to the temporary name; each earlier return or
        // exception leaves this block without committing.
        SafeFile target(cabinetPath, 0600);
        TGObject<GFile> file(g_file_new_for_path(target.TempName().c_str()));
        TGError error;
        // Read and write, so that the writer can go back to fill in what it knows only later.
        TGObject<GFileIOStream> stream(g_file_open_readwrite(file.Object, nullptr, &error.Error));
        if (!stream.Object)
            throw EFileError("Cannot write the backup " + cabinetPath + ": " + error.Message());
        GOutputStream *out = g_io_stream_get_output_stream(G_IO_STREAM(stream.Object));
        TGObject<GCancellable> cancel(g_cancellable_new());
        TWriteContext context{progress, cancel.Object};
        const bool written =
            gcab_cabinet_write(data_->Cabinet.Object, out, beforeWritingFile, writeProgress,
                               &context, cancel.Object, &error.Error);
        // Cancellation has to be checked before the result: a cancelled write also reports
        // failure, and a stop asked for by the user would otherwise be thrown as an error.
        if (g_cancellable_is_cancelled(cancel.Object))
            return false;
        // Closing can fail too, for instance when the last data cannot be stored, so it must
        // succeed before the file is put in place.
        if (!written || !g_io_stream_close(G_IO_STREAM(stream.Object), nullptr, &error.Error))
            throw EFileError("Cannot write the backup " + cabinetPath + ": " + error.Message());
        target.Commit();
        return true;
    } catch (const std::system_error &failure) {
        // Turns system errors raised in the block into the one exception type that callers are
        // told to expect.
        throw EFileError(failure.what());
    }
}

struct TSTCabReader::TData
{
    // Declared before Cabinet so that it is destroyed after it; the cabinet reads from this
    // stream.
    TGObject<GInputStream> Stream;
    TGObject<GCabCabinet> Cabinet{gcab_cabinet_new()};
};

TSTCabReader::TSTCabReader(std::unique_ptr<TData> data) : data_(std::move(data))
{
    TGError error;
    // A null stream is how the path constructor passes on that the file could not be opened.
    if (!data_->Stream.Object)
        throw EFileError("The file cannot be read");
    if (!gcab_cabinet_load(data_->Cabinet.Object, data_->Stream.Object, nullptr, &error.Error))
        throw EFileError("Not a cabinet file: " + error.Message());
    // The array belongs to the cabinet and is not freed here. Each file list below is a fresh list
    // of borrowed files, so only its links are freed.
    GPtrArray *folders = gcab_cabinet_get_folders(data_->Cabinet.Object);
    for (guint i = 0; i < folders->len; ++i) {
        auto *folder = static_cast<GCabFolder *>(g_ptr_array_index(folders, i));
        GSList *files = gcab_folder_get_files(folder);
        for (GSList *item = files; item; item = item->next) {
            auto *file = GCAB_FILE(item->data);
            entries_.push_back({gcab_file_get_name(file), gcab_file_get_size(file)});
        }
        g_slist_free(files);
    }
}

TSTCabReader::TSTCabReader(const std::string &cabinetPath)
    : TSTCabReader([&] {
          // The lambda runs before the delegated constructor. On failure it hands over data with
          // no stream, and that constructor throws.
          auto data = std::make_unique<TData>();
          // The cabinet is read through its descriptor's own name, which stays the regular file
          // that was checked whatever is put in the path's place meanwhile; GLib's stream of it
          // can seek, as the cabinet reader needs.
          const int descriptor = OpenRegularFile(cabinetPath, O_RDONLY);
          if (descriptor < 0)
              return data;
          const std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
          TGObject<GFile> file(g_file_new_for_path(opened.c_str()));
          // Opening the /proc name gives the stream a descriptor of its own, so the first one can
          // be closed straight afterwards.
          data->Stream.Object = G_INPUT_STREAM(g_file_read(file.Object, nullptr, nullptr));
          ::close(descriptor);
          return data;
      }())
{
}

std::unique_ptr<TSTCabReader> TSTCabReader::FromBytes(std::string_view bytes)
{
    auto data = std::make_unique<TData>();
    GBytes *copy = g_bytes_new(bytes.data(), bytes.size());
    // The stream keeps its own reference to the copied bytes, so the reader does not depend on the
    // caller's buffer.
    data->Stream.Object = g_memory_input_stream_new_from_bytes(copy);
    g_bytes_unref(copy);
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    return std::unique_ptr<TSTCabReader>(new TSTCabReader(std::move(data)));
}

TSTCabReader::~TSTCabReader() = default;

void TSTCabReader::Extract(const std::string &folder,
                           const std::function<std::string(const TCabEntry &entry)> &stagedName)
{
    // Lives on the stack, which is enough because the extraction calls back only before it
    // returns.
    TExtractContext context{stagedName};
    TGObject<GFile> into(g_file_new_for_path(folder.c_str()));
    TGError error;
    if (!gcab_cabinet_extract(data_->Cabinet.Object, into.Object, chooseForExtraction, nullptr,
                              &context, nullptr, &error.Error))
        throw EFileError("The backup file is damaged or cannot be extracted: " + error.Message());
}
