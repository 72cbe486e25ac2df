#pragma once

#include <optional>
#include <string>

#include "SimRunner.h"

/// Parses tilefall-sim's command line; nullopt with `error` filled for a bad flag or value.
std::optional<SimOptions> ParseSimFlags(int argc, char** argv, std::string* error);
/// The usage text.
const char* SimUsage();
