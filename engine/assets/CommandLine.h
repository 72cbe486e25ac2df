#pragma once

#include <string>

namespace tf {

/// One flag of a command line with its value: `--flag=value`, `--flag value` or a bare `--flag`.
struct CommandLineFlag {
    std::string name;
    std::string value;
    /// What the flag takes ("a folder", "a whole number from 1 to 100"), or null for none.
    const char* needs = nullptr;
    /// Why the words could not be read (a value missing, empty or another flag; a value given to
    /// a flag that takes none); empty when they could.
    std::string refusal;

    /// "NAME needs WHAT, got 'VALUE'": the line for a value that was read but cannot be used.
    std::string Refused() const;
};

/// True for a word that is a flag ("--...").
bool IsCommandLineFlag(const std::string& word);

/// Reads the flag at `argv[i]` and, when `needs(name)` names what it takes, its value, moving `i`
/// past the words read. The next word is never taken as a value when it is a flag itself: taking it
/// would swallow that flag.
CommandLineFlag ReadCommandLineFlag(int argc, char** argv, int& i,
                                    const char* (*needs)(const std::string& name));

}  // namespace tf
