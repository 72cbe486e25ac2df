#pragma once

#include <string>
#include <string_view>

namespace tf {

/// Character-level helpers for UTF-8 text, where one character may take several bytes (emoji).
class Utf8 {
  public:
    /// Number of characters (code points).
    static int Length(std::string_view text);
    /// Byte length of the character starting at `byteIndex` (1 for a broken byte).
    static int CharBytes(std::string_view text, size_t byteIndex);
    /// The first `count` characters.
    static std::string Prefix(std::string_view text, int count);
    /// The text without its last character.
    static std::string DropLast(std::string_view text);
    /// Counts the characters a reader sees: with `richText`, tags like <b> or </color> count as
    /// none. Returns the number of visible characters.
    static int VisibleLength(std::string_view text, bool richText);
    /// The first `count` visible characters, with every tag before them (and those right after
    /// the last one, so a closing tag is kept).
    static std::string VisiblePrefix(std::string_view text, int count, bool richText);
    /// The visible characters from index `from` to `to` (exclusive), with the tags inside.
    static std::string VisibleRange(std::string_view text, int from, int to, bool richText);
};

}  // namespace tf
