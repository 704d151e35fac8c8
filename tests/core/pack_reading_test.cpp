// What reading a history's packs rests on below the git-oracle tests, which
// read real packs: git's delta form, with the malformed deltas a damaged pack
// holds; the numbers of the delta, entry and index forms at each of their
// widths, which small histories never reach; and the object cache under a
// budget far smaller than what passes through it.
#include "failure.h"
#include "history/git_handles.h"
#include "history/last_commits.h"
#include "history/storage/delta.h"
#include "history/storage/object_cache.h"
#include "history/storage/pack_file.h"
#include "history/storage/pack_index.h"
#include "history/storage/tree_object.h"

#include "support/scratch_folder.h"
#include "targets/history_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace quillmere;

namespace {

// Bytes that differ from one place to the next, so that a copy taken from
// the wrong offset shows.
std::string varied_bytes(size_t size)
{
    std::string bytes(size, '\0');
    unsigned long long state = 1;
    for (char& byte : bytes) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        byte = static_cast<char>(state >> 56);
    }
    return bytes;
}

}  // namespace

TEST(Delta, CopiesAndInsertsOrRefusesWhatDoesNotFit)
{
    const std::string base = "<p>old page</p>\n";  // 16 bytes
    const std::string big_base(0x10000 + 8, 'x');
    struct Case {
        const char* name;
        std::string base;
        std::string delta;
        std::string result;  // empty where the delta is refused
    };
    const Case cases[] = {
        {"copy all", base, "\x10\x10\x90\x10"s, base},
        {"copy at an offset", base, "\x10\x03\x91\x03\x03"s, "old"},
        {"insert", base, "\x10\x02\x02hi"s, "hi"},
        {"copy, insert, copy", base, "\x10\x10\x90\x03\x04new \x91\x07\x09"s, "<p>new page</p>\n"},
        {"copy size 0 means 0x10000", big_base, "\x88\x80\x04\x80\x80\x04\x80"s, std::string(0x10000, 'x')},
        {"base size differs", base, "\x11\x01\x01x"s, ""},
        {"copy past the base's end", base, "\x10\x04\x91\x0e\x04"s, ""},
        {"result longer than announced", base, "\x10\x01\x02hi"s, ""},
        {"result shorter than announced", base, "\x10\x05\x02hi"s, ""},
        {"insert cut short", base, "\x10\x03\x03hi"s, ""},
        {"op 0", base, "\x10\x00\x00"s, ""},
        {"sizes cut short", base, "\x90"s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.result.empty()) {
            EXPECT_EQ(apply_delta(c.base, c.delta, 1 << 20), c.result);
            continue;
        }
        try {
            apply_delta(c.base, c.delta, 1 << 20);
            ADD_FAILURE() << "applied";
        } catch (const DeltaFailure& failure) {
            EXPECT_EQ(failure.reason(), "a delta is malformed");
        }
    }
}

// A delta's header may claim any result size: one beyond what the caller
// allows is refused before anything is made, and one within it that the
// operations do not make is malformed, found without taking the memory the
// header claims.
TEST(Delta, ResultSizeClaimedByTheHeaderIsNeverTakenOnTrust)
{
    const std::string base = "<p>old page</p>\n";
    struct Case {
        const char* name;
        std::string delta;
        std::uint64_t largest;
        const char* reason;
    };
    const Case cases[] = {
        {"2^62 bytes, two inserted", "\x10\x80\x80\x80\x80\x80\x80\x80\x80\x40\x02hi"s, 1 << 30,
         "a delta makes an object larger than any this pack can hold"},
        {"1 TiB, two inserted", "\x10\x80\x80\x80\x80\x80\x20\x02hi"s, UINT64_MAX, "a delta is malformed"},
        {"one byte over the limit", "\x10\x11\x90\x10\x01!"s, 16,
         "a delta makes an object larger than any this pack can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool reverse : {false, true}) {
            try {
                reverse ? reverse_delta(base, c.delta, c.largest) : apply_delta(base, c.delta, c.largest);
                ADD_FAILURE() << "applied";
            } catch (const DeltaFailure& failure) {
                EXPECT_EQ(failure.reason(), c.reason);
            }
        }
    }
    EXPECT_EQ(apply_delta(base, "\x10\x11\x90\x10\x01!"s, 17), base + "!");
}

