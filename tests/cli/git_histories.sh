#!/usr/bin/env bash
# Makes, with the git command line, the repositories that the tests of
# quillmere-cli --times git read, so that git itself is the oracle. Beside
# each history NAME it writes NAME.expected: one line "PATH<TAB>SECONDS" for
# each file below the site folder, with the time the run must give it: what
# git log -1 --format=%ct -- PATH answers for a file tracked and unchanged,
# the modification time set here for any other; "PATH" alone for a folder
# named as a page, which the run does not find. CTest runs it on the build
# machine before the command-line tests, also when those run under Wine.
# Usage: git_histories.sh FOLDER (emptied first)
set -euo pipefail
out="$(realpath -m "$1")"
rm -rf "$out" && mkdir -p "$out"

# Nothing from the machine's or the user's git configuration.
export HOME="$out" GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null TZ=UTC
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_OBJECT_DIRECTORY GIT_CEILING_DIRECTORIES
git() {
  command git -c user.name=Quillmere -c user.email=tests@quillmere.example -c init.defaultBranch=main \
    -c commit.gpgsign=false -c core.autocrlf=false -c merge.conflictStyle=merge "$@"
}

clock=1700000000
# Commits what is staged one hour after the commit before; an optional
# second and third argument set the author's and the committer's time.
commit() {
  clock=$((clock + 3600))
  GIT_AUTHOR_DATE="${2:-$clock} +0000" GIT_COMMITTER_DATE="${3:-$clock} +0000" git commit -q -m "$1"
}
merge() {
  clock=$((clock + 3600))
  GIT_AUTHOR_DATE="$clock +0000" GIT_COMMITTER_DATE="$clock +0000" git merge -q --no-ff --no-edit "$@"
}
write() {
  mkdir -p "$(dirname "$1")"
  printf '%s\n' "$2" >"$1"
}

# commit_tree VARIABLE TREE [OPTIONS]: a commit of TREE (a commit or tree
# as git rev-parse takes it) on no branch, one hour after the commit before;
# its id goes to VARIABLE. OPTIONS go to git commit-tree (-p PARENT, -m ...).
commit_tree() {
  local variable=$1 of=$2
  shift 2
  clock=$((clock + 3600))
  printf -v "$variable" '%s' "$(GIT_AUTHOR_DATE="$clock +0000" GIT_COMMITTER_DATE="$clock +0000" \
    git commit-tree -m replacement "$@" "$(git rev-parse "$of^{tree}")")"
}

# expect_into NAME: the answers from here on go to NAME.expected.
expect_into() {
  expected="$out/$1.expected"
  : >"$expected"
}
# start NAME: a new repository NAME, entered; its answers go to NAME.expected.
start() {
  cd "$out"
  git init -q "$1"
  cd "$1"
  expect_into "$1"
}
# copy_history NAME COPY: a copy of repository NAME, entered.
copy_history() {
  cd "$out" && cp -a "$1" "$2" && cd "$2"
}
# Run in the site folder, with paths below it.
expect_git() {
  local path
  for path in "$@"; do
    printf '%s\t%s\n' "$path" "$(git log -1 --format=%ct -- "$path")" >>"$expected"
  done
}
expect_file_time() {
  touch -d "@$1" "$2"
  printf '%s\t%s\n' "$2" "$1" >>"$expected"
}
# A tracked, unchanged file for which git names no commit, as where its
# history comes round in a circle: it keeps its own time.
expect_no_commit() {
  if [ -n "$(git log -1 --format=%ct -- "$2")" ]; then
    echo "git names a commit for $2 in $PWD" >&2 && exit 1
  fi
  expect_file_time "$1" "$2"
}
# A history that git log refuses to read.
refused_by_git() {
  if git log -1 --format=%ct -- "$1" >/dev/null 2>&1; then
    echo "git reads the history of $1 in $PWD" >&2 && exit 1
  fi
}
# expect_time PATH SECONDS, for an answer found otherwise.
expect_time() {
  printf '%s\t%s\n' "$1" "$2" >>"$expected"
}
# A folder that the sitemap names as a page: the run finds no file there,
# though the walk follows it as any path. A line without a time.
expect_not_found() {
  if [ ! -d "$1" ]; then
    echo "$1 is no folder in $PWD" >&2 && exit 1
  fi
  printf '%s\n' "$1" >>"$expected"
}
commit_time() {
  git log -1 --format=%ct -- "$1"
}

