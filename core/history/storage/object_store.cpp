#include "history/storage/object_store.h"

#include "failure.h"
#include "history/storage/alternates.h"
#include "history/storage/delta.h"
#include "platform/system_reason.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quillmere {

using git::text_of;

namespace {

namespace fs = std::filesystem;

// The latest version of each folder that a walk goes through, whole, and
// whatever else fits: the versions before come from them one reverse step
// at a time, so a few versions of each busy folder are enough, and every
// megabyte more costs every run its megabyte.
constexpr size_t cache_budget = 6 << 20;
// A step back down a chain is some tens of bytes for a folder's version.
constexpr size_t reverse_budget = 4 << 20;

// Going back down a chain applies one reverse delta a step; a step not kept,
// or a long way round, leaves the read to the chain itself.
constexpr size_t longest_way_back = 64;

// Reference deltas followed from one pack into another, at most.
constexpr size_t most_packs_entered = 16;

bool is_delta(git_object_t type) { return type == GIT_OBJECT_OFS_DELTA || type == GIT_OBJECT_REF_DELTA; }

// Loose objects, which libgit2 reads, are asked for their size first:
// beyond this, no commit or folder git writes.
constexpr std::uint64_t largest_unpacked_object = 16 << 20;

MappedFile mapped(const std::string& path)
{
    MappedFile file;
    if (const std::error_code error = file.open(path))
        throw HistoryFailure("cannot read " + path + ": " + system_reason(error));
    return file;
}

// A clone made with --filter keeps the objects it left out on a promisor
// remote, which git fetches from one at a time as it comes to need them;
// gives that remote's name, or none for a complete clone.
std::optional<std::string> promisor_remote(git_repository* repository)
{
    git_config* config = nullptr;
    if (git_repository_config_snapshot(&config, repository) < 0)
        return std::nullopt;
    // remote.NAME.promisor, looked for without git_config_foreach_match:
    // libgit2 1.5 leaks each name its regular expression does not match.
    std::optional<std::string> remote;
    git_config_foreach(config, [](const git_config_entry* entry, void* found) {
        const std::string_view name = entry->name;
        const std::string_view start = "remote.", end = ".promisor";
        int value = 0;
        if (name.size() > start.size() + end.size() && name.starts_with(start) && name.ends_with(end) &&
            git_config_parse_bool(&value, entry->value) == 0 && value) {
            *static_cast<std::optional<std::string>*>(found) =
                name.substr(start.size(), name.size() - start.size() - end.size());
        }
        return 0;
    }, &remote);
    git_config_entry* entry = nullptr;
    if (!remote && git_config_get_entry(&entry, config, "extensions.partialclone") == 0)
        remote = entry->value;
    git_config_entry_free(entry);
    git_config_free(config);
    return remote;
}

std::string root_of(git_repository* repository)
{
    const char* work_tree = git_repository_workdir(repository);
    return work_tree ? work_tree : git_repository_path(repository);
}

// libgit2 1.5 waits for ever for the rest of a loose object's zlib stream
// where the stream is cut short, as a crash while git wrote the object
// leaves it: the stream is read through to its end here first, and one
// that breaks off is refused as damage. An object that is not loose, or
// larger than libgit2 is then asked to read, is left to libgit2.
void refuse_cut_loose_object(git_repository* repository, const std::vector<std::string>& folders, const git_oid& id)
{
    const std::string hex = text_of(id);
    MappedFile file;
    const auto opened = [&](const std::string& folder) {
        return !file.open(utf8_of(path_of(folder) / hex.substr(0, 2) / hex.substr(2)));
    };
    if (std::none_of(folders.begin(), folders.end(), opened))
        return;
    Inflater inflater;
    std::string_view input = file.bytes();
    std::string sink(16 << 10, '\0');
    for (std::uint64_t inflated = 0; inflated <= largest_unpacked_object + 64;) {
        const size_t input_before = input.size();
        size_t filled = 0;
        const Inflater::Step step = inflater.inflate_some(input, sink, filled);
        if (step == Inflater::Step::ended)
            return;
        if (step == Inflater::Step::broken || (filled == 0 && input.size() == input_before))
            throw HistoryFailure("the git repository of " + root_of(repository) + " is damaged: its history's object " +
                                 hex + " is cut short or broken; git fsck names the damage, and a fresh clone mends it");
        inflated += filled;
    }
}

}  // namespace

ObjectStore::ObjectStore(git_repository* repository)
    : repository_(repository),
      cache_(cache_budget),
      reverse_deltas_(reverse_budget),
      replacements_(repository),
      grafts_(Grafts::of_repository(repository))
{
    open_packs();
    open_loose_objects();
}

CommitFields ObjectStore::commit(const git_oid& id)
{
    const RawObject object = read(id, "commit");
    if (object.type != GIT_OBJECT_COMMIT)
        throw HistoryFailure("the history is damaged: " + text_of(id) + ", named as a commit, is no commit");
    CommitFields fields = commit_fields(*object.data);
    if (const std::vector<git_oid>* parents = grafts_.parents_of(id))
        fields.parents = *parents;
    return fields;
}