// The delta's two sizes, 7 bits a byte, at the last value of each width and
// the first of the next: each delta copies the result's bytes but its last
// from the base, then inserts "!".
TEST(Delta, SizesAtEachWidthOfTheirFormApplyAndReverse)
{
    struct Case {
        size_t base_size, result_size;
        std::string delta;
    };
    const Case cases[] = {
        {127, 4, "\x7f\x04\x90\x03\x01!"s},
        {128, 4, "\x80\x01\x04\x90\x03\x01!"s},
        {16383, 4, "\xff\x7f\x04\x90\x03\x01!"s},
        {16384, 4, "\x80\x80\x01\x04\x90\x03\x01!"s},
        {2097151, 4, "\xff\xff\x7f\x04\x90\x03\x01!"s},
        {2097152, 4, "\x80\x80\x80\x01\x04\x90\x03\x01!"s},
        {126, 127, "\x7e\x7f\x90\x7e\x01!"s},
        {127, 128, "\x7f\x80\x01\x90\x7f\x01!"s},
        {16382, 16383, "\xfe\x7f\xff\x7f\xb0\xfe\x3f\x01!"s},
        {16383, 16384, "\xff\x7f\x80\x80\x01\xb0\xff\x3f\x01!"s},
        {2097150, 2097151, "\xfe\xff\x7f\xff\xff\x7f\xf0\xfe\xff\x1f\x01!"s},
        {2097151, 2097152, "\xff\xff\x7f\x80\x80\x80\x01\xf0\xff\xff\x1f\x01!"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "base " << c.base_size << ", result " << c.result_size);
        const std::string base = varied_bytes(c.base_size);
        const std::string result = apply_delta(base, c.delta, 4 << 20);
        EXPECT_TRUE(result == base.substr(0, c.result_size - 1) + "!") << result.size() << " bytes";
        EXPECT_TRUE(apply_delta(result, reverse_delta(base, c.delta, 4 << 20), 4 << 20) == base);
    }
}

// A copy's offset and size are the bytes its op's bits name, low first,
// each zero byte left out; a size left out whole is 0x10000.
TEST(Delta, CopyOffsetsAndSizesOfEveryWidthApplyAndReverse)
{
    struct Case {
        const char* name;
        size_t offset, size;
        std::string copy;
    };
    const Case cases[] = {
        {"an offset of one byte", 0x7f, 3, "\x91\x7f\x03"s},
        {"an offset of two bytes", 0x1234, 3, "\x93\x34\x12\x03"s},
        {"an offset whose middle byte is zero", 0x10001, 3, "\x95\x01\x01\x03"s},
        {"an offset of three bytes", 0x123456, 3, "\x97\x56\x34\x12\x03"s},
        {"an offset of four bytes, the low three zero", 0x1000000, 3, "\x98\x01\x03"s},
        {"a size of two bytes", 0, 0x1234, "\xb0\x34\x12"s},
        {"a size whose low byte is zero", 5, 0x100, "\xa1\x05\x01"s},
        {"a size left out, 0x10000", 5, 0x10000, "\x81\x05"s},
        {"a size of 0x10000 written out", 5, 0x10000, "\xc1\x05\x01"s},
        {"a size of three bytes", 5, 0x10001, "\xd1\x05\x01\x01"s},
    };
    const auto size_form = [](size_t value) {
        std::string form;
        for (; value >= 0x80; value >>= 7)
            form.push_back(static_cast<char>((value & 0x7f) | 0x80));
        return form + static_cast<char>(value);
    };
    const std::string base = varied_bytes(0x1000000 + 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string delta = size_form(base.size()) + size_form(c.size) + c.copy;
        const std::string result = apply_delta(base, delta, 32 << 20);
        EXPECT_TRUE(result == base.substr(c.offset, c.size)) << result.size() << " bytes";
        EXPECT_TRUE(apply_delta(result, reverse_delta(base, delta, 32 << 20), 32 << 20) == base);
    }
}