start linear
write a.html 1 && write b.html 1 && git add . && commit one
write a.html 2 && git add . && commit two
write a.html 3 && git add . && commit three
expect_git a.html b.html

# first.html last changed on the first parent, second.html on the second,
# both.html on both and resolved in the merge, same.html alike on both.
# restored.html, changed on the first parent and taken back in the merge,
# goes down the second to the base, which untouched.html reaches down the
# first: the base answers for paths that come by both lines.
start merges
for page in first second both same restored untouched; do write $page.html base; done
git add . && commit base
git checkout -q -b side
write second.html side && write both.html side && write same.html alike && git add . && commit side
git checkout -q main
write first.html main && write both.html main && write same.html alike && write restored.html main
git add . && commit main
merge side >/dev/null 2>&1 || true
write both.html merged && write restored.html base && git add . && commit merge
expect_git first.html second.html both.html same.html restored.html untouched.html

# A merge made with -s ours drops the side branch's change of page.html.
start ours
write page.html base && write other.html base && git add . && commit base
git checkout -q -b side
write page.html side && git add . && commit side
git checkout -q main
write other.html main && git add . && commit main
merge -s ours side
expect_git page.html other.html

start rename
write old.html page && write other.html 1 && git add . && commit base
git mv old.html new.html && commit rename
write other.html 2 && git add . && commit later
expect_git new.html other.html

start readded
write page.html page && write keep.html 1 && git add . && commit add
git rm -q page.html && commit delete
write page.html page && git add . && commit again
write keep.html 2 && git add . && commit later
expect_git page.html keep.html

# Committer times that run backwards: a commit's author time after its
# committer time, and a side branch committed "before" the commit it grew
# from. The merge takes kept.html back to the base's version, so that path
# reaches the base through the side branch after the walk has been there.
start skewed
write author.html 1 && write kept.html 1 && write root.html 1 && git add . && commit base
base_time=$clock
git checkout -q -b side
write side.html 1 && git add . && commit side $((base_time + 10)) $((base_time - 100000))
git checkout -q main
write kept.html 2 && git add . && commit main
write author.html 2 && git add . && commit author-later $((clock + 500000)) $((clock + 3600))
git merge -q --no-ff --no-commit side >/dev/null 2>&1
write kept.html 1 && git add . && commit merge
expect_git author.html kept.html root.html side.html

# A commit that only makes script.sh executable changes it for git; a
# work tree with core.fileMode off, as on Windows, still counts it clean.
start mode
write script.sh 1 && write other.html 1 && git add . && commit base
chmod +x script.sh && git add . && commit mode
write other.html 2 && git add . && commit later
git config core.fileMode false
expect_git script.sh other.html

start names
write "with space.html" 1 && write "日本語/ページ.html" 1 && write "100%.html" 1 && git add . && commit base
write "日本語/ページ.html" 2 && git add . && commit later
expect_git "with space.html" "日本語/ページ.html" "100%.html"

start below-root
write public/index.html 1 && write public/docs/a.html 1 && write README.md 1 && git add . && commit base
write public/docs/a.html 2 && git add . && commit docs
write README.md 2 && git add . && commit readme
(cd public && expect_git index.html docs/a.html)

# Files that keep their own time: changed in the working tree, changed in
# the index, untracked, ignored, and one reached through a tracked link that
# leads out of the work tree, changed there after the link's commit.
start worktree
mkdir -p "$out/outside" && write "$out/outside/page.html" outside
write clean.html 1 && write dirty.html 1 && write staged.html 1 && write .gitignore ignored.html
write staged-mode.sh 1
ln -s ../outside linked
git add . && commit base
write dirty.html 2 && write staged.html 2 && git add staged.html
chmod +x staged-mode.sh && git add staged-mode.sh
write untracked.html 1 && write ignored.html 1
expect_git clean.html
expect_file_time 1600000001 dirty.html
expect_file_time 1600000002 staged.html
expect_file_time 1600000003 untracked.html
expect_file_time 1600000004 ignored.html
expect_file_time 1800000005 linked/page.html
expect_file_time 1600000006 staged-mode.sh

