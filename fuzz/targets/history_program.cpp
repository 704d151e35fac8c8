#include "targets/history_program.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace quillmere::fuzz {

namespace {

namespace fs = std::filesystem;

// Bounds the work for one input, and keeps an object's number small enough for the one id byte
// that stores it.
constexpr size_t most_objects = 64;
constexpr const char* names[] = {"a", "b", "c.html", "d", "index.html", "sub", "x y", "e"};
// The folder mode stands twice, so a quarter of the mode bytes give a folder. Both tables must
// keep eight entries, as they are indexed modulo 8.
constexpr const char* modes[] = {"100644", "100755", "40000", "40000", "120000", "160000", "644", "1"};

// Reads the input from front to back. Running out is not an error: byte gives 0 and take gives
// what is left, so every input decodes to some plan.
class Program {
public:
    explicit Program(std::string_view bytes) : rest_(bytes) {}
    bool done() const { return rest_.empty(); }
    unsigned byte()
    {
        if (rest_.empty())
            return 0;
        const auto value = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }
    std::string_view take(size_t count)
    {
        const std::string_view taken = rest_.substr(0, std::min(count, rest_.size()));
        rest_.remove_prefix(taken.size());
        return taken;
    }
    std::string name()
    {
        const unsigned n = byte();
        // Most bytes choose a fixed name, which makes equal names in different trees likely. From
        // 0xf0 up the name is raw input: 0xf3 takes the next three bytes, and 0xf0 gives an empty
        // name.
        return n < 0xf0 ? names[n % 8] : std::string(take(n - 0xf0));
    }

private:
    std::string_view rest_;
};

// An object's description with its references still as bytes: the ids are
// known only once every object is read.
struct Described {
    // 0 is a commit, 1 a tree, 2 a blob, and 3 takes both its type and its content from the input.
    unsigned kind = 0;
    PlannedObject object;
    bool own_id = false;
    int same_id_as = -1;  // the reference byte, where its id is another's
    // Used twice later: modulo the number of objects it picks the delta's base, and as it stands
    // it is the distance written when that base has no earlier place in the same pack.
    unsigned base_ref = 0;
    // commit
    unsigned tree_ref = 0xff;
    std::vector<unsigned> parent_refs;
    // Hours around a fixed time, read as a signed byte; 0xff also leaves out the committer line.
    unsigned time = 0;
    // tree
    bool unsorted = false;
    struct Entry {
        const char* mode;
        std::string name;
        unsigned ref;
    };
    std::vector<Entry> entries;
};

// References from 0xf8 to 0xff end up here, as eight different ids. The second byte is 0xee, where
// an id made from an object's number has 0x5a, so the two kinds cannot meet.
git_oid missing_id(unsigned ref)
{
    git_oid id;
    std::memset(id.id, 0xee, sizeof id.id);
    id.id[19] = static_cast<unsigned char>(ref);
    return id;
}

std::string hex_of(const git_oid& id)
{
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &id);
    return hex;
}

// The length is given because an id may hold zero bytes.
std::string raw_of(const git_oid& id) { return std::string(reinterpret_cast<const char*>(id.id), GIT_OID_RAWSZ); }

bool is_folder_mode(const char* mode) { return std::strcmp(mode, "40000") == 0; }

void write_file(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    // Binary, so that no platform changes the line feeds inside packs and objects.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Highest byte first, the order that packs and their indexes use for numbers.
void put_word(std::string& out, std::uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((word >> shift) & 0xff));
}

// An entry's type and size, 7 bits a byte after the first four.
void put_entry_header(std::string& out, int type, std::uint64_t size)
{
    // The first byte holds the type in bits 4 to 6 and the low four bits of the size. Type 3 with
    // size 300 starts as 0x3c with 18 left over, so the bytes are 0xbc 0x12, and 12 + 18 * 16 is
    // 300 again.
    unsigned byte = static_cast<unsigned>((type & 7) << 4) | (size & 15);
    size >>= 4;
    while (size != 0) {
        out.push_back(static_cast<char>(byte | 0x80));
        byte = size & 0x7f;
        size >>= 7;
    }
    out.push_back(static_cast<char>(byte));
}