// Going back down a chain: the reverse of a delta, applied to its result,
// gives the base again, whatever the delta copies, skips, repeats or
// reorders of it.
TEST(Delta, ReverseGivesTheBaseBackFromTheResult)
{
    const std::string base = "<p>old page</p>\n";  // 16 bytes
    std::string big_base(0x20000 + 8, 'x');
    big_base[0x10004] = 'y';
    struct Case {
        const char* name;
        std::string base;
        std::string delta;
    };
    const Case cases[] = {
        {"copy all", base, "\x10\x10\x90\x10"s},
        {"insert only", base, "\x10\x02\x02hi"s},
        {"copy, insert, copy", base, "\x10\x10\x90\x03\x04new \x91\x07\x09"s},
        {"the middle left out", base, "\x10\x06\x90\x03\x91\x0d\x03"s},
        {"copies in reverse order", base, "\x10\x10\x91\x08\x08\x90\x08"s},
        {"one stretch copied twice", base, "\x10\x0b\x91\x03\x03\x91\x03\x03\x05 page"s},
        {"copies overlapping", base, "\x10\x0a\x91\x02\x06\x91\x04\x04"s},
        {"a copy of 0x10000 bytes, its size left out", big_base, "\x88\x80\x08\x80\x80\x04\x81\x08"s},
        {"empty result", base, "\x10\x00"s},
        {"a copy inside an earlier one", base, "\x10\x0d\x91\x02\x0a\x91\x04\x03"s},
        {"a copy reaching past one it overlaps", base, "\x10\x0f\x91\x02\x06\x91\x05\x09"s},
        {"the copy reaching further first", base, "\x10\x0f\x91\x05\x09\x91\x02\x06"s},
        {"copies sharing a start", base, "\x10\x0d\x91\x03\x03\x91\x03\x0a"s},
        {"copies sharing an end", base, "\x10\x0e\x91\x03\x0a\x91\x09\x04"s},
        {"one stretch three times between inserts", base, "\x10\x0b\x91\x04\x03\x01x\x91\x04\x03\x01y\x91\x04\x03"s},
        // [0x100, 0x18100) and [0x10000, 0x20000): what the second adds is
        // copied back from 0x8100 bytes into its place in the result.
        {"overlapping copies at offsets of two and three bytes", varied_bytes(0x20008),
         "\x88\x80\x08\x80\x80\x0a\xe2\x01\x80\x01\x84\x01"s},
        // "!", then [0, 0xffffff) and [0xffffff, 0x1000010): the second is
        // copied back from 16 MiB into the result, an offset of four bytes.
        {"a copy back from past 16 MiB of the result", varied_bytes(0x1000010),
         "\x90\x80\x80\x08\x91\x80\x80\x08\x01!\xf0\xff\xff\xff\x97\xff\xff\xff\x11"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = apply_delta(c.base, c.delta, 32 << 20);
        EXPECT_TRUE(apply_delta(result, reverse_delta(c.base, c.delta, 32 << 20), 32 << 20) == c.base);
    }
}

// Many more objects pass through than the budget holds, in a fixed order
// that comes back to some places: whatever is found must be the object
// added at that place, the latest addition is always found, and what stays
// fits the budget yet fills a fair part of it (an object dropped from the
// table but still counted would leave it emptier).
TEST(ObjectCache, FindsOnlyWhatWasAddedWithinItsBudget)
{
    struct Case {
        const char* name;
        size_t budget;
        size_t size;
        size_t places;  // distinct places used, in two packs
        size_t steps;
        size_t least_kept;  // bytes found at the end, at least
    };
    const Case cases[] = {
        {"few large objects", 64 << 10, 4000, 3000, 20'000, 8 << 10},
        {"many small objects", 1 << 20, 40, 200'000, 20'000, 128 << 10},
        {"each place again and again", 256 << 10, 300, 500, 20'000, 32 << 10},
        // Tiny objects, so that the count of places rather than the bytes
        // bounds what is kept and long runs of the table are shifted.
        {"its table of places full", 64 << 20, 10, 1'000'000, 300'000, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectCache cache(c.budget);
        std::map<std::pair<size_t, std::uint64_t>, std::string> added;
        unsigned long long state = 7;
        for (size_t step = 0; step < c.steps; ++step) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const ObjectCache::Place place{(state >> 20) % 2, (state >> 33) % c.places * 64};
            const std::string content =
                std::to_string(place.pack) + ":" + std::to_string(place.offset) + std::string(c.size, '.');
            if (step % 3 == 0) {
                if (const RawObject* found = cache.find(place)) {
                    ASSERT_EQ(*found->data, content) << "at step " << step;
                    ASSERT_EQ(found->type, GIT_OBJECT_TREE);
                }
                continue;
            }
            cache.add(place, {GIT_OBJECT_TREE, std::make_shared<const std::string>(content)});
            added[{place.pack, place.offset}] = content;
            const RawObject* found = cache.find(place);
            ASSERT_NE(found, nullptr) << "at step " << step;
            ASSERT_EQ(*found->data, content);
        }
        size_t kept_bytes = 0;
        for (const auto& [place, content] : added) {
            if (const RawObject* found = cache.find({place.first, place.second})) {
                EXPECT_EQ(*found->data, content);
                kept_bytes += content.size();
            }
        }
        EXPECT_GE(kept_bytes, c.least_kept);
        EXPECT_LE(kept_bytes, c.budget);
    }
}

// A reference delta whose base lies in another pack: followed there, and
// refused where such deltas run in a circle, within a pack or between two,
// rather than left to libgit2, which waits on its own lock for ever on a
// delta on itself (found by history_walk_fuzz). The repositories are written
// as the fuzz target writes them (fuzz/targets/history_program.h).
TEST(ObjectStore, FollowsReferenceDeltasIntoAnotherPackAndRefusesTheirCircles)
{
    using Storage = fuzz::PlannedObject::Storage;
    const auto id = [](unsigned char first) {
        git_oid oid{};
        oid.id[0] = first;
        return oid;
    };
    const auto raw = [](const git_oid& oid) { return std::string(reinterpret_cast<const char*>(oid.id), GIT_OID_RAWSZ); };
    const auto hex = [](const git_oid& oid) {
        char text[GIT_OID_HEXSZ + 1];
        return std::string(git_oid_tostr(text, sizeof text, &oid));
    };
    // 0: HEAD's commit, 1: its tree, 2: another tree, 3: a blob.
    const auto objects = [&](int tree_pack, Storage tree_storage, size_t tree_base, int other_pack,
                             Storage other_storage, size_t other_base) {
        std::vector<fuzz::PlannedObject> planned(4);
        planned[0] = {GIT_OBJECT_COMMIT, "tree " + hex(id(0x20)) + "\ncommitter C <c@example.com> 1700000000 +0000\n\n", id(0x10)};
        planned[1] = {GIT_OBJECT_TREE, "100644 a.html\0"s + raw(id(0x40)), id(0x20), tree_storage, tree_pack, tree_base};
        planned[2] = {GIT_OBJECT_TREE, "100644 b.html\0"s + raw(id(0x40)), id(0x30), other_storage, other_pack, other_base};
        planned[3] = {GIT_OBJECT_BLOB, "page", id(0x40)};
        return planned;
    };
    struct Case {
        const char* name;
        std::vector<fuzz::PlannedObject> objects;
        const char* reason;  // empty where the walk finds a.html's commit
    };
    const Case cases[] = {
        {"a base in the other pack", objects(0, Storage::ref_delta, 2, 1, Storage::whole, 0), ""},
        {"a delta on itself in the other pack", objects(0, Storage::ref_delta, 2, 1, Storage::ref_delta, 2),
         "an object's deltas run in a circle"},
        {"two packs naming each other's objects", objects(0, Storage::ref_delta, 2, 1, Storage::ref_delta, 1),
         "an object's deltas run in a circle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quillmere::testing::ScratchFolder folder;
        fuzz::PlannedRepository plan;
        plan.objects = c.objects;
        fuzz::write_repository(plan, folder.path() / ".git", "pack-test");
        const git::Repository repository = fuzz::open_repository(folder.path() / ".git");
        try {
            const std::vector<std::optional<LastCommit>> commits = last_commits(repository.get(), PathTree({"a.html"}));
            ASSERT_TRUE(commits.at(0).has_value());
            EXPECT_EQ(commits[0]->time, 1700000000);
            EXPECT_STREQ(c.reason, "");
        } catch (const HistoryFailure& failure) {
            EXPECT_NE(failure.reason().find(c.reason), std::string::npos) << failure.reason();
            EXPECT_STRNE(c.reason, "");
        }
    }
}

// A missing object is told as the gap of a partial clone where a remote is
// the clone's promisor, and as damage otherwise, whatever other settings
// the configuration holds.
TEST(ObjectStore, TellsAMissingObjectOfAPartialCloneFromDamage)
{
    struct Case {
        const char* name;
        const char* settings;
        const char* reason;
    };
    const Case cases[] = {
        {"no remote", "", "is damaged: its history's folder"},
        {"a remote, no promisor", "[remote \"origin\"]\n\turl = https://example.com/site.git\n",
         "is damaged: its history's folder"},
        {"a promisor remote", "[remote \"origin\"]\n\turl = x\n\tpromisor = true\n[user]\n\tname = N\n",
         "is a partial clone"},
        {"a promisor remote turned off", "[remote \"origin\"]\n\tpromisor = false\n", "is damaged"},
        {"the extension", "[extensions]\n\tpartialClone = origin\n", "is a partial clone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quillmere::testing::ScratchFolder folder;
        fuzz::PlannedRepository plan;
        plan.objects.resize(1);
        plan.objects[0].type = GIT_OBJECT_COMMIT;
        plan.objects[0].content = "tree " + std::string(GIT_OID_HEXSZ, 'e') + "\ncommitter C <c@example.com> 1 +0000\n\n";
        const std::filesystem::path git_folder = folder.path() / ".git";
        fuzz::write_repository(plan, git_folder, "pack-test");
        std::ofstream(git_folder / "config", std::ios::app) << c.settings;
        const git::Repository repository = fuzz::open_repository(git_folder);
        try {
            last_commits(repository.get(), PathTree({"a.html"}));
            ADD_FAILURE() << "read";
        } catch (const HistoryFailure& failure) {
            EXPECT_NE(failure.reason().find(c.reason), std::string::npos) << failure.reason();
        }
    }
}

// A loose object whose zlib stream is cut short, as a crash while git wrote
// it leaves one, is refused as damage rather than left to libgit2 1.5,
// which waits for ever for the rest (found by history_walk_fuzz).
TEST(ObjectStore, RefusesALooseObjectCutShort)
{
    struct Case {
        const char* name;
        size_t cut;  // bytes cut from the end of HEAD's commit, a loose object
        const char* reason;  // empty where the walk finds a.html's commit
    };
    const Case cases[] = {
        {"whole", 0, ""},
        {"its checksum cut", 1, "is cut short or broken"},
        {"half of it cut", 20, "is cut short or broken"},
        {"all of it cut", 500, "is cut short or broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quillmere::testing::ScratchFolder folder;
        fuzz::PlannedRepository plan;
        plan.objects.resize(3);
        plan.objects[0].type = GIT_OBJECT_COMMIT;
        plan.objects[0].id.id[0] = 0x10;
        plan.objects[0].content = "tree 2000000000000000000000000000000000000000\n"
                                  "committer C <c@example.com> 1700000000 +0000\n\nA commit of some length\n";
        plan.objects[0].storage = fuzz::PlannedObject::Storage::loose;
        plan.objects[0].cut = c.cut;
        plan.objects[1].type = GIT_OBJECT_TREE;
        plan.objects[1].id.id[0] = 0x20;
        plan.objects[1].content = "100644 a.html\0"s + std::string(GIT_OID_RAWSZ, '\x30');
        plan.objects[2].id.id[0] = 0x30;
        const std::filesystem::path git_folder = folder.path() / ".git";
        fuzz::write_repository(plan, git_folder, "pack-test");
        const git::Repository repository = fuzz::open_repository(git_folder);
        try {
            const std::vector<std::optional<LastCommit>> commits = last_commits(repository.get(), PathTree({"a.html"}));
            ASSERT_TRUE(commits.at(0).has_value());
            EXPECT_EQ(commits[0]->time, 1700000000);
            EXPECT_STREQ(c.reason, "");
        } catch (const HistoryFailure& failure) {
            EXPECT_NE(failure.reason().find(c.reason), std::string::npos) << failure.reason();
            EXPECT_STRNE(c.reason, "");
        }
    }
}

// Entries of a damaged pack: each is refused with its reason, and none makes
// the reader try to hold what its header claims.
TEST(PackFile, RefusesDamagedEntries)
{
    const std::string header = "PACK\0\0\0\2\0\0\0\1"s;
    // zlib's form of "hi": the data every well-formed case below carries.
    const std::string hi = "\x78\x9c\xcb\xc8\x04\x00\x01\x3b\x00\xd2"s;
    struct Case {
        const char* name;
        std::string entry;
        const char* reason;  // empty where the entry reads as "hi"
    };
    const Case cases[] = {
        {"a blob of two bytes", "\x32"s + hi, ""},
        {"a size of a terabyte", "\xb0\x80\x80\x80\x80\x80\x20"s + hi, "an object is larger than any this pack can hold"},
        // Within what the pack may hold, but far beyond its bytes: found
        // short as zlib ends, with the data grown only as far as it came.
        {"a size of 1 MiB", "\xb0\x80\x80\x04"s + hi, "an object's data is not of the size its entry gives"},
        {"data that is no zlib stream", "\x32\x78\x9c\xff\xff\xff\xff"s, "an object's compressed data is broken"},
        {"a size larger than it holds", "\x35"s + hi, "an object's data is not of the size its entry gives"},
        {"a size smaller than it holds", "\x31"s + hi, "an object's data is not of the size its entry gives"},
        {"an unknown type", "\x52"s + hi, "an entry has an unknown type"},
        {"a header cut short", "\xb2"s, "an entry is cut short"},
        {"an offset delta reaching before the pack", "\x62\x7f"s + hi, "a delta's base lies outside the pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = header + c.entry;
        PackFile pack("objects/pack/p.pack", bytes);
        try {
            const PackEntry entry = pack.entry_at(12);
            EXPECT_EQ(pack.data_of(entry), "hi");
            EXPECT_STREQ(c.reason, "");
        } catch (const HistoryFailure& failure) {
            EXPECT_EQ(failure.reason(), "the history's pack objects/pack/p.pack is damaged: "s + c.reason +
                                            "; git fsck names the damage, and a fresh clone mends it");
        }
    }
}

// An entry's size after its type (4 bits, then 7 a byte) at the last value
// of each width and the first of the next, each entry a blob of that many
// bytes; and an offset delta's distance back (7 bits a byte, high first,
// each byte continued adding one) at the same steps of its own form.
TEST(PackFile, ReadsEntrySizesAndBaseDistancesAtEachWidthOfTheirForms)
{
    const std::string header = "PACK\0\0\0\2\0\0\0\2"s;
    struct Size {
        size_t size;
        std::string entry_header;
    };
    const Size sizes[] = {
        {0, "\x30"s},
        {15, "\x3f"s},
        {16, "\xb0\x01"s},
        {127, "\xbf\x07"s},
        {128, "\xb0\x08"s},
        {2047, "\xbf\x7f"s},
        {2048, "\xb0\x80\x01"s},
        {16383, "\xbf\xff\x07"s},
        {16384, "\xb0\x80\x08"s},
        {262143, "\xbf\xff\x7f"s},
        {262144, "\xb0\x80\x80\x01"s},
        {2097151, "\xbf\xff\xff\x07"s},
        {2097152, "\xb0\x80\x80\x08"s},
    };
    for (const Size& c : sizes) {
        SCOPED_TRACE(::testing::Message() << "a blob of " << c.size << " bytes");
        const std::string data = varied_bytes(c.size);
        const std::string bytes = header + c.entry_header + fuzz::compressed(data);
        PackFile pack("objects/pack/p.pack", bytes);
        const PackEntry entry = pack.entry_at(12);
        EXPECT_EQ(entry.type, GIT_OBJECT_BLOB);
        EXPECT_EQ(entry.size, c.size);
        EXPECT_EQ(entry.data_offset, 12 + c.entry_header.size());
        EXPECT_TRUE(pack.data_of(entry) == data);
    }

    struct Distance {
        size_t distance;
        std::string form;
    };
    const Distance distances[] = {
        {127, "\x7f"s},
        {128, "\x80\x00"s},
        {16511, "\xff\x7f"s},
        {16512, "\x80\x80\x00"s},
        {2113663, "\xff\xff\x7f"s},
        {2113664, "\x80\x80\x80\x00"s},
    };
    // The base, "hi", and after it bytes that no entry holds up to the
    // delta, which makes "hi!" of it.
    const std::string base = "\x32"s + fuzz::compressed("hi");
    const std::string delta = "\x02\x03\x90\x02\x01!"s;
    for (const Distance& c : distances) {
        SCOPED_TRACE(::testing::Message() << "a distance of " << c.distance);
        std::string bytes = header + base;
        bytes.resize(12 + c.distance, '\xee');
        bytes += "\x66"s + c.form + fuzz::compressed(delta);
        PackFile pack("objects/pack/p.pack", bytes);
        const PackEntry entry = pack.entry_at(12 + c.distance);
        EXPECT_EQ(entry.type, GIT_OBJECT_OFS_DELTA);
        EXPECT_EQ(entry.base_offset, 12u);
        EXPECT_EQ(entry.data_offset, 12 + c.distance + 1 + c.form.size());
        EXPECT_EQ(apply_delta(pack.data_of(pack.entry_at(entry.base_offset)), pack.data_of(entry), 1 << 20), "hi!");
    }
}

namespace {

// A pack index of version 2 for objects whose ids begin with 0x10, 0x20 and
// so on, in that order: `words` is its column of 32-bit offsets as written,
// `large` its table of 64-bit ones.
std::string index_v2(const std::vector<std::uint32_t>& words, const std::vector<std::uint64_t>& large)
{
    const auto put_word = [](std::string& out, std::uint32_t word) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((word >> shift) & 0xff));
    };
    std::string index = "\xfftOc\0\0\0\2"s;
    for (unsigned first = 0; first < 256; ++first)
        put_word(index, static_cast<std::uint32_t>(std::min<size_t>(words.size(), (first + 0x10) / 0x10 - 1)));
    for (size_t i = 0; i < words.size(); ++i)
        index += static_cast<char>((i + 1) * 0x10) + std::string(GIT_OID_RAWSZ - 1, '\x01');
    index += std::string(4 * words.size(), '\0');  // the entries' checksums
    for (const std::uint32_t word : words)
        put_word(index, word);
    for (const std::uint64_t offset : large) {
        put_word(index, static_cast<std::uint32_t>(offset >> 32));
        put_word(index, static_cast<std::uint32_t>(offset));
    }
    return index + std::string(2 * GIT_OID_RAWSZ, '\0');
}

}  // namespace

// An offset with its high bit set is the number of a row in the table of
// 64-bit offsets that git keeps for objects past 2 GiB, whatever the order
// of its rows.
TEST(PackIndex, ReadsOffsetsFromTheLargeOffsetTable)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
        std::vector<std::uint64_t> large;
        std::vector<std::uint64_t> offsets;  // of each object, where read
        const char* reason;                  // where refused
    };
    const Case cases[] = {
        {"each in 32 bits", {12, 0x7fffffff, 40}, {}, {12, 0x7fffffff, 40}, ""},
        {"each in the large table, its rows in reverse order", {0x80000002, 0x80000001, 0x80000000},
         {0x80000000, 0x10000000c, 12}, {12, 0x10000000c, 0x80000000}, ""},
        {"some in the large table", {12, 0x80000001, 0x80000000}, {0xfffffffff0, 0x80000010},
         {12, 0x80000010, 0xfffffffff0}, ""},
        {"a row past the table's end", {12, 0x80000001}, {0x80000000}, {12}, "an offset lies outside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = index_v2(c.words, c.large);
        const PackIndex index = PackIndex::read("objects/pack/p.idx", bytes);
        for (size_t i = 0; i < c.words.size(); ++i) {
            git_oid id{};
            id.id[0] = static_cast<unsigned char>((i + 1) * 0x10);
            std::fill(id.id + 1, id.id + GIT_OID_RAWSZ, 1);
            std::optional<std::uint64_t> offset;
            std::string reason;
            try {
                offset = index.offset_of(id);
            } catch (const HistoryFailure& failure) {
                reason = failure.reason();
            }
            if (i < c.offsets.size()) {
                ASSERT_TRUE(offset.has_value()) << "object " << i << ": " << reason;
                EXPECT_EQ(*offset, c.offsets[i]) << "object " << i;
            } else {
                EXPECT_EQ(reason, "the history's pack index objects/pack/p.idx is damaged: "s + c.reason +
                                      "; git fsck names the damage, and a fresh clone mends it");
            }
        }
    }
}

namespace {

// A tree's content from "MODE NAME" texts, each entry's id 20 bytes of its
// number.
std::string tree_of(std::initializer_list<std::string> entries)
{
    std::string content;
    char number = 1;
    for (const std::string& entry : entries)
        content += entry + '\0' + std::string(GIT_OID_RAWSZ, number++);
    return content;
}

Tree tree(std::string content) { return {git_oid{}, std::make_shared<const std::string>(std::move(content))}; }

std::vector<std::string> names_read(TreeEntries& entries)
{
    std::vector<std::string> names;
    for (TreeEntry entry; entries.next(entry);)
        names.emplace_back(entry.name);
    return names;
}

}  // namespace

// Entries in git's order read as they stand; one out of order, or a name
// given twice (also as a file and a folder), is refused as damage, so that
// no walk meets one folder many times over.
TEST(TreeEntries, ReadsGitsOrderAndRefusesAnyOther)
{
    const std::string damaged = "the history's folder (tree 0000000000000000000000000000000000000000) is damaged: ";
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> names;  // read, where not refused
        const char* reason;
    };
    const Case cases[] = {
        {"sorted", tree_of({"100644 a.html", "40000 b", "100644 c.html"}), {"a.html", "b", "c.html"}, ""},
        {"a folder sorts as if / followed", tree_of({"100644 docs.html", "40000 docs", "100644 docs0"}),
         {"docs.html", "docs", "docs0"}, ""},
        {"a file before a folder of its name's start", tree_of({"100644 a", "40000 a-b"}), {"a", "a-b"}, ""},
        {"empty", "", {}, ""},
        {"twice", tree_of({"100644 a.html", "100644 a.html"}), {}, "it names an entry twice"},
        {"as a file and a folder", tree_of({"100644 d", "40000 d"}), {}, "it names an entry twice"},
        {"out of order", tree_of({"100644 b.html", "100644 a.html"}), {}, "its entries are out of order"},
        {"a folder before the file it sorts after", tree_of({"40000 docs", "100644 docs.html"}), {},
         "its entries are out of order"},
        {"a mode with an 8", tree_of({"100648 a.html"}), {}, "an entry's file mode is malformed"},
        {"no name", tree_of({"100644 "}), {}, "an entry is malformed"},
        {"an id cut short", "100644 a.html\0abc"s, {}, "an entry is malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tree read = tree(c.content);
        TreeEntries entries(read);
        try {
            EXPECT_EQ(names_read(entries), c.names);
            EXPECT_STREQ(c.reason, "");
        } catch (const HistoryFailure& failure) {
            EXPECT_EQ(failure.reason(), damaged + c.reason + "; git fsck names the damage");
        }
    }
}

// Two versions of a folder, each read up to its first entry: the entries
// they share next are passed over whole, the first of them checked against
// the entry read before it on each side, and reading goes on after them.
TEST(TreeEntries, PassesOverWhatTwoVersionsShareCheckingWhereTheyMeet)
{
    struct Case {
        const char* name;
        std::string a, b;
        std::vector<std::string> rest_a, rest_b;  // read after the shared entries
        bool refused;
    };
    // tree_of gives the entries at one place in both versions the same id.
    const Case cases[] = {
        {"alike to the end", tree_of({"100644 a", "100644 b", "100644 c"}),
         tree_of({"100644 a", "100644 b", "100644 c"}), {}, {}, false},
        {"the last differs", tree_of({"100644 a", "100644 b", "100644 c"}),
         tree_of({"100644 a", "100644 b", "100644 d"}), {"c"}, {"d"}, false},
        {"differ within a name", tree_of({"100644 a", "100644 page1", "100644 page2"}),
         tree_of({"100644 a", "100644 page1", "100644 page3"}), {"page2"}, {"page3"}, false},
        {"nothing shared", tree_of({"100644 a", "100644 b"}), tree_of({"100644 a", "100644 c"}), {"b"}, {"c"}, false},
        {"the first entries differ, the rest alike", tree_of({"100644 b", "100644 c", "100644 e"}),
         tree_of({"100644 a", "100644 c", "100644 e"}), {}, {}, false},
        {"the shared entries sort before one side's first", tree_of({"100644 b", "100644 c", "100644 e"}),
         tree_of({"100644 d", "100644 c", "100644 e"}), {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tree tree_a = tree(c.a), tree_b = tree(c.b);
        TreeEntries a(tree_a), b(tree_b);
        TreeEntry first;
        ASSERT_TRUE(a.next(first));
        ASSERT_TRUE(b.next(first));
        const SameEntries same = a.same_entries(b);
        a.pass(same);
        try {
            b.pass(same);
            EXPECT_FALSE(c.refused);
        } catch (const HistoryFailure& failure) {
            EXPECT_TRUE(c.refused);
            EXPECT_TRUE(failure.reason().ends_with("is damaged: its entries are out of order; git fsck names the damage"))
                << failure.reason();
            continue;
        }
        EXPECT_EQ(names_read(a), c.rest_a);
        EXPECT_EQ(names_read(b), c.rest_b);
    }
}
