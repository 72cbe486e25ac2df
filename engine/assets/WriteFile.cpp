/*
 * Writes a file through stdio and reports the first error met while writing, flushing or closing.
 */
#include "engine/assets/WriteFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tf {

bool WriteFile(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    auto fail = [error](int code) {
        if (error) *error = std::strerror(code);
        return false;
    };
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return fail(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int code = written ? 0 : errno;
    if (std::fflush(out) != 0 && code == 0) code = errno;
    // Closes even after a failed write, so the handle is not leaked, and keeps an earlier error
    // code over a later one.
    if (std::fclose(out) != 0 && code == 0) code = errno;
    if (!written || code != 0) return fail(code != 0 ? code : EIO);
    return true;
}

}  // namespace tf
