/*
 * Carries out the operations of TRegistry, and the copying, export and import of whole keys, on
 * the shared hive of a root. A path string is checked and split into names first, then walked from
 * the top of the hive's tree under the hive's mutex. An object remembers its open key as names
 * rather than as a node pointer, so a key deleted through another object is simply not found at
 * the next call. Changes mark the hive; CloseKey writes it, while copy and import write at once.
 */
#include "platform/Registry.h"

#include "platform/RegFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The names of a key path below its starting key; an empty or unusable name, or a path nested
// too deep, makes it invalid.
std::vector<std::string> splitKeyPath(std::string_view path, std::vector<std::string> base,
                                      bool &valid)
{
    valid = true;
    // One closing backslash is tolerated, so "A\B\" gives A and B. A lone "\" is left as it is and
    // fails below for its empty name, as does the gap in "A\\B".
    if (path.size() > 1 && path.back() == '\\')
        path.remove_suffix(1);
    while (!path.empty()) {
        const size_t separator = path.find('\\');
        const std::string_view name = path.substr(0, separator);
        // The names of the starting key count towards the depth: with 510 names in base, two more
        // are accepted and a third makes the path invalid.
        if (!IsValidRegKeyName(name) || base.size() >= MaxRegKeyDepth) {
            valid = false;
            return {};
        }
        base.emplace_back(name);
        if (separator == std::string_view::npos)
            break;
        path.remove_prefix(separator + 1);
    }
    return base;
}

std::vector<std::string> absolutePath(std::string_view path, bool &valid)
{
    // The leading backslash is optional here; "\" alone becomes the empty path, which is the root.
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    return splitKeyPath(path, {}, valid);
}

// The key at a path, created with the keys above it when missing; tells whether anything new
// was made.
RegKeyNode &createdKey(RegKeyNode &tree, const std::vector<std::string> &path, bool &created)
{
    RegKeyNode *node = &tree;
    for (const std::string &name : path) {
        // Looked up before adding, because AddChild does not tell a new key from an existing one.
        // The flag is only ever set, never cleared, so callers start it at false.
        RegKeyNode *child = node->Child(name);
        if (!child) {
            child = &node->AddChild(name);
            created = true;
        }
        node = child;
    }
    return *node;
}

size_t treeDepth(const RegKeyNode &key)
{
    // Counts the levels below the key: 0 for a key without sub-keys, 2 when its longest branch is
    // A\B.
    size_t depth = 0;
    for (const RegKeyNode *child : key.Children())
        depth = std::max(depth, treeDepth(*child) + 1);
    return depth;
}

bool isBelow(const std::vector<std::string> &path, const std::vector<std::string> &prefix)
{
    // Whole names are compared, so "Soft\AB" is not below "Soft\A". A path counts as below itself,
    // and an empty prefix accepts every path.
    if (path.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldRegName(path[i]) != FoldRegName(prefix[i]))
            return false;
    return true;
}

[[noreturn]] void failedToGet(const std::string &name)
{
    throw ERegistryException("Failed to get data for '" + name + "'");
}

[[noreturn]] void invalidType(const std::string &name)
{
    throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void failedToSet(const std::string &name)
{
    throw ERegistryException("Failed to set data for '" + name + "'");
}

} // namespace

TRegistry::TRegistry(HKEY root) : root_(root)
{
}

TRegistry::~TRegistry()
{
    // A hive that cannot be written stays changed in memory; the next close or flush tries again.
    try {
        // Destructors are noexcept by default, so a write failure that left this one would end the
        // program.
        CloseKey();
    } catch (const ERegistryException &) {
    }
}

std::string TRegistry::CurrentPath() const
{
    std::string path;
    for (const std::string &name : current_)
        path += (path.empty() ? "" : "\\") + name;
    return path;
}

RegHive &TRegistry::hive()
{
    // The hive is fetched at first use and then held, which keeps the returned reference valid for
    // the life of this object.
    if (!hive_)
        hive_ = SharedRegHive(root_);
    return *hive_;
}

std::vector<std::string> TRegistry::resolve(const std::string &key, bool &valid) const
{
    std::string_view path = key;
    if (!path.empty() && path.front() == '\\')
        return absolutePath(path, valid);
    // Relative names are appended to a copy of the open path. An empty key therefore means the
    // open key itself, or the root when none is open.
    return splitKeyPath(path, open_ ? current_ : std::vector<std::string>{}, valid);
}