# Tracked symbolic links, in a site folder below the repository's root: a
# file that is, or is reached through, one gets the latest time of the
# links it passes and of the file it leads to, each the commit's time
# where it is tracked and clean. Each case's answer is named beside it.
start links
mkdir -p "$out/outside-links" site && cd site
write "$out/outside-links/later.html" later && write "$out/outside-links/earlier.html" earlier
write older.html 1 && write newer.html 1 && write pages-a/page.html 1 && write pages-b/page.html 1
write ../shared/page.html 1 && write chained.html 1 && write page.html 1 && write nest/page.html 1
write dirty-target.html 1 && write hops/end.html 1
ln -s newer.html to-newer.html && ln -s pages-a folder-a && ln -s ../shared/page.html shared.html
mkdir sub && ln -s ../hop.html sub/chain.html && ln -s nest/inner deep && mkdir nest/inner
ln -s deep/../page.html physical.html && ln -s dirty-target.html to-dirty.html && ln -s older.html repointed.html
ln -s "$out/outside-links/later.html" out-later.html && ln -s ../../outside-links/earlier.html out-earlier.html
ln -s end.html hops/39.html
for n in $(seq 38 -1 0); do ln -s $((n + 1)).html hops/$n.html; done
git add -A && commit links
ln -s older.html newer-link.html && ln -s pages-b folder-b && git add -A && commit later-links
write newer.html 2 && write pages-a/page.html 2 && write ../shared/page.html 2 && git add -A && commit targets
ln -s chained.html hop.html && git add -A && commit hop
write nest/page.html 2 && write hops/end.html 2 && git add -A && commit nested
ln -s older.html untracked.html
# A link to a file changed after the link, and a link made after its file.
expect_time to-newer.html "$(commit_time newer.html)"
expect_time newer-link.html "$(commit_time newer-link.html)"
# The same for a link to a folder, with a page below it.
expect_time folder-a/page.html "$(commit_time pages-a/page.html)"
expect_time folder-b/page.html "$(commit_time folder-b)"
# Out of the site folder but in the work tree, where the site's own
# comparison with the index does not look.
expect_time shared.html "$(commit_time ../shared/page.html)"
# A chain whose middle link came last; ".." after a link leaves the folder
# the link led to (nest/page.html, not page.html); as many links as the
# system follows.
expect_time sub/chain.html "$(commit_time hop.html)"
expect_time physical.html "$(commit_time nest/page.html)"
expect_time hops/0.html "$(commit_time hops/end.html)"
# Out of the work tree, to a file changed after the link and to one before.
touch -d @1800000000 "$out/outside-links/later.html" && expect_time out-later.html 1800000000
touch -d @1600000000 "$out/outside-links/earlier.html" && expect_time out-earlier.html "$(commit_time out-earlier.html)"
# To a file changed in the work tree: that file's time.
write dirty-target.html 2 && expect_file_time 1800000001 dirty-target.html
expect_time to-dirty.html 1800000001
# A tracked link pointed elsewhere since its commit: the link's own time.
ln -sfn newer.html repointed.html && touch -h -d @1800000002 repointed.html
expect_time repointed.html 1800000002
# An untracked link is any untracked file: the time of what it leads to.
touch -d @1600000002 older.html && expect_time untracked.html 1600000002
expect_git older.html page.html

# A merge left in conflict, its file put back as HEAD holds it: the index
# holds the file only in conflict, so it keeps its own time.
start conflict
write page.html 1 && write other.html 1 && git add . && commit base
git checkout -q -b side && write page.html side && git add . && commit side
git checkout -q main && write page.html main && git add . && commit main
merge side >/dev/null || true
git checkout -q --ours page.html
expect_git other.html
expect_file_time 1600000001 page.html

