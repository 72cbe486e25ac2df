/*
 * Counts and cuts UTF-8 by code point, and for rich text keeps tags in the output without counting
 * them. CharBytes sets the step of every walk and returns at least 1, so loops end even on
 * malformed input. The visible variants first split the text with Tokenize and then work on its
 * tokens.
 */
#include "engine/ui/Utf8.h"

#include <cctype>
#include <vector>

namespace tf {

namespace {
struct Token {
    size_t begin;
    size_t length;
    bool tag;
};

// A tag is <name...> or </name...>: a letter or a slash right after '<', and no '<' or line
// break before the closing '>'. "5 < 6 > 4" stays text.
size_t TagLength(std::string_view text, size_t at) {
    // Returns the length with both brackets, so "<b>x" at 0 gives 3. Zero means no tag, as for a
    // '<' that is never closed.
    if (text[at] != '<' || at + 1 >= text.size()) return 0;
    // The cast matters because isalpha is undefined for negative char values.
    const unsigned char first = static_cast<unsigned char>(text[at + 1]);
    if (!std::isalpha(first) && first != '/') return 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '>') return i - at + 1;
        if (text[i] == '<' || text[i] == '\n') return 0;
    }
    return 0;
}

std::vector<Token> Tokenize(std::string_view text, bool richText) {
    std::vector<Token> out;
    for (size_t i = 0; i < text.size();) {
        if (const size_t tag = richText ? TagLength(text, i) : 0) {
            out.push_back({i, tag, true});
            i += tag;
        } else {
            const size_t n = static_cast<size_t>(Utf8::CharBytes(text, i));
            out.push_back({i, n, false});
            i += n;
        }
    }
    return out;
}
}  // namespace

int Utf8::CharBytes(std::string_view text, size_t byteIndex) {
    const unsigned char c = static_cast<unsigned char>(text[byteIndex]);
    int n = 1;
    // Stray continuation bytes and bytes from 0xF8 up count as one-byte characters.
    if (c >= 0xF0 && c < 0xF8)
        n = 4;
    else if (c >= 0xE0)
        n = c < 0xF0 ? 3 : 1;
    else if (c >= 0xC0)
        n = 2;
    // A sequence cut off by the end of the text is taken byte by byte: 0xE2 0x82 alone counts as
    // two characters.
    if (byteIndex + n > text.size()) return 1;
    // A wrong following byte makes the lead stand alone, so 0xC3 followed by 'A' does not swallow
    // the 'A'.
    for (int k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[byteIndex + k]) & 0xC0) != 0x80) return 1;
    return n;
}

int Utf8::Length(std::string_view text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); i += CharBytes(text, i))
        ++count;
    return count;
}

std::string Utf8::Prefix(std::string_view text, int count) {
    size_t i = 0;
    // A count of zero or less gives an empty string, and one past the end gives the whole text.
    for (int k = 0; k < count && i < text.size(); ++k)
        i += CharBytes(text, i);
    return std::string(text.substr(0, i));
}

std::string Utf8::DropLast(std::string_view text) {
    // Remembers where the latest character began, which is the cut once the walk ends.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += CharBytes(text, i))
        last = i;
    return std::string(text.substr(0, text.empty() ? 0 : last));
}

int Utf8::VisibleLength(std::string_view text, bool richText) {
    int count = 0;
    for (const Token& t : Tokenize(text, richText))
        if (!t.tag) ++count;
    return count;
}

std::string Utf8::VisiblePrefix(std::string_view text, int count, bool richText) {
    return VisibleRange(text, 0, count, richText);
}

std::string Utf8::VisibleRange(std::string_view text, int from, int to, bool richText) {
    std::string out;
    // An empty range yields no tags either.
    if (to <= from) return out;
    int index = 0;  // visible characters passed so far
    for (const Token& t : Tokenize(text, richText)) {
        // Tags leave `index` unchanged. For "<b>ab</b>c" and the range 0 to 2, the closing tag
        // arrives at index 2 and is kept, then 'c' ends the loop, giving "<b>ab</b>".
        if (t.tag) {
            // Tags inside the range, and those right after its last character.
            if (index >= from && index <= to) out.append(text.substr(t.begin, t.length));
            continue;
        }
        if (index >= to) break;
        if (index >= from) out.append(text.substr(t.begin, t.length));
        ++index;
    }
    return out;
}

}  // namespace tf
