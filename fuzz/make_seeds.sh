#!/usr/bin/env bash
# Makes the seeds of the fuzz targets that read a repository's bytes from
# real packs: tiny repositories made by the git command line, repacked with
# deltas (offset deltas, and once reference deltas), and taken apart into
# whole pack indexes, runs of pack entries and whole packs, deltas with
# their bases, raw commits and trees, and programs for history_walk_fuzz
# (fuzz/targets/history_program.h) that describe those histories and some
# hostile shapes besides; grafts files as users write them, with the ids of
# such a repository, each read by git first; and the alternates lists that
# git clone --shared and --reference write, with relative, quoted, nested
# and circular ones written by hand, laid out for alternates_fuzz
# (fuzz/targets/alternates_target.cpp). Writes fuzz/seeds/<target>/ for the
# seven targets, emptied first; the seeds are committed, so this runs only
# to renew them.
# Usage: fuzz/make_seeds.sh
set -euo pipefail
fuzz="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Nothing from the machine's or the user's git configuration.
export HOME="$work" GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null TZ=UTC
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_OBJECT_DIRECTORY
git() {
  command git -c user.name=Seed -c user.email=seed@quillmere.example -c init.defaultBranch=main \
    -c commit.gpgsign=false -c core.autocrlf=false "$@"
}
clock=1700000000
commit() {
  clock=$((clock + 3600))
  GIT_AUTHOR_DATE="$clock +0000" GIT_COMMITTER_DATE="$clock +0000" git commit -q -m "$1"
}
page() {
  mkdir -p "$(dirname "$1")"
  { printf '<!doctype html>\n<title>%s</title>\n<h1>%s</h1>\n' "$1" "$1"
    printf '<p>Version %s of this page, with enough text that git keeps it as a delta.</p>\n' "$2"
    printf '<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod.</p>\n'; } >"$1"
}

# site: a few folders and pages, changed over a few commits, with a merge.
git init -q "$work/site" && cd "$work/site"
page index.html 1 && page blog/post-1.html 1 && page css/site.css 1 && git add . && commit one
page blog/post-2.html 1 && page index.html 2 && git add . && commit two
page docs/a/b.html 1 && page blog/post-1.html 2 && git add . && commit three
git checkout -q -b side
page docs/a/b.html 2 && page blog/post-2.html 2 && git add . && commit side
git checkout -q main
page index.html 3 && git add . && commit four
clock=$((clock + 3600))
GIT_AUTHOR_DATE="$clock +0000" GIT_COMMITTER_DATE="$clock +0000" git merge -q --no-ff --no-edit side
git rm -q css/site.css && page blog/post-1.html 3 && git add . && commit five
cp -r "$work/site" "$work/site-ref"
git repack -q -adf --depth=10 --window=20
cd "$work/site-ref"
git -c repack.useDeltaBaseOffset=false repack -q -adf --depth=10 --window=20

# deep: one page changed many times, so its trees and blobs form long chains.
git init -q "$work/deep" && cd "$work/deep"
for version in $(seq 1 12); do page "pages/p$((version % 3)).html" "$version" && git add . && commit "v$version"; done
git repack -q -adf --depth=50 --window=50

targets="delta_fuzz pack_index_fuzz pack_entry_fuzz git_objects_fuzz history_walk_fuzz grafts_fuzz alternates_fuzz"
for target in $targets; do
  rm -rf "${fuzz:?}/seeds/$target" && mkdir -p "$fuzz/seeds/$target"
done

python3 - "$fuzz/seeds" "$work/site" "$work/site-ref" "$work/deep" <<'PYTHON'
import glob, os, struct, subprocess, sys, zlib

seeds = sys.argv[1]
repositories = sys.argv[2:]
limit = 6000  # bytes a seed may take at most

def write(target, name, data):
    if len(data) <= limit:
        with open(os.path.join(seeds, target, name), "wb") as out:
            out.write(data)

def git(repository, *arguments):
    return subprocess.run(["git", "-C", repository, *arguments], check=True, capture_output=True).stdout

