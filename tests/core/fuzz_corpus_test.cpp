// Every input that ever failed stays in a corpus that a plain test replays:
// the committed seeds of the fuzz targets that read a repository's bytes
// (fuzz/seeds/<target>/) and every input that once crashed, hung or ran out
// of memory (fuzz/regressions/<target>/, named for what each caught), each
// through the same body the libFuzzer program runs. A body aborts where a
// check breaks and lets through only what its target must not throw.
#include "targets/fuzz_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quillmere::fuzz::Target;

namespace quillmere::fuzz {

// A target shows as its name in the test's listing.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

}  // namespace quillmere::fuzz

namespace {

std::vector<fs::path> files_in(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder))
        return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, ReplaysEverySeedAndRegression)
{
    const Target& target = GetParam();
    const fs::path corpora = QUILLMERE_FUZZ_CORPORA;
    const std::vector<fs::path> seeds = files_in(corpora / "seeds" / std::string(target.name));
    // A corpus folder that moved would otherwise pass without a word.
    EXPECT_GE(seeds.size(), 5u) << "too few seeds for " << target.name;
    std::vector<fs::path> inputs = seeds;
    const std::vector<fs::path> regressions = files_in(corpora / "regressions" / std::string(target.name));
    inputs.insert(inputs.end(), regressions.begin(), regressions.end());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.generic_string());
        EXPECT_NO_THROW(target.run_one(bytes_of(input)));
    }
}

INSTANTIATE_TEST_SUITE_P(RepositoryTargets, FuzzCorpus, ::testing::ValuesIn(quillmere::fuzz::repository_targets().begin(),
                                                                               quillmere::fuzz::repository_targets().end()),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