# Site folders below the root whose names, and their files' names, hold the
# characters of git's pathspec patterns: a file edited but not committed
# keeps its own time, a committed one gets its commit's. NAME.files.expected
# holds every file's own time, which --times files gives.
start patterns
pattern_sites=("site[1]" "a?b" "a*b") pattern_marks=("[1]" "?" "*") pattern_names=(brackets question star)
pattern_pages() {
  printf '%s\n' clean.html edited.html "clean$1.html" "edited$1.html"
}
for i in 0 1 2; do
  pattern_pages "${pattern_marks[i]}" | while read -r page; do write "${pattern_sites[i]}/$page" 1; done
done
git add . && commit base
for i in 0 1 2; do write "${pattern_sites[i]}/clean${pattern_marks[i]}.html" 2; done
git add . && commit later
for i in 0 1 2; do
  cd "$out/patterns/${pattern_sites[i]}"
  write edited.html 2 && write "edited${pattern_marks[i]}.html" 2
  expect_into "patterns-${pattern_names[i]}.files"
  n=0
  while read -r page; do
    expect_file_time $((1600000000 + 1000 * i + 100 * n)) "$page" && n=$((n + 1))
  done < <(pattern_pages "${pattern_marks[i]}")
  expect_into "patterns-${pattern_names[i]}.git"
  GIT_LITERAL_PATHSPECS=1 expect_git clean.html "clean${pattern_marks[i]}.html"
  expect_time edited.html $((1600000100 + 1000 * i)) && expect_time "edited${pattern_marks[i]}.html" $((1600000300 + 1000 * i))
done

# A change of mode alone changes a file; a folder sorts as if "/" followed
# its name, so docs.html, added later, comes before docs/ in the tree. The
# folder docs is named by a loc of its own too (/docs, no file), and changes
# after docs/a.html does.
# A submodule's entry is a commit of another repository, not a folder: the
# files in its work tree are not this history's and keep their own time.
start kinds
write docs/a.html 1 && write run.sh 1 && write other.html 1 && git add . && commit base
chmod +x run.sh && git add . && commit executable
chmod -x run.sh && git add . && commit plain
write docs.html 1 && git add . && commit sibling
write docs/b.html 1 && git add . && commit folder
git -c protocol.file.allow=always submodule -q add "$out/linear" lib && commit submodule
write other.html 2 && git add . && commit later
expect_git docs/a.html docs.html run.sh other.html
expect_not_found docs
expect_file_time 1600000001 lib/a.html

# Packed as a clone or git gc leaves a history, so that its objects are read
# from a pack: folders kept as deltas on one another, the deltas' bases
# named by their place in the pack and, in a second copy, by their ids; a
# commit still loose on top. Copies of two histories above, packed too.
start packed
for n in $(seq 1 40); do write "pages/p$n.html" 1; done
write index.html 1 && git add . && commit base
for n in $(seq 1 30); do
  write "pages/p$((n % 7 + 1)).html" "$n" && write "pages/new$n.html" 1 && git add . && commit "edit $n"
done
git repack -adq --depth=8 --window=20 && git prune-packed
write index.html 2 && git add . && commit loose
expect_git index.html pages/p1.html pages/p3.html pages/p7.html pages/p8.html pages/p40.html pages/new1.html \
  pages/new30.html
# A folder that shrinks: a pack keeps the larger, older versions as the
# bases of the newer ones, so the walk from new to old reads each chain
# against its direction. Each commit is amended once, and the version it
# replaced, kept in the pack for the reflog, lies on the chains between
# versions the walk reads.
start shrinking
for n in $(seq 1 40); do write "pages/p$n.html" 1; done
git add . && commit base
for n in $(seq 1 30); do
  git rm -q "pages/p$n.html" && commit "drop $n"
  write "pages/p$((n + 5)).html" "$n" && git add .
  GIT_COMMITTER_DATE="$clock +0000" git commit -q --amend -m "drop $n, edit"