def entry_data(pack, offset):
    """The entry's type, its inflated data and where its compressed data starts."""
    at = offset
    byte = pack[at]; at += 1
    kind = (byte >> 4) & 7
    while byte & 0x80:
        byte = pack[at]; at += 1
    if kind == 6:
        byte = pack[at]; at += 1
        while byte & 0x80:
            byte = pack[at]; at += 1
    elif kind == 7:
        at += 20
    return kind, zlib.decompressobj().decompress(pack[at:]), at

# history_walk_fuzz's program (fuzz/targets/history_program.h).
VOCABULARY = ["a", "b", "c.html", "d", "index.html", "sub", "x y", "e"]
MODES = {"100644": 0, "100755": 1, "40000": 2, "120000": 4, "160000": 5}

def name(text):
    if text in VOCABULARY:
        return bytes([VOCABULARY.index(text)])
    raw = text.encode()[:15]
    return bytes([0xf0 + len(raw)]) + raw

def header(flags, head, paths):
    out = bytes([flags, head, len(paths) - 1])
    for path in paths:
        parts = path.split("/")
        out += bytes([len(parts) - 1]) + b"".join(name(part) for part in parts)
    return out

def obj(kind, storage=0, pack=0, own_id=None, damage=b"", unsorted=False, base=None, content=b""):
    code = kind | storage << 2 | pack << 4 | (0x20 if own_id else 0) | (0x40 if damage else 0) | (0x80 if unsorted else 0)
    out = bytes([code]) + (own_id or b"") + damage
    if storage in (1, 2):
        out += bytes([base])
    return out + content

def commit(tree, parents, time, **how):
    return obj(0, content=bytes([tree, len(parents)] + parents + [time & 0xff]), **how)

def tree(entries, **how):
    out = bytes([len(entries)])
    for mode, entry_name, ref in entries:
        out += bytes([mode]) + name(entry_name) + bytes([ref])
    return obj(1, content=out, **how)

def blob(data, **how):
    return obj(2, content=bytes([len(data)]) + data, **how)

def raw(pack_type, data, **how):
    return obj(3, content=bytes([pack_type]) + struct.pack("<H", len(data)) + data, **how)

