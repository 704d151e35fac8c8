/*
 * Writes new contents to a temporary file beside the target and puts it in the target's place on
 * commit(). Until then the target is untouched, and the destructor removes the temporary file if
 * commit() did not succeed.
 */
#include "platform/replacement_file.h"

#include "platform/system_reason.h"
#include "xml/xml_writer.h"

#include <cerrno>
#include <cstdio>
#include <random>

namespace quillmere {

namespace {

constexpr int creation_attempts = 100;

#ifdef _WIN32
constexpr std::string_view separators = "/\\";
#else
constexpr std::string_view separators = "/";
#endif

// A hidden name beside the target that no other writer will pick.
std::string temporary_path_for(const std::string& target_path)
{
    static std::mt19937_64 random{std::random_device{}()};
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // the name. "/srv/a.xml" becomes "/srv/.a.xml-" plus 16 hex digits and ".tmp".
    const size_t name_start = target_path.find_last_of(separators) + 1;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llx.tmp", static_cast<unsigned long long>(random()));
    return target_path.substr(0, name_start) + "." + target_path.substr(name_start) + suffix;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target_path) : target_path_(std::move(target_path))
{
    // Starting at EEXIST lets the first attempt run; a taken name brings a new one, any other
    // error ends the loop.
    int error = EEXIST;
    for (int attempt = 0; attempt < creation_attempts && error == EEXIST; ++attempt) {
        temporary_path_ = temporary_path_for(target_path_);
        error = file_.create_new(temporary_path_);
    }
    if (error)
        throw WriteFailure(system_reason(error, target_path_));
}

ReplacementFile::~ReplacementFile()
{
    if (!committed_) {
        // Closed first, because Windows does not delete a file that is still open here.
        file_.close();
        remove_file(temporary_path_);
    }
}

void ReplacementFile::write(std::string_view bytes)
{
    if (const int error = file_.write_all(bytes))
        throw WriteFailure(system_reason(error));
}

void ReplacementFile::commit()
{
    // Closing first brings out a late write error while the old target is still in place.
    if (const int error = file_.close())
        throw WriteFailure(system_reason(error));
    if (const int error = replace_file(temporary_path_, target_path_))
        throw WriteFailure(system_reason(error, target_path_));
    committed_ = true;
}

}  // namespace quillmere