// Writes the base distance of an offset delta, highest group first, filled from the back of the
// array. Each further group is stored one lower, since the reader adds one for every continued
// byte. 300 leaves 44 for the last byte and 2 above it, stored as 1: the bytes are 0x81 0x2c, read
// back as (1 + 1) * 128 + 44.
void put_distance(std::string& out, std::uint64_t distance)
{
    char bytes[16];
    size_t at = sizeof bytes - 1;
    bytes[at] = static_cast<char>(distance & 0x7f);
    while (distance >>= 7)
        bytes[--at] = static_cast<char>(0x80 | (--distance & 0x7f));
    out.append(bytes + at, sizeof bytes - at);
}

const char* loose_type_name(int type)
{
    switch (type) {
    case GIT_OBJECT_COMMIT: return "commit";
    case GIT_OBJECT_TREE: return "tree";
    case GIT_OBJECT_BLOB: return "blob";
    case GIT_OBJECT_TAG: return "tag";
    // A type without a loose name still gets a header, one that names no known type.
    default: return "bogus";
    }
}

struct Written {
    std::string pack;
    // Each object's id and where its entry starts in the pack, from which the index is built.
    std::vector<std::pair<git_oid, std::uint64_t>> places;  // in pack order
};

}  // namespace

std::string compressed(std::string_view data)
{
    // compressBound gives the worst case, so the output fits; compress2 then sets size to the
    // bytes really used and the string is cut to that. Level 1 favours speed.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 1) != Z_OK)
        throw std::runtime_error("zlib cannot compress");
    out.resize(size);
    return out;
}

// Makes a git delta of at most three parts: copy the common start, insert the middle, copy the
// common end. From "abcXdef" to "abcYYdef" it writes the sizes 7 and 8, then 0x90 0x03 to copy
// three bytes from 0, 0x02 "YY" to insert, and 0x91 0x04 0x03 to copy three bytes from 4.
std::string make_delta(std::string_view base, std::string_view target)
{
    std::string delta;
    // Seven bits a byte, lowest first, with the high bit on all but the last: 300 becomes 0xac
    // 0x02.
    const auto size = [&](std::uint64_t value) {
        while (value >= 0x80) {
            delta.push_back(static_cast<char>((value & 0x7f) | 0x80));
            value >>= 7;
        }
        delta.push_back(static_cast<char>(value));
    };
    const auto copy = [&](size_t offset, size_t count) {
        while (count > 0) {
            // A copy's count has three bytes at most, so a longer run becomes several copies.
            const size_t now = std::min<size_t>(count, 0xffffff);
            unsigned op = 0x80;
            std::string operands;
            for (unsigned i = 0; i < 4; ++i) {
                // A zero byte is left out and its bit in op stays clear, which the reader takes as
                // zero. Bits 0 to 3 stand for the offset's bytes and bits 4 to 6 for the count's.
                if (const unsigned b = (offset >> (8 * i)) & 0xff) {
                    op |= 1u << i;
                    operands.push_back(static_cast<char>(b));
                }
            }
            for (unsigned i = 0; i < 3; ++i) {
                if (const unsigned b = (now >> (8 * i)) & 0xff) {
                    op |= 1u << (4 + i);
                    operands.push_back(static_cast<char>(b));
                }
            }
            delta.push_back(static_cast<char>(op));
            delta += operands;
            offset += now;
            count -= now;
        }
    };
    size(base.size());
    size(target.size());
    size_t start = 0;
    while (start < base.size() && start < target.size() && base[start] == target[start])
        ++start;
    size_t end = 0;
    // Counting only what the common start left over keeps the two from overlapping. With "aa" and
    // "aaa" the start takes 2, the end must stay 0, and "a" is inserted; otherwise the middle's
    // length would wrap below zero.
    while (end < base.size() - start && end < target.size() - start &&
           base[base.size() - 1 - end] == target[target.size() - 1 - end])
        ++end;
    copy(0, start);
    for (std::string_view middle = target.substr(start, target.size() - start - end); !middle.empty();) {
        // The high bit marks a copy, so one insert carries 127 bytes at most. An empty middle
        // writes no insert, as a count of 0 is not a valid one.
        const size_t now = std::min<size_t>(middle.size(), 0x7f);
        delta.push_back(static_cast<char>(now));
        delta += middle.substr(0, now);
        middle.remove_prefix(now);
    }
    copy(base.size() - end, end);
    return delta;
}