for number, repository in enumerate(repositories):
    label = os.path.basename(repository)
    pack_path = glob.glob(os.path.join(repository, ".git/objects/pack/*.pack"))[0]
    index_path = pack_path[:-5] + ".idx"
    pack = open(pack_path, "rb").read()
    index = open(index_path, "rb").read()
    write("pack_index_fuzz", f"{label}.idx", index)
    # A cut index and one whose fan-out claims more ids than it holds.
    write("pack_index_fuzz", f"{label}-cut.idx", index[:8 + 1024 + 20 * 3])
    lines = [line.split() for line in git(repository, "verify-pack", "-v", index_path).decode().splitlines()]
    entries = [l for l in lines if len(l) >= 5 and len(l[0]) == 40 and l[1] in ("commit", "tree", "blob", "tag")]
    entries.sort(key=lambda l: int(l[4]))
    kinds = {l[0]: l[1] for l in entries}

    # pack_entry_fuzz: the entries after the header, as far as a seed holds,
    # a few single entries, and the whole pack where it is small.
    write("pack_entry_fuzz", f"{label}-entries", pack[12:12 + limit - 100])
    write("pack_entry_fuzz", f"{label}-pack", pack)
    for l in entries[:: max(1, len(entries) // 6)]:
        offset, size = int(l[4]), int(l[3])
        write("pack_entry_fuzz", f"{label}-{l[1]}-at-{offset}" + ("-delta" if len(l) > 5 else ""), pack[offset:offset + size])

    # delta_fuzz: real deltas with the bases git made them on.
    deltas = [l for l in entries if len(l) >= 7]
    for l in deltas[:: max(1, len(deltas) // 8)]:
        kind, delta, _ = entry_data(pack, int(l[4]))
        base = git(repository, "cat-file", l[1], l[6])
        if len(base) < 65536:
            write("delta_fuzz", f"{label}-{l[1]}-{l[0][:8]}", struct.pack("<H", len(base)) + base + delta)

    # git_objects_fuzz: raw commits and trees.
    for l in [l for l in entries if l[1] == "commit"][:3] + [l for l in entries if l[1] == "tree"][:4]:
        write("git_objects_fuzz", f"{label}-{l[1]}-{l[0][:8]}", git(repository, "cat-file", l[1], l[0]))

    # history_walk_fuzz: the commits and trees as raw objects with their own
    # ids, the trees that git keeps as deltas kept as reference deltas on
    # the same bases; blobs are left out, as the walk compares their ids only.
    kept = [l for l in entries if l[1] in ("commit", "tree")]
    place = {l[0]: i for i, l in enumerate(kept)}
    head = git(repository, "rev-parse", "HEAD").decode().strip()
    paths = git(repository, "ls-files").decode().split()[:4]
    program = header(0, place[head], paths)
    for l in kept:
        content = git(repository, "cat-file", l[1], l[0])
        storage, base = 0, None
        if len(l) >= 7 and l[6] in place:
            storage, base = 2, place[l[6]]
        program += raw({"commit": 1, "tree": 2}[l[1]], content, storage=storage, base=base, own_id=bytes.fromhex(l[0]))
    write("history_walk_fuzz", f"{label}-history", program)

# Histories of the program's own objects, by index: trees 0.., then commits.
def linear(flags=0, storage=0, **how):
    objects = [
        tree([(0, "a", 6), (0, "c.html", 7)]),
        tree([(0, "a", 6), (0, "c.html", 8)], storage=storage, base=0),
        tree([(0, "a", 8), (2, "sub", 3), (0, "c.html", 8)], storage=storage, base=1),
        tree([(0, "index.html", 6), (0, "b", 7)]),
        commit(0, [], 0),
        commit(1, [4], 1),
        blob(b"one\n"), blob(b"two\n"), blob(b"three\n"),
        commit(2, [5], 2),
    ]
    return header(flags, 9, ["a", "c.html", "sub/index.html", "sub/b"]) + b"".join(objects)

write("history_walk_fuzz", "linear", linear())
write("history_walk_fuzz", "linear-offset-deltas", linear(storage=1))
write("history_walk_fuzz", "linear-reference-deltas", linear(storage=2))
write("history_walk_fuzz", "linear-version-3-large-offsets", linear(flags=1 | 4))
write("history_walk_fuzz", "linear-unsorted-index", linear(flags=8))
write("history_walk_fuzz", "linear-detached-head", linear(flags=0x10))
# A merge: 0-2 trees, 3-4 blobs, 5 root, 6 and 7 its children, 8 the merge.
write("history_walk_fuzz", "merge", header(0, 8, ["a", "b", "c.html"]) + b"".join([
    tree([(0, "a", 3), (0, "b", 3)]),
    tree([(0, "a", 4), (0, "b", 3)], storage=1, base=0),
    tree([(0, "a", 4), (0, "b", 4)], storage=1, base=1),
    blob(b"old\n"), blob(b"new\n"),
    commit(0, [], 0), commit(1, [5], 1), commit(0, [5], 2), commit(2, [6, 7], 3)]))
# Parents in a circle, as grafts or a damaged history make them.
write("history_walk_fuzz", "parents-in-a-circle", header(0, 2, ["a"]) + b"".join([
    tree([(0, "a", 4)]), tree([(0, "a", 5)]),
    commit(0, [3], 2), commit(1, [2], 1), blob(b"x"), blob(b"y")]))
# A tree that holds itself as a folder, one named twice, one out of order.
write("history_walk_fuzz", "tree-holds-itself", header(0, 1, ["sub/sub/sub/a"]) + b"".join([
    tree([(2, "sub", 0), (0, "a", 2)]), commit(0, [], 0), blob(b"z")]))
write("history_walk_fuzz", "tree-names-twice", header(0, 1, ["a"]) + b"".join([
    tree([(0, "a", 2), (0, "a", 2)], unsorted=True), commit(0, [], 0), blob(b"z")]))
write("history_walk_fuzz", "tree-out-of-order", header(0, 1, ["a", "b"]) + b"".join([
    tree([(0, "b", 2), (0, "a", 2)], unsorted=True), commit(0, [], 0), blob(b"z")]))
# Deltas on themselves and on each other, a size that lies, a cut stream.
write("history_walk_fuzz", "delta-on-itself", header(0, 1, ["a"]) + b"".join([
    tree([(0, "a", 2)], storage=2, base=0), commit(0, [], 0), blob(b"z")]))
write("history_walk_fuzz", "deltas-on-each-other", header(0, 2, ["a"]) + b"".join([
    tree([(0, "a", 3)], storage=2, base=1), tree([(0, "b", 3)], storage=2, base=0), commit(0, [], 0), blob(b"z")]))
write("history_walk_fuzz", "size-lies", header(0, 1, ["a"]) + b"".join([
    tree([(0, "a", 2)], damage=bytes([0, 0x7f])), commit(0, [], 0), blob(b"z")]))
write("history_walk_fuzz", "stream-cut-short", header(0, 1, ["a"]) + b"".join([
    tree([(0, "a", 2)], damage=bytes([1 | 3 << 2])), commit(0, [], 0), blob(b"z")]))
# Objects in a second pack and loose, a commit without a tree, a missing parent.
write("history_walk_fuzz", "two-packs-and-loose", header(0, 3, ["a", "d/e"]) + b"".join([
    tree([(0, "a", 4), (2, "d", 1)], pack=1), tree([(0, "e", 4)], storage=3), commit(0, [], 0, storage=3),
    commit(0, [2], 1, pack=1, storage=2, base=2), blob(b"z")]))
write("history_walk_fuzz", "missing-parent-and-tree", header(0, 1, ["a"]) + b"".join([
    tree([(0, "a", 0xf9)]), commit(0, [0xfa], 0), commit(0xff, [1], 1)]))
PYTHON

# grafts_fuzz: grafts files on a history that was cut and begun again, as
# users graft the old one back on, each first read by git: a file all of
# whose lines are grafts or comments converts to replace refs without a
# word, and a file with bad lines does not.
git init -q "$work/grafted" && cd "$work/grafted"
for version in 1 2 3; do page old.html "$version" && git add . && commit "old $version"; done
old=($(git rev-list main))
git checkout -q --orphan restart
for version in 4 5 6; do page new.html "$version" && git add . && commit "new $version"; done
new=($(git rev-list restart))
grafts() {
  local name=$1 readable=$2
  cat >"$fuzz/seeds/grafts_fuzz/$name"
  rm -rf "$work/converted" && cp -r "$work/grafted" "$work/converted"
  cp "$fuzz/seeds/grafts_fuzz/$name" "$work/converted/.git/info/grafts"
  if git -C "$work/converted" -c advice.graftFileDeprecated=false replace --convert-graft-file 2>/dev/null; then
    [ "$readable" = yes ] || { echo "git reads every line of the graft seed $name" >&2; exit 1; }
  else
    [ "$readable" = no ] || { echo "git does not read the graft seed $name" >&2; exit 1; }
  fi
}
upper() { tr a-f A-F <<<"$1"; }
grafts joined-histories yes <<<"${new[2]} ${old[0]}"
grafts made-root yes <<<"${old[1]}"
grafts extra-parent yes <<<"${new[1]} ${new[2]} ${old[0]}"
printf '# The history before the restart, grafted back on.

%s %s

# The first import, cut off.
%s
' \
  "${new[2]}" "${old[0]}" "${old[1]}" | grafts commented yes
printf '# Grafts\r\n%s %s\r\n\r\n%s\r\n' "${new[2]}" "${old[0]}" "${old[1]}" | grafts crlf yes
printf '%s %s \t\n%s\t\n%s %s  \n' "${new[2]}" "${old[0]}" "${old[1]}" "${new[0]}" "${new[1]}" | grafts trailing-space yes
printf '%s\t%s\n' "$(upper "${new[2]}")" "$(upper "${old[0]}")" | grafts upper-case-and-tab yes
printf '%s %s\n%s' "${new[2]}" "${old[0]}" "${old[1]}" | grafts no-final-line-end yes
printf '%s %s\n%s %s\n' "${new[2]}" "${old[0]}" "${new[2]}" "${old[1]}" | grafts grafted-twice no
printf '%s %s\n %s\n%s  %s\n%s %s x\n%s\n' "${new[2]}" "${old[0]}" "${old[1]}" "${new[1]}" "${old[0]}" \
  "${new[0]}" "${old[0]}" "${old[2]:0:39}" | grafts malformed-lines no
printf '%s\v%s\n%s %s\f\n' "${new[2]}" "${old[0]}" "${new[1]}" "${old[0]}" | grafts vertical-tab-and-form-feed no
printf '%s %s\0junk\n' "${new[2]}" "${old[0]}" | grafts nul-in-a-line yes

# alternates_fuzz: bare repositories laid out as the target lays out its
# folders (r0-r5, "sp ace", "日本"), the lists git writes taken with their
# paths made "@/...". LAYOUT and EXTRAS are the target's two layout bytes,
# each LIST a file or a text.
alternates="$work/alternates"
mkdir -p "$alternates"
alternates="$(cd "$alternates" && pwd -P)"
for folder in r1 r2 r3; do
  git init -q --bare "$alternates/$folder"
done
git -C "$work/site" push -q "$alternates/r1" main
git -C "$work/deep" push -q "$alternates/r2" main
git clone -q --bare --shared "$alternates/r1" "$alternates/r0"
git clone -q --bare --reference "$alternates/r0" "$alternates/r1" "$alternates/r4"
git clone -q --bare --shared --reference "$alternates/r2" "$alternates/r1" "$alternates/r5"
list_of() { sed "s|$alternates|@|g" "$alternates/$1/objects/info/alternates"; }
alternates_seed() {
  local name=$1 layout=$2 extras=$3
  shift 3
  {
    printf "\\$(printf %03o "$layout")\\$(printf %03o "$extras")"
    local first=yes
    for list in "$@"; do
      [ $first = yes ] || printf '\0\0'
      first=no
      printf '%s' "$list"
    done
  } >"$fuzz/seeds/alternates_fuzz/$name"
}
alternates_seed clone-shared 3 0 "$(list_of r0)"
# r4 is a --reference clone of r0, itself a --shared clone of r1; r5 has both.
alternates_seed clone-reference-nested 3 0 "$(list_of r4)" "$(list_of r0)"
alternates_seed clone-shared-and-reference 7 0 "$(list_of r5)"
alternates_seed relative 0xc7 0 $'../../r1/objects\n../../sp ace/objects\n' $'../../r2/objects\n' $'../../日本/objects\n'
alternates_seed quoted 0xc7 0 $'"@/sp ace/objects"\n"@/\\346\\227\\245\\346\\234\\254/objects"\n"../../r\\061/objects"\n'
alternates_seed badly-quoted 7 0 $'"@/r1/objects\n"@/r1/objects\\q"\n"@/r2/objects"x@/r1/objects\n"@/r2/obj\nects"\n'
alternates_seed comments-and-blank-lines 7 0 $'# shared with the main clone\n\n@/r1/objects\n\n# @/r2/objects\n'
alternates_seed crlf-and-trailing-space 7 0 $'@/r1/objects\r\n@/r2/objects \n@/r2/objects\n'
alternates_seed nul-ends-the-list 7 0 $'@/r1/objects\n\0@/r2/objects\n'
alternates_seed names-itself 3 0 $'@/r0/objects\n.\n../objects/\n@/r1/objects/.\n@/r1//objects\n'
alternates_seed circle 7 0 $'@/r1/objects\n' $'@/r2/objects\n' $'../../r1/objects\n@/r0/objects\n'
alternates_seed seven-deep 0xff 0 "@/r1/objects" "@/r2/objects" "@/r3/objects" "@/r4/objects" "@/r5/objects" \
  "@/sp ace/objects" "@/日本/objects" "@/r0/objects"
# git reads depth first: "sp ace", reached at the end of r1's chain, is too
# deep for its own list, and r0 naming it again does not count.
alternates_seed depth-first 0xff 0 $'@/r1/objects\n@/sp ace/objects\n' "@/r2/objects" "@/r3/objects" "@/r4/objects" \
  "@/r5/objects" "@/sp ace/objects" "@/日本/objects"
alternates_seed through-a-link 3 1 $'@/l/objects\n@/r1/objects\n' $'../../l/../r0/objects\n'
alternates_seed not-folders 3 2 $'@/f\n@/f/\n@/r9/objects\n@/r9/../r1/objects\n'
alternates_seed long-list 3 $((0x80 | 11 << 2)) $'../../r1/objects\n../../r9/objects\n'
alternates_seed long-line 3 $((0x80 | 16 << 2)) "../../r1/objects/."

for target in $targets; do
  echo "$target: $(ls "$fuzz/seeds/$target" | wc -l) seeds, $(du -sb "$fuzz/seeds/$target" | cut -f1) bytes"
done
