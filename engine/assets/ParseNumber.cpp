/*
 * Strict number readers: the whole text has to be consumed, and out is written only after the last
 * check has passed.
 */
#include "engine/assets/ParseNumber.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace tf {

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) || text.front() == '+')
        return false;
    // One '-' is skipped first so that -0x10 is caught as well as 0x10; strtod would accept both.
    const std::string_view digits = text.substr(text.front() == '-' ? 1 : 0);
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
    const std::string copy(text);  // strtod needs the terminating zero
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Comparing against the full size also rejects text with a zero byte inside, where strtod
    // stops early.
    if (end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
}

bool ParseWholeNumber(std::string_view text, long long lo, long long hi, long long& out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc() || stop != end || value < lo || value > hi) return false;
    out = value;
    return true;
}

}  // namespace tf
