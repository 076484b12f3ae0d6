// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The JSON form of a tree: {"name","path","size","isDir","kind","children","mtime"}.
// "mtime" is written only when present. Decoding is all or nothing.
namespace DiskNodeJson {

// Compact, keys in field order. Never fails; names that are not UTF-8 are written with
// U+FFFD in place of their bad bytes.
std::string encode(const DiskNode& node);
void appendCompact(std::string& out, const DiskNode& node);

// Receives the text in order; false stops the encoding.
using Sink = std::function<bool(std::string_view piece)>;
// The compact form handed to `sink` in pieces of about 256 KiB, so a large tree is
// never held as one text. True when the sink took every piece.
bool encodeTo(const DiskNode& node, const Sink& sink);

// Indented two spaces, one member per line, keys sorted at every level.
std::string encodePretty(const DiskNode& node);

// The whole tree, or nothing when any node lacks a required key, has a value of the
// wrong type, a size that is not a whole number in the signed 64-bit range, or a kind
// that is not one of the nine raw texts. Unknown keys are ignored; "mtime" may be
// missing or null.
std::optional<DiskNode> decode(std::string_view text);

} // namespace DiskNodeJson
