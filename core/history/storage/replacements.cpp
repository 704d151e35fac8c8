/*
 * Loads the repository's replace refs at construction into a list sorted by the replaced id, then
 * answers from it which object stands in for another. The constructor asks whether replacement is
 * on, sets the base, has read_refs and add fill the list, sorts it and refuses duplicates.
 * object_for then follows the list through find, a binary search that needs the sorted order. When
 * replacement is off the list stays empty, and object_for hands back the id it was given.
 */
#include "history/storage/replacements.h"

#include "failure.h"
#include "history/git_handles.h"
#include "platform/environment.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace quillmere {

using git::text_of;

namespace {

// git follows four replacements of one object and refuses a fifth.
constexpr int most_replacements = 4;

using Config = std::unique_ptr<git_config, git::Free<git_config, git_config_free>>;
using ConfigEntry = std::unique_ptr<git_config_entry, git::Free<git_config_entry, git_config_entry_free>>;
using Reference = std::unique_ptr<git_reference, git::Free<git_reference, git_reference_free>>;
using ReferenceIterator =
    std::unique_ptr<git_reference_iterator, git::Free<git_reference_iterator, git_reference_iterator_free>>;

// The configuration wins: the environment variable is asked only when core.useReplaceRefs is not
// set, and then its presence counts, not its value. A setting that is no boolean throws rather
// than counting as either.
bool replacement_turned_off(git_repository* repository)
{
    git_config* snapshot = nullptr;
    git::check(git_repository_config_snapshot(&snapshot, repository), "cannot read the git configuration");
    const Config config(snapshot);
    git_config_entry* found = nullptr;
    const int result = git_config_get_entry(&found, config.get(), "core.useReplaceRefs");
    if (result == GIT_ENOTFOUND)
        return environment_variable("GIT_NO_REPLACE_OBJECTS").has_value();
    git::check(result, "cannot read the git configuration");
    const ConfigEntry entry(found);
    int use = 0;
    if (git_config_parse_bool(&use, entry->value) < 0)
        throw HistoryFailure("the git configuration sets core.useReplaceRefs to \"" + std::string(entry->value) +
                             "\", which is no boolean and which git refuses too; set it to true or false");
    return !use;
}

// git takes the id from the last part of the name below the base, and only
// its first 40 characters.
std::optional<git_oid> replaced_id(std::string_view name)
{
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    git_oid id;
    // The length is tested first because git_oid_fromstrn is told to read 40 characters. A name
    // that is too short or not hex gives no id, and add then skips the ref.
    if (name.size() < GIT_OID_HEXSZ || git_oid_fromstrn(&id, name.data(), GIT_OID_HEXSZ) < 0)
        return std::nullopt;
    return id;
}

}  // namespace

Replacements::Replacements(git_repository* repository)
{
    if (replacement_turned_off(repository))
        return;
    base_ = environment_variable("GIT_REPLACE_REF_BASE").value_or("refs/replace/");
    read_refs(repository);
    const auto by_original = [](const Replacement& a, const Replacement& b) {
        return git_oid_cmp(&a.original, &b.original) < 0;
    };
    // Sorting serves find and also puts equal originals side by side, which is all that
    // adjacent_find looks at.
    std::sort(replacements_.begin(), replacements_.end(), by_original);
    const auto twice = std::adjacent_find(replacements_.begin(), replacements_.end(),
                                          [](const Replacement& a, const Replacement& b) {
                                              return git_oid_equal(&a.original, &b.original);
                                          });
    if (twice != replacements_.end())
        throw HistoryFailure("the replace refs " + twice->ref + " and " + std::next(twice)->ref +
                             " both replace the object " + text_of(twice->original) +
                             ", which git refuses too; delete one of them with git update-ref -d");
}

// A symbolic ref is followed, as git follows it; one that leads nowhere
// replaces nothing.
void Replacements::read_refs(git_repository* repository)
{
    git_reference_iterator* opened = nullptr;
    git::check(git_reference_iterator_glob_new(&opened, repository, (base_ + "*").c_str()),
               "cannot read the replace refs");
    const ReferenceIterator iterator(opened);
    git_reference* next = nullptr;
    int result = 0;
    while ((result = git_reference_next(&next, iterator.get())) == 0) {
        const Reference ref(next);
        git_reference* resolved = nullptr;
        if (git_reference_resolve(&resolved, ref.get()) < 0)
            continue;
        const Reference target(resolved);
        // The replaced id comes from the name of the ref as listed, the replacement from the ref
        // it resolves to; for a symbolic ref these are two different refs.
        if (const git_oid* id = git_reference_target(target.get()))
            add(git_reference_name(ref.get()), *id);
    }
    // Any end but the iterator's normal one is an error, so that a partly read list is not taken
    // for the whole.
    if (result != GIT_ITEROVER)
        git::check(result, "cannot read the replace refs");
}

// The glob matches by more than the base's start where the base holds a
// wildcard; git takes the refs that start with the base alone.
void Replacements::add(const char* ref, const git_oid& replacement)
{
    const std::string_view name(ref);
    // With the base refs/r?/ the glob also finds names under refs/rx/, which this drops.
    if (!name.starts_with(base_))
        return;
    if (const std::optional<git_oid> original = replaced_id(name.substr(base_.size())))
        replacements_.push_back({*original, replacement, ref});
}

// The reference returned is to `id` itself or into the list, so `id` must outlive its use.
const git_oid& Replacements::object_for(const git_oid& id) const
{
    const git_oid* object = &id;
    // With A replaced by B and B by C, step 0 finds B, step 1 finds C and step 2 finds nothing, so
    // C is returned. The fifth pass only confirms that four replacements led to an end; a fifth
    // replacement, or a circle, leaves the loop and throws.
    for (int step = 0; step <= most_replacements; ++step) {
        const Replacement* replacement = find(*object);
        if (replacement == nullptr)
            return *object;
        object = &replacement->replacement;
    }
    throw HistoryFailure("the replace refs replace the object " + text_of(id) + " more than " +
                         std::to_string(most_replacements) + " times over, or in a circle, which git refuses too; "
                         "point " + ref_of(id) + " straight at the object meant, with git replace -f");
}

std::string Replacements::ref_of(const git_oid& id) const
{
    const Replacement* replacement = find(id);
    return replacement ? replacement->ref : std::string();
}

const Replacements::Replacement* Replacements::find(const git_oid& id) const
{
    const auto found = std::lower_bound(replacements_.begin(), replacements_.end(), id,
                                        [](const Replacement& replacement, const git_oid& original) {
                                            return git_oid_cmp(&replacement.original, &original) < 0;
                                        });
    // lower_bound gives the first original not below the id, which may be a larger one, so
    // equality is tested too.
    if (found == replacements_.end() || !git_oid_equal(&found->original, &id))
        return nullptr;
    return &*found;
}

}  // namespace quillmere
