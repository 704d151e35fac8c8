#include "history/object_store.h"

#include "failure.h"
#include "history/delta.h"

#include <filesystem>
#include <system_error>

namespace quillmere {

namespace {

namespace fs = std::filesystem;

// The trees of many commits of a site with thousands of pages, and the
// objects along the delta chains they lie on; more speeds up a history
// whose newer trees are kept as deltas on older ones (resolved from new to
// old, such a chain is applied again for each older link once the budget
// has dropped it), but costs its megabytes in every run.
constexpr size_t cache_budget = 12 << 20;

fs::path path_of(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8_of(const fs::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

bool is_delta(git_object_t type) { return type == GIT_OBJECT_OFS_DELTA || type == GIT_OBJECT_REF_DELTA; }

}  // namespace

ObjectStore::ObjectStore(git_repository* repository)
    : cache_(cache_budget)
{
    git_odb* odb = nullptr;
    git::check(git_repository_odb(&odb, repository), "cannot read the objects of the history");
    odb_.reset(odb);
    open_packs(repository);
}

// A pack counts once both its index and the pack itself are there, as git
// counts it; an index of another version than 2 leaves its pack to libgit2.
void ObjectStore::open_packs(git_repository* repository)
{
    const fs::path folder = path_of(git_repository_commondir(repository)) / "objects" / "pack";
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
        std::optional<PackIndex> index = PackIndex::read(utf8_of(index_path));
        if (index)
            packs_.push_back({std::move(*index), PackFile(utf8_of(pack_path))});
    }
}

RawObject ObjectStore::read(const git_oid& id)
{
    for (size_t pack = 0; pack < packs_.size(); ++pack) {
        if (const std::optional<std::uint64_t> offset = packs_[pack].index.offset_of(id))
            return read_packed(pack, *offset);
    }
    return read_through_libgit2(id);
}

// Goes from the entry towards the chain's end until an object is at hand,
// then applies the deltas back up, keeping each result as the base of the
// next. A reference delta's base is looked for by its id in the same pack;
// one in another pack is left to libgit2, so that packs naming each other's
// objects in a circle cannot send this reader round for ever.
RawObject ObjectStore::read_packed(size_t pack, std::uint64_t offset)
{
    PackFile& file = packs_[pack].file;
    std::vector<std::pair<std::uint64_t, PackEntry>> deltas;
    RawObject object;
    for (;;) {
        if (const RawObject* kept = cache_.find({pack, offset})) {
            object = *kept;
            break;
        }
        const PackEntry entry = file.entry_at(offset);
        if (!is_delta(entry.type)) {
            object = {entry.type, std::make_shared<const std::string>(file.data_of(entry))};
            // A commit is read once by the walk, which keeps what it needs.
            if (entry.type != GIT_OBJECT_COMMIT)
                cache_.add({pack, offset}, object);
            break;
        }
        deltas.emplace_back(offset, entry);
        if (entry.type == GIT_OBJECT_OFS_DELTA) {
            offset = entry.base_offset;
        } else if (const std::optional<std::uint64_t> base = packs_[pack].index.offset_of(entry.base_id)) {
            offset = *base;
        } else {
            object = read_through_libgit2(entry.base_id);
            break;
        }
        if (deltas.size() > 10'000)
            throw HistoryFailure("cannot read an object of the history: its deltas run in a circle");
    }
    for (auto delta = deltas.rbegin(); delta != deltas.rend(); ++delta) {
        const std::string data = file.data_of(delta->second);
        object.data = std::make_shared<const std::string>(apply_delta(*object.data, data));
        cache_.add({pack, delta->first}, object);
    }
    return object;
}

RawObject ObjectStore::read_through_libgit2(const git_oid& id)
{
    git_odb_object* read = nullptr;
    git::check(git_odb_read(&read, odb_.get(), &id), "cannot read an object of the history");
    const git::OdbObject object(read);
    const auto* data = static_cast<const char*>(git_odb_object_data(object.get()));
    return {git_odb_object_type(object.get()),
            std::make_shared<const std::string>(data, git_odb_object_size(object.get()))};
}

}  // namespace quillmere