bool TRegistry::OpenKey(const std::string &key, bool canCreate)
{
    bool valid = false;
    // Resolved before anything is changed, since a relative path starts from current_. When the
    // call returns false, current_ and open_ are as they were.
    std::vector<std::string> path = resolve(key, valid);
    if (!valid)
        return false;
    {
        RegHive &target = hive();
        std::lock_guard lock(target.Mutex());
        if (canCreate) {
            bool created = false;
            createdKey(target.Tree(), path, created);
            // Opening a key that was already there changes nothing, so the hive is not marked for
            // writing.
            if (created)
                target.MarkChanged();
        } else if (!target.Tree().Find(path)) {
            return false;
        }
    }
    current_ = std::move(path);
    open_ = true;
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string &key)
{
    const bool opened = OpenKey(key, false);
    readOnly_ = opened;
    return opened;
}

void TRegistry::CloseKey()
{
    // The object is reset before the write, so it counts as closed even when WriteIfChanged
    // throws.
    open_ = false;
    readOnly_ = false;
    current_.clear();
    // Without a hive this object has neither read nor changed anything, so there is nothing to
    // write.
    if (!hive_)
        return;
    std::lock_guard lock(hive_->Mutex());
    hive_->WriteIfChanged();
}

bool TRegistry::CreateKey(const std::string &key)
{
    bool valid = false;
    const std::vector<std::string> path = resolve(key, valid);
    // Failure is reported by exception here, not by false; a key that already exists is no failure
    // and also gives true.
    if (!valid || readOnly_)
        throw ERegistryException("Failed to create key " + key);
    RegHive &target = hive();
    std::lock_guard lock(target.Mutex());
    bool created = false;
    createdKey(target.Tree(), path, created);
    if (created)
        target.MarkChanged();
    return true;
}

bool TRegistry::DeleteKey(const std::string &key)
{
    bool valid = false;
    const std::vector<std::string> path = resolve(key, valid);
    // An empty path is the root, which has no parent to be removed from; this check also keeps
    // path.end() - 1 below valid.
    if (!valid || readOnly_ || path.empty())
        return false;
    RegHive &target = hive();
    std::lock_guard lock(target.Mutex());
    // A key is removed through its parent, whose map owns it: for A\B\C this finds A\B and erases
    // C with everything below it.
    RegKeyNode *parent = target.Tree().Find({path.begin(), path.end() - 1});
    if (!parent || !parent->RemoveChild(path.back()))
        return false;
    target.MarkChanged();
    return true;
}

bool TRegistry::KeyExists(const std::string &key)
{
    bool valid = false;
    const std::vector<std::string> path = resolve(key, valid);
    if (!valid)
        return false;
    RegHive &target = hive();
    std::lock_guard lock(target.Mutex());
    return target.Tree().Find(path) != nullptr;
}

bool TRegistry::HasSubKeys()
{
    return !GetKeyNames().empty();
}

std::vector<std::string> TRegistry::GetKeyNames()
{
    if (!open_)
        return {};
    RegHive &target = hive();
    std::lock_guard lock(target.Mutex());
    // The path is walked anew at each call, as the open key may have been deleted since; the list
    // is then empty.
    const RegKeyNode *node = target.Tree().Find(current_);
    return node ? node->ChildNames() : std::vector<std::string>{};
}

std::vector<std::string> TRegistry::GetValueNames()
{
    if (!open_)
        return {};
    RegHive &target = hive();
    std::lock_guard lock(target.Mutex());
    const RegKeyNode *node = target.Tree().Find(current_);
    return node ? node->ValueNames() : std::vector<std::string>{};
}

// Returns a pointer into the hive only for use while no other thread can change it: the callers
// below copy what they need under the hive's lock.
const RegValue *TRegistry::findValue(const std::string &name)
{
    if (!open_)
        return nullptr;
    const RegKeyNode *node = hive().Tree().Find(current_);
    return node ? node->Value(name) : nullptr;
}

bool TRegistry::ValueExists(const std::string &name)
{
    std::lock_guard lock(hive().Mutex());
    return findValue(name) != nullptr;
}

int TRegistry::GetDataSize(const std::string &name)
{
    std::lock_guard lock(hive().Mutex());
    const RegValue *value = findValue(name);
    if (!value)
        return -1;
    // The stored text has no closing NUL, so one is added for REG_SZ alone: "abc" gives 4 and an
    // empty string 1. Other types report their stored bytes.
    return static_cast<int>(value->Data.size()) + (value->Type == REG_SZ ? 1 : 0);
}