// Works in passes because a reference byte is taken modulo the number of objects, which is known
// only at the end of the input. The order is: read the descriptions, set the ids, copy ids between
// objects, then build the contents.
PlannedRepository decode_history(std::string_view bytes)
{
    Program program(bytes);
    PlannedRepository plan;
    plan.flags = program.byte();
    const unsigned head = program.byte();
    for (unsigned count = 1 + program.byte() % 4; count > 0; --count) {
        std::string path;
        for (unsigned parts = 1 + program.byte() % 4; parts > 0; --parts) {
            std::string name = program.name();
            // The paths come from an index, which holds no empty part.
            std::erase_if(name, [](char c) { return c == '/' || c == '\0'; });
            if (name.empty())
                continue;
            path += (path.empty() ? "" : "/") + name;
        }
        if (!path.empty())
            plan.paths.push_back(path);
    }

    std::vector<Described> described;
    while (!program.done() && described.size() < most_objects) {
        Described d;
        // One byte sets most of an object: bits 0 and 1 its kind, 2 and 3 its storage, 4 its pack,
        // 5 an id from the input, 6 some damage, 7 a tree left unsorted.
        const unsigned kind = program.byte();
        d.kind = kind & 3;
        d.object.storage = static_cast<PlannedObject::Storage>((kind >> 2) & 3);
        d.object.pack = (kind >> 4) & 1;
        if (kind & 0x20) {
            const std::string_view id = program.take(GIT_OID_RAWSZ);
            // Near the end of the input fewer than 20 bytes may be left, so only those taken are
            // copied.
            std::memcpy(d.object.id.id, id.data(), id.size());
            d.own_id = true;
        }
        if (kind & 0x40) {
            const unsigned damage = program.byte();
            switch (damage & 3) {
            case 0: {
                const auto lie = static_cast<signed char>(program.byte());
                // A small signed error in the size written for a packed entry, or, for 0x7f, a
                // size of 2^40 more than the data.
                d.object.size_lie = lie == 0x7f ? std::int64_t{1} << 40 : lie;
                break;
            }
            // Between 1 and 8 bytes to drop from the end of the compressed data.
            case 1: d.object.cut = 1 + ((damage >> 2) & 7); break;
            case 2:
                d.object.corrupt = true;
                d.object.corrupt_at = program.byte();
                // The lowest bit is always set, so the chosen byte really changes.
                d.object.corrupt_xor = static_cast<unsigned char>(program.byte() | 1);
                break;
            default: d.same_id_as = static_cast<int>(program.byte()); break;
            }
        }
        d.unsorted = (kind & 0x80) != 0;
        if (d.object.storage == PlannedObject::Storage::offset_delta ||
            d.object.storage == PlannedObject::Storage::ref_delta)
            d.base_ref = program.byte();
        switch (d.kind) {
        case 0:
            d.object.type = GIT_OBJECT_COMMIT;
            d.tree_ref = program.byte();
            for (unsigned parents = program.byte() % 4; parents > 0; --parents)
                d.parent_refs.push_back(program.byte());
            d.time = program.byte();
            break;
        case 1:
            d.object.type = GIT_OBJECT_TREE;
            for (unsigned entries = program.byte() % 8; entries > 0; --entries) {
                const char* mode = modes[program.byte() % 8];
                std::string name = program.name();
                d.entries.push_back({mode, std::move(name), program.byte()});
            }
            break;
        case 2:
            d.object.type = GIT_OBJECT_BLOB;
            d.object.content = program.take(program.byte());
            break;
        default: {
            d.object.type = static_cast<int>(program.byte() % 8);
            const size_t length = program.byte() | program.byte() << 8;
            d.object.content = program.take(length);
            break;
        }
        }
        described.push_back(std::move(d));
    }
    // Without objects the plan keeps its flags and paths, and the remainders below would divide by
    // zero.
    if (described.empty())
        return plan;

    const size_t count = described.size();
    plan.head = head % count;
    for (size_t i = 0; i < count; ++i) {
        Described& d = described[i];
        if (!d.own_id) {
            // Different first bytes for up to 64 objects, as 37 is odd, in an order unlike the
            // objects' own: object 6 gets 233 and object 7 gets 14. This gives the index's sort
            // and its first-byte table something to do.
            d.object.id.id[0] = static_cast<unsigned char>(i * 37 + 11);
            d.object.id.id[1] = 0x5a;
            d.object.id.id[19] = static_cast<unsigned char>(i);
        }
    }
    // After the loop above, so that an object can take the id of a later one as well.
    for (Described& d : described) {
        if (d.same_id_as >= 0)
            d.object.id = described[static_cast<size_t>(d.same_id_as) % count].object.id;
    }
    const auto id_of = [&](unsigned ref) { return ref < 0xf8 ? described[ref % count].object.id : missing_id(ref); };

    for (size_t i = 0; i < count; ++i) {
        Described& d = described[i];
        PlannedObject& object = d.object;
        // May be the object itself or a later one, which write_repository handles with
        // distance_if_later.
        object.base = d.base_ref % count;
        object.distance_if_later = d.base_ref;
        if (d.kind == 0) {
            // 0xff leaves the commit without its tree line.
            if (d.tree_ref != 0xff)
                object.content = "tree " + hex_of(id_of(d.tree_ref)) + "\n";
            for (const unsigned parent : d.parent_refs)
                object.content += "parent " + hex_of(id_of(parent)) + "\n";
            // Whole hours either way: the byte 2 gives 1700007200, and 0xfe gives 1699992800.
            const std::string time =
                std::to_string(1700000000 + static_cast<std::int64_t>(static_cast<signed char>(d.time)) * 3600);
            object.content += "author A U Thor <a@example.com> " + time + " +0000\n";
            if (d.time != 0xff)
                object.content += "committer C O Mitter <c@example.com> " + time + " +0000\n";
            object.content += "\ncommit " + std::to_string(i) + "\n";
        } else if (d.kind == 1) {
            if (!d.unsorted) {
                // git's order: a folder's name as if "/" followed it; one entry a name.
                const auto key = [](const Described::Entry& e) { return e.name + (is_folder_mode(e.mode) ? "/" : ""); };
                // Stable, so of several entries with the same name and folder mark the one
                // described first is kept.
                std::stable_sort(d.entries.begin(), d.entries.end(),
                                 [&](const auto& a, const auto& b) { return key(a) < key(b); });
                d.entries.erase(std::unique(d.entries.begin(), d.entries.end(),
                                            [](const auto& a, const auto& b) { return a.name == b.name; }),
                                d.entries.end());
            }
            for (const Described::Entry& entry : d.entries) {
                object.content += entry.mode;
                object.content += ' ';
                object.content += entry.name;
                object.content += '\0';
                object.content += raw_of(id_of(entry.ref));
            }
        }
        // Later turns of the loop still read this object's id through id_of. An id is a plain
        // array, which a move only copies, so it stays readable.
        plan.objects.push_back(std::move(object));
    }
    return plan;
}

