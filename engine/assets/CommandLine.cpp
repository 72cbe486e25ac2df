/*
 * Splits one flag and its value out of the argument words. Problems are returned as text in
 * refusal, so the caller decides how to report them.
 */
#include "engine/assets/CommandLine.h"

namespace tf {

std::string CommandLineFlag::Refused() const {
    return name + " needs " + (needs ? needs : "no value") + ", got '" + value + "'";
}

bool IsCommandLineFlag(const std::string& word) {
    return word.rfind("--", 0) == 0;
}

CommandLineFlag ReadCommandLineFlag(int argc, char** argv, int& i,
                                    const char* (*needs)(const std::string& name)) {
    CommandLineFlag f;
    f.name = argv[i];
    bool inlineValue = false;
    // Only the first '=' splits, so --a=b=c has the value b=c.
    if (const size_t eq = f.name.find('='); IsCommandLineFlag(f.name) && eq != std::string::npos) {
        f.value = f.name.substr(eq + 1);
        f.name = f.name.substr(0, eq);
        inlineValue = true;
    }
    f.needs = needs(f.name);
    if (!f.needs) {
        if (inlineValue) f.refusal = f.name + " takes no value";
        return f;
    }
    const std::string refused = f.name + " needs " + f.needs;
    if (!inlineValue && (i + 1 >= argc || IsCommandLineFlag(argv[i + 1]))) {
        f.refusal = i + 1 < argc ? refused + ", got the flag '" + argv[i + 1] + "'" : refused;
        return f;
    }
    // i is left on the value, the last word read, so a caller's own increment reaches the next
    // word. A value such as -3 passes, since only "--" marks a flag.
    if (!inlineValue) f.value = argv[++i];
    if (f.value.empty())
        f.refusal = refused;
    else if (IsCommandLineFlag(f.value))
        f.refusal = refused + ", got the flag '" + f.value + "'";
    return f;
}

}  // namespace tf
