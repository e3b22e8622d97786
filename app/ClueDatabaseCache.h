#pragma once

#include "clues/ClueDatabaseNames.h"
#include "common/Exceptions.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class TClueDatabase;

/// The key under which a file is cached: its canonical path, so two names of one file share an
/// entry and names that differ only in letter case do not.
std::string SharedFileKey(const std::string &path);

/// Objects opened on files that open puzzles share: one object per file, however many puzzles
/// use it, with a count of its users beyond the first.
template <class TObject> class TSharedFileCache
{
public:
    /// Opens the object of a path, asking the user nothing when quiet; throws when it cannot.
    using TOpener = std::function<std::shared_ptr<TObject>(const std::string &path, bool quiet)>;

    explicit TSharedFileCache(TOpener opener) : opener_(std::move(opener)) {}

    /// The object of the path: the cached one with one more user, or a newly opened one. When
    /// opening fails, quiet gives null; otherwise an error the user is to see (EQvError)
    /// reaches the caller and any other failure gives null.
    TObject *Open(const std::string &path, bool quiet)
    {
        const std::string key = SharedFileKey(path);
        if (const auto found = entries_.find(key); found != entries_.end()) {
            ++found->second.UseCount;
            return found->second.Object.get();
        }
        std::shared_ptr<TObject> object;
        try {
            object = opener_(path, quiet);
        } catch (const EQvError &) {
            if (!quiet)
                throw;
            return nullptr;
        } catch (const std::exception &) {
            return nullptr;
        }
        if (!object)
            return nullptr;
        TObject *opened = object.get();
        entries_.emplace(key, TEntry{path, std::move(object), 0});
        return opened;
    }

    /// Gives back one use; the last one frees the object. Null does nothing.
    void Release(TObject *object)
    {
        const auto found = find(object);
        if (found == entries_.end())
            return;
        if (found->second.UseCount > 0)
            --found->second.UseCount;
        else
            entries_.erase(found);
    }

    /// The path the object was opened under; empty for one not in the cache.
    std::string PathOf(const TObject &object) const
    {
        const auto found = find(&object);
        return found == entries_.end() ? std::string() : found->second.Path;
    }
    /// The users beyond the first; -1 for an object not in the cache.
    int UseCount(const TObject &object) const
    {
        const auto found = find(&object);
        return found == entries_.end() ? -1 : found->second.UseCount;
    }
    bool Empty() const { return entries_.empty(); }

private:
    struct TEntry
    {
        std::string Path;
        std::shared_ptr<TObject> Object;
        int UseCount = 0;
    };
    using TEntries = std::map<std::string, TEntry>;

    typename TEntries::iterator find(const TObject *object)
    {
        auto it = entries_.begin();
        while (it != entries_.end() && (!object || it->second.Object.get() != object))
            ++it;
        return it;
    }
    typename TEntries::const_iterator find(const TObject *object) const
    {
        auto it = entries_.begin();
        while (it != entries_.end() && (!object || it->second.Object.get() != object))
            ++it;
        return it;
    }

    TOpener opener_;
    TEntries entries_;
};

/// The main window's cache of open clue databases.
using TClueDatabaseCache = TSharedFileCache<TClueDatabase>;