// Writes the plan as a bare minimum of a git folder. Bits in flags choose the variations: 1 pack
// version 3, 2 an index whose pack checksum differs, 4 the 64-bit offset table, 8 an index in pack
// order, 0x10 a HEAD that holds an id, 0x20 no main branch.
void write_repository(const PlannedRepository& plan, const fs::path& git_folder, const std::string& pack_name)
{
    fs::create_directories(git_folder / "refs" / "heads");
    fs::create_directories(git_folder / "objects" / "pack");
    write_file(git_folder / "config", "[core]\n\trepositoryformatversion = 0\n\tbare = false\n");
    const std::string head_hex = plan.objects.empty() ? std::string(GIT_OID_HEXSZ, '0') : hex_of(plan.objects[plan.head].id);
    if (plan.flags & 0x10)
        write_file(git_folder / "HEAD", head_hex + "\n");
    else
        write_file(git_folder / "HEAD", "ref: refs/heads/main\n");
    if (!(plan.flags & 0x20))
        write_file(git_folder / "refs" / "heads" / "main", head_hex + "\n");

    Written packs[2];
    for (Written& pack : packs) {
        // The last string byte completes the four-byte version, 2 or 3. With the count after it
        // the header has 12 bytes, so the first entry of a pack starts at 12.
        pack.pack = std::string("PACK\0\0\0", 7) + ((plan.flags & 1) ? '\3' : '\2');
        put_word(pack.pack, 0);  // the count, set below
    }
    // Where each object went in its pack, for the offset deltas after it.
    std::vector<std::int64_t> offsets(plan.objects.size(), -1);
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        const PlannedObject& object = plan.objects[i];
        if (object.storage == PlannedObject::Storage::loose) {
            const std::string hex = hex_of(object.id);
            const std::string loose =
                std::string(loose_type_name(object.type)) + " " + std::to_string(object.content.size()) + '\0' + object.content;
            std::string data = compressed(loose);
            // A cut longer than the data leaves an empty file rather than wrapping the size.
            data.resize(data.size() - std::min(object.cut, data.size()));
            write_file(git_folder / "objects" / hex.substr(0, 2) / hex.substr(2), data);
            continue;
        }
        Written& pack = packs[object.pack];
        const std::uint64_t offset = pack.pack.size();
        // Noted before the entry is added, so it is the entry's start, which offset deltas count
        // back from.
        offsets[i] = static_cast<std::int64_t>(offset);
        pack.places.emplace_back(object.id, offset);
        std::string payload = object.content;
        int type = object.type;
        std::string base_part;
        if (object.storage != PlannedObject::Storage::whole) {
            const PlannedObject& base = plan.objects[object.base];
            // The delta is made from the base's planned content, so it is right even where the
            // base is stored damaged or its place is not usable.
            payload = make_delta(base.content, object.content);
            if (object.storage == PlannedObject::Storage::ref_delta) {
                type = GIT_OBJECT_REF_DELTA;
                base_part = raw_of(base.id);
            } else {
                type = GIT_OBJECT_OFS_DELTA;
                // An offset delta can only point backwards in its own pack. With the base at 12
                // and this entry at 40 the distance is 28; in other cases the planned byte is
                // written, which may lead anywhere.
                const bool before = object.base < i && offsets[object.base] >= 0 && base.pack == object.pack &&
                                    base.storage != PlannedObject::Storage::loose;
                put_distance(base_part, before ? offset - static_cast<std::uint64_t>(offsets[object.base])
                                                : object.distance_if_later);
            }
            // Changes the delta before compression, so zlib still accepts the data and the damage
            // reaches the code that applies the delta.
            if (object.corrupt && !payload.empty())
                payload[object.corrupt_at % payload.size()] ^= static_cast<char>(object.corrupt_xor);
        }
        // Added as signed numbers, so a negative lie shortens the stated size; on an empty payload
        // it wraps to a huge one.
        put_entry_header(pack.pack, type, static_cast<std::uint64_t>(static_cast<std::int64_t>(payload.size()) + object.size_lie));
        pack.pack += base_part;
        std::string data = compressed(payload);
        // The next entry follows directly, so a reader of a cut entry runs on into that entry's
        // bytes.
        data.resize(data.size() - std::min(object.cut, data.size()));
        pack.pack += data;
    }

    for (int number = 0; number < 2; ++number) {
        Written& pack = packs[number];
        if (pack.places.empty())
            continue;
        const auto count = static_cast<std::uint32_t>(pack.places.size());
        // Overwrites the zero count at bytes 8 to 11, and must come before the checksum, which
        // covers it.
        for (int i = 0; i < 4; ++i)
            pack.pack[8 + i] = static_cast<char>((count >> (24 - 8 * i)) & 0xff);
        // Not the SHA-1 of the pack, but the same in both places, as
        // libgit2 checks.
        std::string checksum(GIT_OID_RAWSZ, '\0');
        for (size_t at = 0; at < pack.pack.size(); ++at)
            checksum[at % GIT_OID_RAWSZ] = static_cast<char>(checksum[at % GIT_OID_RAWSZ] * 31 + pack.pack[at]);
        pack.pack += checksum;
        // The pack already has its checksum, so this changes only the copy that goes into the
        // index.
        if (plan.flags & 2)
            checksum[0] = static_cast<char>(checksum[0] ^ 1);

        std::vector<std::pair<git_oid, std::uint64_t>> places = pack.places;
        // Readers search the ids by halves and need them ascending; the flag leaves them in pack
        // order. The ids and offsets below are written from this one list, so row i means the same
        // object in both.
        if (!(plan.flags & 8)) {
            std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
                return std::memcmp(a.first.id, b.first.id, GIT_OID_RAWSZ) < 0;
            });
        }
        std::string index("\xfftOc", 4);
        put_word(index, 2);
        // Entry n of this table counts the ids whose first byte is at most n, so the last one is
        // the number of objects.
        for (unsigned first = 0; first < 256; ++first) {
            put_word(index, static_cast<std::uint32_t>(std::count_if(
                                places.begin(), places.end(), [&](const auto& place) { return place.first.id[0] <= first; })));
        }
        for (const auto& place : places)
            index += raw_of(place.first);
        for (size_t i = 0; i < places.size(); ++i)
            put_word(index, 0);  // the entries' CRCs, which readers leave to git fsck
        const bool large = (plan.flags & 4) != 0;
        // The high bit says that the rest is a row in the 64-bit table below rather than an
        // offset. Small packs would not need that table, so the flag is what brings it into use.
        for (size_t i = 0; i < places.size(); ++i)
            put_word(index, large ? 0x80000000u | static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(places[i].second));
        if (large) {
            for (const auto& place : places) {
                put_word(index, static_cast<std::uint32_t>(place.second >> 32));
                put_word(index, static_cast<std::uint32_t>(place.second));
            }
        }
        index += checksum;
        index += std::string(GIT_OID_RAWSZ, '\0');
        const std::string name = pack_name + (number == 0 ? "a" : "b");
        write_file(git_folder / "objects" / "pack" / (name + ".pack"), pack.pack);
        write_file(git_folder / "objects" / "pack" / (name + ".idx"), index);
    }
}

git::Repository open_repository(const std::filesystem::path& git_folder)
{
    // libgit2 has to be started before its other functions are called.
    git::start_library();
    git_repository* opened = nullptr;
    // The result is checked before the pointer is handed to the Repository that is returned.
    git::check(git_repository_open(&opened, git_folder.string().c_str()), "cannot open the repository");
    return git::Repository(opened);
}

}  // namespace quillmere::fuzz
