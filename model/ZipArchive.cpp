/*
 * Reads one document out of a zip archive held in memory and builds new archives in memory, using
 * libzip. Reading opens the bytes as a read-only archive, picks an entry by name and unpacks it
 * piece by piece under a size limit. Writing lets libzip fill a memory buffer and copies the
 * finished bytes out after the archive is closed. Failed libzip calls that stop the work surface
 * as EZipError, and handles are released on those paths too.
 */
#include "model/ZipArchive.h"

#include <memory>
#include <zip.h>

namespace {

// Discarding drops the handle without writing anything back, which is enough for an archive that
// is only read.
struct TZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct TZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
struct TZipSourceFreer
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;
using TZipFilePtr = std::unique_ptr<zip_file_t, TZipFileCloser>;
using TZipSourcePtr = std::unique_ptr<zip_source_t, TZipSourceFreer>;

const char *const NotAnArchive = "The file is not a readable zip archive.";

// The source refers to the caller's bytes without copying them, so data must outlive the returned
// archive.
TZipPtr OpenArchive(std::string_view data)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    zip_error_fini(&error);
    if (!source)
        throw EZipError(NotAnArchive);
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        // A successful open hands the source over to the archive; after a failed one it still
        // belongs to this function.
        zip_source_free(source);
        throw EZipError(NotAnArchive);
    }
    return TZipPtr(archive);
}

// The index of the first entry that a "*.*" pattern matches: a file name with a dot.
zip_int64_t FindDocumentEntry(zip_t *archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        if (!name)
            continue;
        const std::string_view entry(name);
        // Folder entries end in "/", so "a.b/" is passed over despite its dot, as is a plain name
        // such as "mimetype".
        if (!entry.empty() && entry.back() != '/' && entry.find('.') != std::string_view::npos)
            return index;
    }
    throw EZipError("The zip archive holds no document.");
}

// Reads the entry in pieces, so that an entry whose stored size is false still cannot unpack
// past the limit.
std::string ReadEntry(zip_t *archive, zip_int64_t index, size_t maxSize)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A declared size above the limit is refused before anything is unpacked; an entry without a
    // known size goes on to the loop.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > maxSize)
        throw EZipError("The document in the zip archive is too large.");
    TZipFilePtr file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw EZipError("The document in the zip archive cannot be unpacked.");
    std::string content;
    char buffer[65536];
    while (true) {
        const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
        if (read < 0)
            throw EZipError("The document in the zip archive is damaged.");
        if (read == 0)
            break;
        // Checked before appending, so content never exceeds maxSize: with a limit of 100000, a
        // piece of 65536 fits, but a further 40000 would make 105536 and throws.
        if (content.size() + static_cast<size_t>(read) > maxSize)
            throw EZipError("The document in the zip archive is too large.");
        content.append(buffer, static_cast<size_t>(read));
    }
    return content;
}

[[noreturn]] void ThrowCannotWrite()
{
    throw EZipError("The zip archive could not be made.");
}

} // namespace

bool IsZipData(std::string_view data)
{
    // The length test comes first so that shorter data is not indexed. A match does not prove that
    // the archive can be opened.
    return data.size() >= 2 && data[0] == 'P' && data[1] == 'K';
}

std::string ReadFirstZipEntry(std::string_view archive, size_t maxSize)
{
    TZipPtr zip = OpenArchive(archive);
    return ReadEntry(zip.get(), FindDocumentEntry(zip.get()), maxSize);
}

std::string MakeZipArchive(const std::string &entryName, std::string_view content)
{
    return MakeZipArchive({{entryName, content}});
}

std::string MakeZipArchive(const std::vector<TZipEntry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    TZipSourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!target)
        ThrowCannotWrite();
    // The archive writes into the target; the target is kept past the archive's close so that
    // the bytes can be taken from it.
    zip_source_keep(target.get());
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        // Gives back the reference added by the keep; target still releases its own.
        zip_source_free(target.get());
        ThrowCannotWrite();
    }
    for (const auto &[name, content] : entries) {
        // The bytes are not copied here but read when the archive is closed, so the views in
        // entries must stay valid until then.
        zip_source_t *entry = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!entry || zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns the entry source only once it has been added.
            if (entry)
                zip_source_free(entry);
            zip_discard(archive);
            ThrowCannotWrite();
        }
    }
    // Closing compresses the entries and writes the archive into target. A failed close leaves the
    // handle open, so it must still be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        ThrowCannotWrite();
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target.get(), &stat) != 0 || zip_source_open(target.get()) != 0)
        ThrowCannotWrite();
    std::string bytes(static_cast<size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(target.get(), bytes.data(), bytes.size());
    zip_source_close(target.get());
    // A short read counts as a failure, so a truncated archive is not returned.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        ThrowCannotWrite();
    return bytes;
}
