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

// Compact, keys in field order, the form the last tree is stored in. Never fails; names
// and paths keep their exact bytes, those that are not UTF-8 through the escape of
// JsonWriter::appendBytes (a valid name is written as it always was).
std::string encode(const DiskNode& node);
void appendCompact(std::string& out, const DiskNode& node);

// Receives the text in order; false stops the encoding.
using Sink = std::function<bool(std::string_view piece)>;
// The compact form handed to `sink` in pieces of about 256 KiB, so a large tree is
// never held as one text. True when the sink took every piece. With `scanRoot`, the root
// object gets one more member, "scanRoot", last: the root text its scan was started
// with, which decode hands back and readers that do not know it ignore.
bool encodeTo(const DiskNode& node, const Sink& sink, const std::string* scanRoot = nullptr);

// Indented two spaces, one member per line, keys sorted at every level: the exported
// report, read by other programs, so bytes that are not UTF-8 are written as U+FFFD.
std::string encodePretty(const DiskNode& node);

// The whole tree, or nothing when any node lacks a required key, has a value of the
// wrong type, a size that is not a whole number in the signed 64-bit range, or a kind
// that is not one of the nine raw texts. Unknown keys are ignored; "mtime" may be
// missing or null. The root's "scanRoot" goes to `scanRoot` when one is given.
// `consumed`, when given, is told now and then (about every 256 KiB) the offset before
// which the decoding will read no byte of `text` again.
std::optional<DiskNode> decode(std::string_view text,
                               std::optional<std::string>* scanRoot = nullptr,
                               const std::function<void(std::size_t offset)>& consumed = {});

} // namespace DiskNodeJson