Tree ObjectStore::tree(const git_oid& id)
{
    RawObject object = read(id, "folder");
    if (object.type != GIT_OBJECT_TREE)
        throw HistoryFailure("the history is damaged: " + text_of(id) + ", named as a folder, is no tree");
    return {id, std::move(object.data)};
}

// libgit2 reads the loose objects and only those: its own pack reader
// waits for ever on some damaged packs, which are all read here instead.
void ObjectStore::open_loose_objects()
{
    git_odb* odb = nullptr;
    git::check(git_odb_new(&odb), "cannot read the objects of the history");
    odb_.reset(odb);
    int priority = static_cast<int>(object_folders_.size());
    for (const std::string& folder : object_folders_) {
        git_odb_backend* loose = nullptr;
        git::check(git_odb_backend_loose(&loose, folder.c_str(), -1, 0, 0, 0),
                   "cannot read the loose objects of " + folder);
        git::check(git_odb_add_backend(odb, loose, priority--), "cannot read the loose objects of " + folder);
    }
}

// The packs of the repository's own objects and of its alternates.
void ObjectStore::open_packs()
{
    const std::string objects = utf8_of(path_of(git_repository_commondir(repository_)) / "objects");
    object_folders_ = object_folders(objects);
    for (const std::string& folder : object_folders_)
        open_packs_in(path_of(folder) / "pack");
}

// A pack counts once both its index and the pack itself are there, as git
// counts it.
void ObjectStore::open_packs_in(const std::filesystem::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        fs::path index_path = entry->path();
        if (index_path.extension() != ".idx")
            continue;
        const fs::path pack_path = fs::path(index_path).replace_extension(".pack");
        if (!fs::is_regular_file(pack_path, error)) {
            error.clear();
            continue;
        }
        MappedFile index_file = mapped(utf8_of(index_path));
        PackIndex index = PackIndex::read(utf8_of(index_path), index_file.bytes());
        MappedFile pack_file = mapped(utf8_of(pack_path));
        PackFile file(utf8_of(pack_path), pack_file.bytes());
        packs_.push_back({std::move(index_file), std::move(pack_file), std::move(index), std::move(file)});
    }
}

// libgit2 reads no object through the replace refs, so the replacement is
// looked for here, before any read.
RawObject ObjectStore::read(const git_oid& named, const char* kind)
{
    const git_oid& id = replacements_.object_for(named);
    for (size_t pack = 0; pack < packs_.size(); ++pack) {
        if (const std::optional<std::uint64_t> offset = packs_[pack].index.offset_of(id))
            return read_packed(pack, *offset);
    }
    if (!git_oid_equal(&id, &named) && !git_odb_exists(odb_.get(), &id))
        throw HistoryFailure("the replace ref " + replacements_.ref_of(named) + " replaces the object " +
                             text_of(named) + " by " + text_of(id) + ", which the repository lacks and which git "
                             "looks for too; delete the replacement with git replace -d " + text_of(named));
    return read_through_libgit2(id, kind);
}

RawObject ObjectStore::read_packed(size_t pack, std::uint64_t offset)
{
    if (const RawObject* kept = cache_.find({pack, offset}))
        return *kept;
    if (std::optional<RawObject> object = read_by_going_back(pack, offset))
        return std::move(*object);
    return read_down_the_chain(pack, offset);
}

// Follows the steps back from the object to one above it that is kept,
// then applies them from there.
std::optional<RawObject> ObjectStore::read_by_going_back(size_t pack, std::uint64_t offset)
{
    std::vector<const ReverseDeltas::Step*> steps;
    const RawObject* kept = nullptr;
    for (std::uint64_t at = offset; kept == nullptr; at = steps.back()->newer) {
        const ReverseDeltas::Step* step = reverse_deltas_.find({pack, at});
        if (step == nullptr || steps.size() == longest_way_back)
            return std::nullopt;
        steps.push_back(step);
        kept = cache_.find({pack, step->newer});
    }
    RawObject object = *kept;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        object = {(*step)->type, std::make_shared<const std::string>(through_delta(pack, apply_delta, *object.data, (*step)->delta))};
    // The walk goes back from this version next, most likely, so it is
    // spared as the one it came from was.
    cache_.add({pack, offset}, object, true);
    return object;
}

