// SPDX-License-Identifier: MIT
#include "DiskNodeJson.hpp"

#include "JsonReader.hpp"
#include "JsonWriter.hpp"

namespace DiskNodeJson {

namespace {

// Deepest child level decodeNode accepts; a more deeply nested document fails instead of recursing
// further, which bounds the recursion depth on any input.
constexpr int kMaxNesting = 256;

// Rough size of a node's compact form, to reserve once.
std::size_t estimate(const DiskNode& node) {
    // 96 bytes per node cover the fixed keys and punctuation, plus the name and path; for "Docs"
    // at "/Docs" with one child "a" at "/Docs/a" this gives 96+4+5 + 96+1+7 = 209. Escapes or long
    // numbers can exceed it, which only costs a reallocation.
    std::size_t n = 96 + node.name.size() + node.path.size();
    for (const DiskNode& child : node.children)
        n += estimate(child);
    return n;
}

void appendIndent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// The caller writes the indent before the opening brace, so only the closing brace is indented to
// `level`; members sit one level deeper and array elements two.
void appendPretty(std::string& out, const DiskNode& node, int level) {
    // Sorted keys: children, isDir, kind, mtime, name, path, size.
    out.append("{\n");
    appendIndent(out, level + 1);
    out.append("\"children\" : ");
    // An empty child list stays on the key's line as [].
    if (node.children.empty()) {
        out.append("[]");
    } else {
        out.append("[\n");
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            appendIndent(out, level + 2);
            appendPretty(out, node.children[i], level + 2);
            // A comma after every element but the last.
            out.append(i + 1 < node.children.size() ? ",\n" : "\n");
        }
        appendIndent(out, level + 1);
        out.push_back(']');
    }
    out.append(",\n");
    appendIndent(out, level + 1);
    out.append("\"isDir\" : ");
    JsonWriter::appendBool(out, node.isDir);
    out.append(",\n");
    appendIndent(out, level + 1);
    out.append("\"kind\" : ");
    JsonWriter::appendString(out, FileKinds::rawText(node.kind));
    out.append(",\n");
    if (node.mtime) {
        appendIndent(out, level + 1);
        out.append("\"mtime\" : ");
        JsonWriter::appendDouble(out, *node.mtime);
        out.append(",\n");
    }
    appendIndent(out, level + 1);
    out.append("\"name\" : ");
    JsonWriter::appendString(out, node.name);
    out.append(",\n");
    appendIndent(out, level + 1);
    out.append("\"path\" : ");
    JsonWriter::appendString(out, node.path);
    out.append(",\n");
    appendIndent(out, level + 1);
    out.append("\"size\" : ");
    JsonWriter::appendInt(out, node.size);
    out.push_back('\n');
    appendIndent(out, level);
    out.push_back('}');
}

// `key` is one buffer shared by the whole recursion; a child overwrites it, but nextKey refills it
// before the parent compares it again. The node is filled in place, and each child is decoded
// directly into the vector's new back element.
bool decodeNode(JsonReader& reader, DiskNode& node, std::string& key, int depth) {
    if (depth > kMaxNesting) {
        reader.fail();
        return false;
    }
    // One bit per required key, and kAll is all six together; mtime is optional and has no bit. A
    // repeated key overwrites the earlier value and leaves its bit set.
    enum : unsigned {
        kName = 1,
        kPath = 2,
        kSize = 4,
        kIsDir = 8,
        kKind = 16,
        kChildren = 32,
        kAll = 63
    };
    unsigned seen = 0;
    reader.beginObject();
    while (reader.nextKey(key)) {
        if (key == "name") {
            reader.readString(node.name);
            seen |= kName;
        } else if (key == "path") {
            reader.readString(node.path);
            seen |= kPath;
        } else if (key == "size") {
            node.size = reader.readInt64();
            seen |= kSize;
        } else if (key == "isDir") {
            node.isDir = reader.readBool();
            seen |= kIsDir;
        } else if (key == "kind") {
            std::string raw;
            reader.readString(raw);
            // An unknown kind text fails the whole decode, not just this node.
            const auto kind = FileKinds::fromRawText(raw);
            if (!kind) {
                reader.fail();
                return false;
            }
            node.kind = *kind;
            seen |= kKind;
        } else if (key == "children") {
            // Cleared so that a repeated "children" key replaces the list instead of adding to it.
            node.children.clear();
            reader.beginArray();
            while (reader.nextElement()) {
                node.children.emplace_back();
                if (!decodeNode(reader, node.children.back(), key, depth + 1)) return false;
            }
            seen |= kChildren;
        } else if (key == "mtime") {
            // A null mtime resets it; a number sets it.
            if (reader.readNull())
                node.mtime.reset();
            else
                node.mtime = reader.readDouble();
        } else {
            // Unknown keys are skipped, so extra fields do not stop a read.
            reader.skipValue();
        }
        // Checked after every value, so a malformed value ends the loop at once.
        if (reader.failed()) return false;
    }
    // Any missing required key fails the decode; a node without "kind" ends with seen 47, not 63.
    if (reader.failed() || seen != kAll) {
        reader.fail();
        return false;
    }
    return true;
}

} // namespace

// Keys always come in this order: name, path, size, isDir, kind, children. The children array is
// always written, even when empty; mtime is written only when present. The kind text is appended
// between quotes without escaping.
void appendCompact(std::string& out, const DiskNode& node) {
    out.append("{\"name\":");
    JsonWriter::appendString(out, node.name);
    out.append(",\"path\":");
    JsonWriter::appendString(out, node.path);
    out.append(",\"size\":");
    JsonWriter::appendInt(out, node.size);
    out.append(node.isDir ? ",\"isDir\":true,\"kind\":\"" : ",\"isDir\":false,\"kind\":\"");
    out.append(FileKinds::rawText(node.kind));
    out.append("\",\"children\":[");
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (i) out.push_back(',');
        appendCompact(out, node.children[i]);
    }
    out.push_back(']');
    if (node.mtime) {
        out.append(",\"mtime\":");
        JsonWriter::appendDouble(out, *node.mtime);
    }
    out.push_back('}');
}

std::string encode(const DiskNode& node) {
    std::string out;
    // A single reservation from the estimate, so the compact text seldom reallocates.
    out.reserve(estimate(node));
    appendCompact(out, node);
    return out;
}

std::string encodePretty(const DiskNode& node) {
    std::string out;
    // Doubled to leave room for the indentation and the " : " separators.
    out.reserve(estimate(node) * 2);
    appendPretty(out, node, 0);
    return out;
}

std::optional<DiskNode> decode(std::string_view text) {
    JsonReader reader(text);
    DiskNode root;
    std::string key;
    if (!decodeNode(reader, root, key, 0)) return std::nullopt;
    // The text must hold exactly one node object; anything after it fails the decode.
    reader.expectEnd();
    if (reader.failed()) return std::nullopt;
    return root;
}

} // namespace DiskNodeJson