TRegDataType TRegistry::GetDataType(const std::string &name)
{
    std::lock_guard lock(hive().Mutex());
    const RegValue *value = findValue(name);
    if (!value)
        return rdUnknown;
    // REG_NONE, REG_MULTI_SZ and REG_QWORD also end up as rdUnknown, just like a missing value;
    // ValueExists tells the two cases apart.
    switch (value->Type) {
    case REG_SZ:
        return rdString;
    case REG_EXPAND_SZ:
        return rdExpandString;
    case REG_DWORD:
        return rdInteger;
    case REG_BINARY:
        return rdBinary;
    default:
        return rdUnknown;
    }
}

bool TRegistry::DeleteValue(const std::string &name)
{
    // A key opened for reading makes this return false, whereas the Write methods throw.
    if (!open_ || readOnly_)
        return false;
    RegHive &target = hive();
    std::lock_guard lock(target.Mutex());
    RegKeyNode *node = target.Tree().Find(current_);
    if (!node || !node->RemoveValue(name))
        return false;
    target.MarkChanged();
    return true;
}

int TRegistry::ReadInteger(const std::string &name)
{
    std::lock_guard lock(hive().Mutex());
    const RegValue *value = findValue(name);
    if (!value)
        failedToGet(name);
    // The size is checked along with the type because the loop below reads exactly bytes 0 to 3.
    if (value->Type != REG_DWORD || value->Data.size() != 4)
        invalidType(name);
    // Built from the highest byte down: 2C 01 00 00 gives 0, 0, 1, then 0x12C, which is 300. The
    // cast to uint8_t stops a byte such as 0xFF from being sign-extended over the bits already
    // gathered.
    uint32_t number = 0;
    for (int i = 3; i >= 0; --i)
        number = number << 8 | static_cast<uint8_t>(value->Data[i]);
    return static_cast<int32_t>(number);
}

void TRegistry::WriteInteger(const std::string &name, int value)
{
    // Lowest byte first, the order ReadInteger expects; shifting the unsigned form gives -2 the
    // bytes FE FF FF FF.
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    writeValue(name, {REG_DWORD, std::move(bytes)});
}

std::string TRegistry::ReadString(const std::string &name)
{
    std::lock_guard lock(hive().Mutex());
    const RegValue *value = findValue(name);
    if (!value)
        return {};
    // REG_EXPAND_SZ is refused as well, although GetDataType reports it as a kind of string.
    if (value->Type != REG_SZ)
        invalidType(name);
    return value->Data;
}

void TRegistry::WriteString(const std::string &name, const std::string &value)
{
    // A string ends at its first NUL, as it does when read back from the hive file.
    writeValue(name, {REG_SZ, value.substr(0, value.find('\0'))});
}

int TRegistry::ReadBinaryData(const std::string &name, void *buffer, int bufferSize)
{
    std::lock_guard lock(hive().Mutex());
    const RegValue *value = findValue(name);
    if (!value)
        return 0;
    // A negative bufferSize is raised to 0 before the cast; -1 would otherwise turn into a huge
    // limit and let the copy run past the buffer. Types not listed, such as REG_QWORD, are copied
    // as raw bytes.
    if (value->Type == REG_SZ || value->Type == REG_EXPAND_SZ || value->Type == REG_DWORD ||
        value->Data.size() > static_cast<size_t>(std::max(bufferSize, 0)))
        invalidType(name);
    // memcpy may not be given a null pointer even for zero bytes, so an empty value leaves the
    // buffer untouched.
    if (!value->Data.empty())
        std::memcpy(buffer, value->Data.data(), value->Data.size());
    return static_cast<int>(value->Data.size());
}

std::string TRegistry::ReadBinaryData(const std::string &name)
{
    std::lock_guard lock(hive().Mutex());
    const RegValue *value = findValue(name);
    if (!value)
        return {};
    if (value->Type == REG_SZ || value->Type == REG_EXPAND_SZ || value->Type == REG_DWORD)
        invalidType(name);
    return value->Data;
}

void TRegistry::WriteBinaryData(const std::string &name, const void *buffer, int size)
{
    // Tested before the cast to size_t, which would turn a negative size into an enormous one.
    if (size < 0)
        failedToSet(name);
    writeValue(name, {REG_BINARY,
                      std::string(static_cast<const char *>(buffer), static_cast<size_t>(size))});
}

