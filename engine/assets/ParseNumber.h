#pragma once

#include <string_view>

namespace tf {

/// Reads `text` as a decimal number, all of it ("2.5", "-3", "1e3", "inf"), as std::from_chars
/// does for doubles: no leading spaces or '+', no hexadecimal. False, with `out` untouched, for
/// anything else. (The browser build's standard library has no from_chars for doubles.)
bool ParseDouble(std::string_view text, double& out);

}  // namespace tf