// Goes from the entry towards the chain's end until an object is at hand,
// then applies the deltas back up, each result the base of the next. Of the
// objects passed on the way only the first, a whole object that other
// deltas may start from, is kept; each of the others is left as a step back
// from the one above it. A reference delta's base is looked for by its id
// in the same pack first; one in another pack is read from there, a
// counted step (read_base_elsewhere), so that packs naming each other's
// objects in a circle cannot send this reader round for ever.
RawObject ObjectStore::read_down_the_chain(size_t pack, std::uint64_t offset)
{
    PackFile& file = packs_[pack].file;
    std::vector<std::pair<std::uint64_t, PackEntry>> deltas;
    RawObject object;
    // Where in the pack the object that the next delta applies to lies;
    // none for a base read through libgit2.
    std::optional<std::uint64_t> below;
    for (;;) {
        if (const RawObject* kept = cache_.find({pack, offset})) {
            object = *kept;
            below = offset;
            break;
        }
        const PackEntry entry = file.entry_at(offset);
        if (!is_delta(entry.type)) {
            object = {entry.type, std::make_shared<const std::string>(file.data_of(entry))};
            // A commit is read once by the walk, which keeps what it needs.
            if (entry.type != GIT_OBJECT_COMMIT)
                cache_.add({pack, offset}, object);
            below = offset;
            break;
        }
        deltas.emplace_back(offset, entry);
        if (entry.type == GIT_OBJECT_OFS_DELTA) {
            offset = entry.base_offset;
        } else if (const std::optional<std::uint64_t> base = packs_[pack].index.offset_of(entry.base_id)) {
            offset = *base;
        } else {
            object = read_base_elsewhere(pack, entry.base_id);
            break;
        }
        // git writes chains of at most 4,095 deltas.
        if (deltas.size() > 10'000)
            file.fail("an object's deltas run in a circle");
    }
    for (auto delta = deltas.rbegin(); delta != deltas.rend(); ++delta) {
        const std::string data = file.data_of(delta->second);
        RawObject result{object.type, std::make_shared<const std::string>(through_delta(pack, apply_delta, *object.data, data))};
        if (below)
            reverse_deltas_.add({pack, *below}, {delta->first, object.type, through_delta(pack, reverse_delta, *object.data, data)});
        below = delta->first;
        object = std::move(result);
    }
    if (!deltas.empty())
        cache_.add({pack, deltas.front().first}, object);
    return object;
}

// A reference delta's base that another pack holds is read from there, a
// step into that pack counted; only a base that no pack holds is left to
// libgit2, which follows a delta on itself, or packs that name each other's
// objects in a circle, until it waits on its own lock for ever. git writes
// no delta on an object of another pack, so a few steps are plenty.
RawObject ObjectStore::read_base_elsewhere(size_t pack, const git_oid& id)
{
    for (size_t other = 0; other < packs_.size(); ++other) {
        const std::optional<std::uint64_t> offset = other == pack ? std::nullopt : packs_[other].index.offset_of(id);
        if (!offset)
            continue;
        if (packs_entered_ == most_packs_entered)
            packs_[pack].file.fail("an object's deltas run in a circle");
        ++packs_entered_;
        struct Leave {
            size_t& entered;
            ~Leave() { --entered; }
        } leave{packs_entered_};
        return read_packed(other, *offset);
    }
    return read_through_libgit2(id, "delta's base");
}

// A delta applied or reversed within what the pack may hold; a delta that
// does not fit is the pack's damage, told by the pack's name.
std::string ObjectStore::through_delta(size_t pack, DeltaStep step, std::string_view base, std::string_view delta)
{
    const PackFile& file = packs_[pack].file;
    try {
        return step(base, delta, file.largest_object());
    } catch (const DeltaFailure& failure) {
        file.fail(failure.reason());
    }
}

RawObject ObjectStore::read_through_libgit2(const git_oid& id, const char* kind)
{
    refuse_cut_loose_object(repository_, object_folders_, id);
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    const int found = git_odb_read_header(&size, &type, odb_.get(), &id);
    if (found == GIT_ENOTFOUND)
        missing(id, kind);
    git::check(found, "cannot read the history's object " + text_of(id));
    if (size > largest_unpacked_object)
        throw HistoryFailure("the history is damaged: its object " + text_of(id) +
                             " is larger than any commit or folder git writes; git fsck names the damage");
    git_odb_object* read = nullptr;
    git::check(git_odb_read(&read, odb_.get(), &id), "cannot read the history's object " + text_of(id));
    const git::OdbObject object(read);
    const auto* data = static_cast<const char*>(git_odb_object_data(object.get()));
    return {git_odb_object_type(object.get()),
            std::make_shared<const std::string>(data, git_odb_object_size(object.get()))};
}

void ObjectStore::missing(const git_oid& id, const char* kind)
{
    const std::string root = root_of(repository_);
    if (const std::optional<std::string> remote = promisor_remote(repository_))
        throw HistoryFailure("the git repository of " + root + " is a partial clone that lacks a " + kind +
                             " of its history (" + text_of(id) + "), which git fetches as it comes to need it; "
                             "fetch them all at once with git fetch --refetch --filter=blob:none " + *remote +
                             " and git config remote." + *remote + ".partialclonefilter blob:none, or make a "
                             "full clone");
    throw HistoryFailure("the git repository of " + root + " is damaged: its history's " + kind + " " +
                         text_of(id) + " is missing; git fsck names the damage, and a fresh clone mends it");
}

}  // namespace quillmere
