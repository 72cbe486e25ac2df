#pragma once

#include <string_view>

namespace tf {

/// Reads `text` as a decimal number, all of it ("2.5", "-3", "1e3", "inf"), as std::from_chars
/// does for doubles: no leading spaces or '+', no hexadecimal. False, with `out` untouched, for
/// anything else. (The browser build's standard library has no from_chars for doubles.)
bool ParseDouble(std::string_view text, double& out);

/// Reads `text` as a whole decimal number from `lo` to `hi`, all of it ("42", "-3"): no spaces,
/// '+', exponent or fraction. False, with `out` untouched, for anything else or a number outside.
bool ParseWholeNumber(std::string_view text, long long lo, long long hi, long long& out);

}  // namespace tf
