// The bodies of the fuzz targets that read a repository's bytes and a
// compressed sitemap's, one run_one function each, shared by the libFuzzer
// programs in fuzz/ and the plain test that replays the committed seeds and
// regressions (tests/core/fuzz_corpus_test.cpp), so that both run exactly
// the same code. Each lets through only what its target allows: a Failure of the
// expected kind is caught and its reason checked; anything else escapes,
// and a broken check aborts (fuzz_checks.h).
#pragma once

#include <span>
#include <string_view>

namespace quillmere::fuzz {

// A base and a delta: apply_delta and reverse_delta either both refuse the
// delta with a DeltaFailure or both succeed, and the reverse applied to
// the result gives the base back.
void run_delta(std::string_view input);
// The bytes as a pack index, asked for ids from the input and its own.
void run_pack_index(std::string_view input);
// The bytes after a pack's header, and as a whole pack: each entry found by
// walking the pack is read, its delta applied to its base where it has one.
void run_pack_entry(std::string_view input);
// The bytes as a commit and as a tree read to its end.
void run_git_objects(std::string_view input);
// The bytes as a small program of objects, written as a repository whose
// history the walk then reads (history_program.h).
void run_history_walk(std::string_view input);
// The bytes as a gzip-compressed sitemap, inflated within a bound that
// holds to the byte, and as plain bytes that compress and inflate back.
void run_gzip(std::string_view input);
// The bytes as a grafts file, each line read again by its shape: every
// graft the reader gives is the first line's for its commit.
void run_grafts(std::string_view input);
// The bytes as the lists of alternates of a few folders: the folders read
// are those git reaches, read a second way here.
void run_alternates(std::string_view input);

struct Target {
    std::string_view name;  // the libFuzzer program's, and its folders' in fuzz/seeds and fuzz/regressions
    void (*run_one)(std::string_view input);
};

// Every target above.
std::span<const Target> repository_targets();

}  // namespace quillmere::fuzz