done
git repack -adq --depth=8 --window=20 && git prune-packed
expect_git pages/p31.html pages/p32.html pages/p34.html pages/p35.html pages/p36.html pages/p40.html
# A folder that shrinks and then gains a page whose name starts as another's
# does: an aggressive repack keeps its newest version as a delta two deep on
# the oldest, which copies one stretch of its base into both names, and the
# walk reads the chain back against its direction.
start shrinking-aggressive
long_name() { printf 'pages/a-rather-long-common-start-for-every-page-name-%s.html\n' "$1"; }
for n in $(seq 10 60); do write "$(long_name $n)" "page $n"; done
git add . && commit many
git rm -q $(for n in $(seq 30 60); do long_name $n; done)
for n in $(seq 1 9); do write pages/new-$n.html "new $n"; done
git add . && commit fewer
git rm -q $(for n in $(seq 15 29); do long_name $n; done)
write "$(long_name 10x)" "page 10" && git add . && commit fewest
write index.html root && git add . && commit root
# One thread, so that the delta search makes the same chains on any machine.
git -c pack.threads=1 repack -adfq --depth=50 --window=250
expect_git "$(long_name 10)" "$(long_name 10x)" "$(long_name 11)" index.html
cd "$out"
cp -a packed packed-by-id && cp packed.expected packed-by-id.expected
git -C packed-by-id -c repack.useDeltaBaseOffset=false repack -adfq --depth=8 --window=20
git -C packed-by-id prune-packed
# A clone that reads the objects of another through its alternates, as
# --shared and --reference make it; and one whose alternates name the other
# by a path relative to its own objects folder, as git reads it.
git clone -q --shared "$out/packed" alternates && cp packed.expected alternates.expected
git clone -q --shared "$out/packed" alternates-relative && cp packed.expected alternates-relative.expected
echo ../../../packed/.git/objects >alternates-relative/.git/objects/info/alternates
# The same through lists only git's way of reading takes: the path quoted,
# as git quotes a Japanese name (共有, "shared"), and six lists deep, the
# deepest git reads, each a --shared clone of the one before.
git clone -q --bare "$out/packed" "$out/共有/packed.git"
git clone -q --shared "$out/共有/packed.git" alternates-quoted && cp packed.expected alternates-quoted.expected
printf '"%s/\\345\\205\\261\\346\\234\\211/packed.git/objects"\n' "$out" >alternates-quoted/.git/objects/info/alternates
git -C alternates-quoted cat-file -e HEAD:index.html
git clone -q --bare --shared "$out/packed" "$out/chain/1.git"
for n in 2 3 4 5; do git clone -q --bare --shared "$out/chain/$((n - 1)).git" "$out/chain/$n.git"; done
git clone -q --shared "$out/chain/5.git" alternates-6-deep && cp packed.expected alternates-6-deep.expected
git -C alternates-6-deep cat-file -e HEAD:index.html
# A pack indexed in git's first form, which git still reads.
cp -a packed packed-index-v1 && cp packed.expected packed-index-v1.expected
git -C packed-index-v1 -c pack.indexVersion=1 repack -adfq && git -C packed-index-v1 prune-packed
# A pack index that keeps the offsets past the pack's middle in its table of
# 64-bit offsets, where git keeps those of objects past 2 GiB.
cp -a packed packed-large-offsets && cp packed.expected packed-large-offsets.expected
large_pack="$(ls "$out"/packed-large-offsets/.git/objects/pack/*.pack)"
rm "${large_pack%.pack}.idx"
git -C packed-large-offsets index-pack --index-version=2,$(($(stat -c %s "$large_pack") / 2)) "$large_pack" >/dev/null
for name in merges skewed; do
  cp -a $name $name-packed && cp $name.expected $name-packed.expected
  git -C $name-packed repack -adq && git -C $name-packed prune-packed
done

# What large repositories hold: a folder of 1,200 pages, whose tree is over
# 64 KiB; a commit dated after 2038, beyond 32 bits of seconds; and a pack
# index that keeps offsets in its 64-bit table, as git writes it for packs
# over 2 GiB (index-pack puts every offset above 12 there when told to).
start large
mkdir pages
for n in $(seq 1 1200); do printf '%s\n' "$n" >"pages/page-$n-with-a-name-long-enough-to-fill-the-folder.html"; done
write index.html 1 && git add . && commit base
write pages/page-7-with-a-name-long-enough-to-fill-the-folder.html 2 && git add . && commit edit
write index.html 2 && git add . && commit after-2038 2240000000 2240000000
git gc -q
pack="$(ls .git/objects/pack/*.pack)"
rm "${pack%.pack}.idx" && git index-pack --index-version=2,12 "$pack" >/dev/null
expect_git pages/page-7-with-a-name-long-enough-to-fill-the-folder.html \
  pages/page-8-with-a-name-long-enough-to-fill-the-folder.html index.html