void TRegistry::WriteBinaryData(const std::string &name, std::string_view bytes)
{
    writeValue(name, {REG_BINARY, std::string(bytes)});
}

void TRegistry::writeValue(const std::string &name, RegValue value)
{
    // All the Write methods end here, so this one test enforces the open key, the read-only state
    // and the name rules for each of them.
    if (!open_ || readOnly_ || !IsValidRegValueName(name))
        failedToSet(name);
    RegHive &target = hive();
    std::lock_guard lock(target.Mutex());
    RegKeyNode *node = target.Tree().Find(current_);
    // The key may have been deleted since it was opened; the write then fails rather than creating
    // it again.
    if (!node)
        failedToSet(name);
    node->SetValue(name, std::move(value));
    target.MarkChanged();
}

bool CopyRegistryKey(HKEY fromRoot, const std::string &fromPath, HKEY toRoot,
                     const std::string &toPath)
{
    bool valid = false;
    const std::vector<std::string> source = absolutePath(fromPath, valid);
    // An unusable source path counts as a missing key, while an unusable target path throws.
    if (!valid)
        return false;
    const std::vector<std::string> target = absolutePath(toPath, valid);
    if (!valid)
        throw ERegistryException("Failed to create key " + toPath);

    // The source is copied into a detached tree first. This way the two hive locks are never held
    // together, which could deadlock with a copy in the other direction or lock one hive twice. It
    // also allows a target inside the source, where a direct merge would keep descending into the
    // keys it had just added.
    RegKeyNode copy;
    {
        const std::shared_ptr<RegHive> from = SharedRegHive(fromRoot);
        std::lock_guard lock(from->Mutex());
        const RegKeyNode *key = from->Tree().Find(source);
        if (!key)
            return false;
        copy.MergeFrom(*key);
    }
    // Checked before the target is touched: 500 names plus a copy 13 levels deep make 513, over
    // the limit of 512, and no key is created.
    if (target.size() + treeDepth(copy) > MaxRegKeyDepth)
        throw ERegistryException("Failed to create key " + toPath);
    const std::shared_ptr<RegHive> to = SharedRegHive(toRoot);
    std::lock_guard lock(to->Mutex());
    bool created = false;
    createdKey(to->Tree(), target, created).MergeFrom(copy);
    // Marked whatever created says, because merging into an existing key can change its values
    // too.
    to->MarkChanged();
    to->WriteIfChanged();
    return true;
}

std::string ExportRegistryKey(HKEY root, const std::string &keyPath)
{
    bool valid = false;
    const std::vector<std::string> path = absolutePath(keyPath, valid);
    if (!valid)
        throw ERegistryException("Invalid key path " + keyPath);
    const std::shared_ptr<RegHive> hive = SharedRegHive(root);
    // Held until the text is complete, since it is built from the live nodes of the tree.
    std::lock_guard lock(hive->Mutex());
    const RegKeyNode *key = hive->Tree().Find(path);
    return key ? WriteRegKeyText(root, path, *key) : std::string();
}

void ImportRegistryText(std::string_view text, const std::string &sourceName, HKEY root,
                        const std::string &keyPath)
{
    // The text is parsed in full before the call, so an exception from the parser leaves the hive
    // untouched.
    ImportRegistryContent(ParseRegText(text, sourceName), sourceName, root, keyPath);
}

void ImportRegistryContent(const RegFileContent &content, const std::string &sourceName, HKEY root,
                           const std::string &keyPath)
{
    bool valid = false;
    const std::vector<std::string> prefix = absolutePath(keyPath, valid);
    if (!valid)
        throw ERegistryException("Invalid key path " + keyPath);
    const std::string allowed = RegKeyFullName(root, prefix);
    // Every key is checked before the first is applied, so a single key outside the allowed path
    // stops the whole import.
    for (const RegFileKey &key : content.Keys)
        if (key.Root != root || !isBelow(key.Path, prefix))
            throw ERegistryFileError(sourceName, key.Line,
                                     "the key \"" + RegKeyFullName(key.Root, key.Path) +
                                         "\" lies outside \"" + allowed +
                                         "\"; nothing was imported");
    const std::shared_ptr<RegHive> hive = SharedRegHive(root);
    std::lock_guard lock(hive->Mutex());
    ApplyRegFile(content, hive->Tree());
    // The tree already holds the imported keys at this point; if the write below throws, they stay
    // in memory.
    hive->MarkChanged();
    hive->WriteIfChanged();
}
