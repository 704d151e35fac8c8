/*
 * Gathers output in a hidden temporary file beside the target, which stays untouched until commit.
 * The constructor creates the temporary, write adds to it, commit closes it and renames it over
 * the target, and the destructor removes it unless commit succeeded. Failures are thrown as
 * WriteFailure.
 */
#include "xml/replacement_file.h"

#include "platform/path_rules.h"
#include "platform/device_file.h"
#include "platform/system_reason.h"
#include "xml/xml_writer.h"

#include <cstdio>
#include <random>
#include <system_error>

namespace quillmere {

namespace {

constexpr int creation_attempts = 100;

// A hidden name beside the target that no other writer will pick.
std::string temporary_path_for(const std::string& target_path)
{
    static std::mt19937_64 random{std::random_device{}()};
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, so the whole path
    // is the name. "out/map.xml" becomes "out/.map.xml-", 16 hex digits and ".tmp".
    const size_t name_start = target_path.find_last_of(path_separators(host_path_rules)) + 1;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llx.tmp", static_cast<unsigned long long>(random()));
    return target_path.substr(0, name_start) + "." + target_path.substr(name_start) + suffix;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target_path, ExistingTarget rule) : target_path_(std::move(target_path))
{
    // Refused before anything is made beside it: renamed over, a device or a
    // FIFO would be gone for whatever uses it.
    if (const std::string_view kind = device_file_kind(target_path_); !kind.empty())
        throw WriteFailure(target_path_ + " is " + std::string(kind) + ", not a file that a save may replace");
    // Starting from file_exists lets the first round run. Only a name collision earns another, and
    // after 100 of them that error is reported.
    std::error_code error = std::make_error_code(std::errc::file_exists);
    for (int attempt = 0; attempt < creation_attempts && error == std::errc::file_exists; ++attempt) {
        temporary_path_ = temporary_path_for(target_path_);
        error = file_.create_new(temporary_path_);
    }
    if (error)
        throw WriteFailure(system_reason(error, target_path_));
    if (rule == ExistingTarget::replaced_if_writable) {
        // The destructor does not run when the constructor throws, so the temporary is removed
        // here.
        if (const std::error_code refusal = file_.take_over_from(target_path_)) {
            file_.close();
            remove_file(temporary_path_);
            throw WriteFailure(system_reason(refusal, target_path_));
        }
    }
}

ReplacementFile::~ReplacementFile()
{
    if (!committed_) {
        file_.close();
        remove_file(temporary_path_);
    }
}

void ReplacementFile::write(std::string_view bytes)
{
    if (const std::error_code error = file_.write_all(bytes))
        throw WriteFailure(system_reason(error));
}

void ReplacementFile::commit()
{
    // Closed before the rename, so an error that shows only at close leaves the target as it was.
    // On either failure committed_ stays false and the destructor cleans up.
    if (const std::error_code error = file_.close())
        throw WriteFailure(system_reason(error));
    if (const std::error_code error = replace_file(temporary_path_, target_path_))
        throw WriteFailure(system_reason(error, target_path_));
    committed_ = true;
}

}  // namespace quillmere