# Replace objects and grafts, which git log honours: each history's times
# differ from those of the commits as written. A commit (three) replaced by
# one that has HEAD's tree and the first commit for its parent, through a
# chain of two replace refs, one of them packed.
start replaced-commit
write a.html 1 && write b.html 1 && write c.html 1 && write same.html 1 && git add . && commit one
write a.html 2 && git add . && commit two
write b.html 2 && git add . && commit three
write c.html 2 && git add . && commit four
one=$(git rev-parse HEAD~3) three=$(git rev-parse HEAD~1)
commit_tree replacement HEAD -p "$one"
commit_tree middle HEAD~2 -p "$one"
git replace "$three" "$middle" && git pack-refs --all && git replace "$middle" "$replacement"
expect_git a.html b.html c.html same.html
# The same read without the replacements: GIT_NO_REPLACE_OBJECTS set to
# anything, the empty text included, or core.useReplaceRefs false; with
# the setting true the variable does not count (git 2.39 reads the setting
# after it). And the refs below another base, which GIT_REPLACE_REF_BASE names.
expect_into replaced-commit.no-replace
GIT_NO_REPLACE_OBJECTS=1 expect_git a.html b.html c.html same.html
expect_into replaced-commit.no-replace-empty
GIT_NO_REPLACE_OBJECTS= expect_git a.html b.html c.html same.html
copy_history replaced-commit replaced-commit-off && expect_into replaced-commit-off
git config core.useReplaceRefs false
expect_git a.html b.html c.html same.html
copy_history replaced-commit replaced-commit-on
git config core.useReplaceRefs true
expect_into replaced-commit-on.no-replace
GIT_NO_REPLACE_OBJECTS=1 expect_git a.html b.html c.html same.html
copy_history replaced-commit replaced-other-base && expect_into replaced-other-base
for ref in $(git for-each-ref --format='%(refname)' refs/replace/); do
  git update-ref "refs/other/${ref#refs/replace/}" "$ref" && git update-ref -d "$ref"
done
expect_git a.html b.html c.html same.html
expect_into replaced-other-base.other-base
GIT_REPLACE_REF_BASE=refs/other/ expect_git a.html b.html c.html same.html
# The same packed by git gc, the commits replaced and their replacements
# in one pack.
cd "$out" && cp -a replaced-commit replaced-commit-packed && cp replaced-commit.expected replaced-commit-packed.expected
git -C replaced-commit-packed gc -q

# git follows four replacements of one object and refuses a fifth, or a
# circle of them.
for depth in 4 5; do
  copy_history replaced-commit replaced-$depth-deep
  git replace -d "$three" "$middle" >/dev/null
  from=$three
  for n in $(seq 2 $depth); do
    commit_tree next HEAD~2 -p "$one" -m "step $n"
    git replace "$from" "$next" && from=$next
  done
  git replace "$from" "$replacement"
done
cd "$out/replaced-4-deep" && expect_into replaced-4-deep && expect_git a.html b.html c.html same.html
cd "$out/replaced-5-deep" && refused_by_git a.html
printf '%s' "$three" >"$out/replaced-5-deep.object"
copy_history replaced-commit replaced-circle
git replace -f "$replacement" "$three"
refused_by_git a.html
printf '%s' "$three" >"$out/replaced-circle.object"
copy_history replaced-commit replaced-unreadable-setting
git config core.useReplaceRefs maybe
refused_by_git a.html

# git replace --graft: a merge left with its first parent alone, so that
# side.html changed in the merge; a commit given a second parent that holds
# added.html as it does, so that the change comes from that parent's line.
start replace-graft
write side.html 1 && write added.html 1 && write other.html 1 && git add . && commit base
git checkout -q -b side && write side.html side && git add . && commit side
git checkout -q -b extra main && write added.html new && git add . && commit extra
git checkout -q main && write other.html 2 && git add . && commit main
merge side
write added.html new && git add . && commit later
git replace --graft HEAD~1 HEAD~2
git replace --graft HEAD HEAD~1 extra
expect_git side.html added.html other.html

# info/grafts: the last commit grafted onto the third (passing the fourth
# over) in a line ended by CR LF, the second made a root; a comment, a
# second graft of the last commit, and malformed lines that would graft the
# third onto the first, all of which git passes over. git reports the
# malformed lines on standard error.
start grafts
write root.html 1 && write back.html 1 && write third.html 1 && write fourth.html 1 && write restored.html 1
git add . && commit c1
write restored.html 2 && git add . && commit c2
write third.html 2 && write restored.html 1 && git add . && commit c3
write fourth.html 2 && write back.html 2 && git add . && commit c4
write back.html 1 && git add . && commit c5
c1=$(git rev-parse HEAD~4) c2=$(git rev-parse HEAD~3) c3=$(git rev-parse HEAD~2) c5=$(git rev-parse HEAD)
git config advice.graftFileDeprecated false
printf '%s\n' "# $c5 $c1" "$c5 $c3"$'\r' "$c5 $c1" "" " $c3 $c1" "$c3  $c1" "$c3 ${c1}0" "${c3:0:39} $c1" "$c2" \
  >"$(git rev-parse --git-common-dir)/info/grafts"
expect_git root.html back.html third.html fourth.html restored.html 2>/dev/null
# GIT_NO_REPLACE_OBJECTS leaves the grafts as they are.
expect_into grafts.no-replace
GIT_NO_REPLACE_OBJECTS=1 expect_git root.html back.html third.html fourth.html restored.html 2>/dev/null
# A linked work tree reads the grafts of the repository it belongs to, not
# of its own folder in .git/worktrees.
git worktree add -q --detach "$out/grafts-linked" 2>/dev/null && cd "$out/grafts-linked" && expect_into grafts-linked
expect_git root.html back.html third.html fourth.html restored.html 2>/dev/null

# GIT_GRAFT_FILE named by a relative path, which git reads from the work
# tree's root wherever it runs: here from the site folder below it. The last
# commit grafted onto the first, so that page.html changed in the last.
start grafts-named
write public/page.html 1 && write public/other.html 1 && git add . && commit one
write public/page.html 2 && git add . && commit two
write public/other.html 2 && git add . && commit three
git config advice.graftFileDeprecated false
printf '%s %s\n' "$(git rev-parse HEAD)" "$(git rev-parse HEAD~2)" >grafts
(cd public && GIT_GRAFT_FILE=grafts expect_git page.html other.html)

# A graft is found by the commit's own id, not by its replacement's: the
# third commit replaced and grafted onto a side commit, and the replacement
# grafted onto another; git takes the first graft.
start graft-and-replace
write page.html 1 && write other.html 1 && git add . && commit one
write other.html 2 && git add . && commit two
write page.html 2 && git add . && commit three
write other.html 3 && git add . && commit four
one=$(git rev-parse HEAD~3) three=$(git rev-parse HEAD~1)
commit_tree replacement HEAD~1 -p HEAD~2
commit_tree by_commit HEAD~1 -p "$one" -m "by commit"
commit_tree by_replacement HEAD~1 -p "$one" -m "by replacement"
git replace "$three" "$replacement"
git config advice.graftFileDeprecated false
printf '%s\n' "$three $by_commit" "$replacement $by_replacement" >.git/info/grafts
expect_git page.html other.html

# A folder replaced: pages/ of the second commit by that of the third, so
# that b.html, changed in the third as written, changed in the second. HEAD's
# own folders stay as they are.
start replaced-tree
write pages/a.html 1 && write pages/b.html 1 && write top.html 1 && git add . && commit one
write pages/a.html 2 && git add . && commit two
write pages/b.html 2 && git add . && commit three
write pages/a.html 3 && write top.html 2 && git add . && commit four
git replace "$(git rev-parse HEAD~2:pages)" "$(git rev-parse HEAD~1:pages)"
expect_git pages/a.html pages/b.html top.html

# Circles: the second commit grafted onto the last, and, in a copy, replaced
# by one whose parent is the last. git names no commit for a file that the
# circle leaves unchanged; the run gives it its own time.
start graft-circle
write changed.html 1 && write kept.html 1 && git add . && commit one
write changed.html 2 && git add . && commit two
write changed.html 3 && git add . && commit three
git config advice.graftFileDeprecated false
printf '%s %s\n' "$(git rev-parse HEAD~1)" "$(git rev-parse HEAD)" >.git/info/grafts
expect_git changed.html
expect_no_commit 1600000001 kept.html
copy_history graft-circle replace-circle && expect_into replace-circle
rm .git/info/grafts
git replace --graft HEAD~1 HEAD
expect_git changed.html
expect_no_commit 1600000001 kept.html

# Histories that cannot serve: cut by a shallow clone, without a commit, and
# with a configuration git cannot read.
cd "$out"
git clone -q --depth 1 "file://$out/linear" shallow
git init -q unborn
git init -q unreadable && printf '[core\n' >unreadable/.git/config

# A history that opens but breaks in the walk: an older commit's tree is gone.
start broken
write page.html 1 && git add . && commit base
write other.html 1 && git add . && commit later
tree="$(git rev-parse HEAD~1^{tree})"
rm "$(git rev-parse --git-path objects)/${tree:0:2}/${tree:2}"
printf '%s' "$tree" >"$out/broken.missing"

# Histories that break in the walk as users meet them: a clone made without
# its older folders (git fetches them as it needs them), an index split in
# two or kept sparse (which libgit2 cannot read), a pack with a damaged
# byte, and a folder that lists an entry twice in an older commit, which git
# clone passes on as it is.
cd "$out"
git -C linear config uploadpack.allowFilter true
git clone -q --no-local --filter=tree:0 "file://$out/linear" treeless
git -C linear rev-parse HEAD~1^{tree} | tr -d '\n' >"$out/treeless.missing"
cp -a linear split-index
git -C split-index update-index --split-index
cp -a linear sparse-index
git -C sparse-index sparse-checkout init --cone --sparse-index
cp -a packed damaged-pack
damaged="$(ls "$out"/damaged-pack/.git/objects/pack/*.pack)"
printf '\377\377\377\377' | dd of="$damaged" bs=1 seek=40 conv=notrunc status=none
basename "$damaged" | tr -d '\n' >"$out/damaged-pack.pack"
start twice
write a.html 1 && write b.html 1 && git add . && commit base
raw_id="$(git rev-parse HEAD:a.html | sed 's/../\\x&/g')"
tree="$(printf "100644 a.html\\0${raw_id}100644 a.html\\0${raw_id}100644 b.html\\0${raw_id}" |
  git hash-object -t tree -w --literally --stdin)"
clock=$((clock + 3600))
twice="$(GIT_AUTHOR_DATE="$clock +0000" GIT_COMMITTER_DATE="$clock +0000" git commit-tree "$tree" -p HEAD -m twice)"
git reset -q --soft "$twice"
write b.html 2 && git add . && commit later
git checkout -q -- . && git reset -q --hard
printf '%s' "$tree" >"$out/twice.tree"

# A page 20,000 folders deep, as deep as a loc may reach: made by
# fast-import, as no file system holds such a path.
cd "$out"
git init -q deep && git -C deep symbolic-ref HEAD refs/heads/main
deep_path="$(printf 'd/%.0s' $(seq 1 20000))page.html"
printf '%s' "$deep_path" >"$out/deep.path"
printf 'blob\nmark :1\ndata 5\npage\ncommit refs/heads/main\ncommitter Quillmere <tests@quillmere.example> %s +0000\ndata 5\ndeep\nM 100644 :1 %s\n' \
  "$clock" "$deep_path" | git -C deep fast-import --quiet

# A repository whose objects are named by SHA-256.
git init -q --object-format=sha256 "$out/sha256"

# A work tree whose files all carry one time, as after a fresh checkout.
start checkout
for page in 1 2 3 4 5; do write $page.html $page; done
git add . && commit base
touch -d @1600000000 ./*.html
