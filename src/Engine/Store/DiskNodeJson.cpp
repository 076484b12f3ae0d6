// SPDX-License-Identifier: MIT
#include "Engine/Store/DiskNodeJson.hpp"

#include "Engine/Store/JsonReader.hpp"
#include "Engine/Store/JsonWriter.hpp"

#include <iterator>

namespace DiskNodeJson {

namespace {

// Deepest nesting decode accepts, counted from 0 at the root; the decoder keeps one scratch list
// per depth up to it, and a node at this depth fails the whole decoding before anything of it is
// read.
constexpr int kMaxNesting = 256;
// Pieces handed to a sink: small enough to stay in cache, large enough for few writes.
constexpr std::size_t kPieceBytes = 256 * 1024;
// How far a decoding reads between two reports of what it has done with.
constexpr std::size_t kConsumedStep = 256 * 1024;

// A little above the size of a node's compact form without escapes, to reserve once.
std::size_t estimate(const DiskNode& node) {
    // 128 bytes cover one node's fixed keys, size, kind and punctuation; escaped bytes are not
    // counted, so the reserve can still fall short and the string then grows as usual.
    std::size_t n = 128 + node.name.size() + node.path.size();
    for (const DiskNode& child : node.children)
        n += estimate(child);
    return n;
}

void appendIndent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

void appendPretty(std::string& out, const DiskNode& node, int level) {
    // Sorted keys: children, isDir, kind, mtime, name, path, size.
    out.append("{\n");
    appendIndent(out, level + 1);
    out.append("\"children\" : ");
    if (node.children.empty()) {
        out.append("[]");
    } else {
        out.append("[\n");
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            appendIndent(out, level + 2);
            appendPretty(out, node.children[i], level + 2);
            // No comma after the last child, so the array closes cleanly.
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
    // An absent mtime is left out entirely, and "name" then follows "kind" directly.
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
    // "size" is last in sorted order, so it ends with a bare line feed instead of a comma.
    out.push_back('\n');
    appendIndent(out, level);
    out.push_back('}');
}

// The compact form; `afterNode` runs after each node is complete and may hand the text
// on (false stops the encoding).
template <typename AfterNode>
bool appendNode(std::string& out, const DiskNode& node, const AfterNode& afterNode,
                const std::string* scanRoot = nullptr) {
    // Children are written before mtime and scanRoot, so each child's afterNode runs while its
    // parent object is still open, and a piece handed on may end in the middle of an object.
    out.append("{\"name\":");
    JsonWriter::appendBytes(out, node.name);
    out.append(",\"path\":");
    JsonWriter::appendBytes(out, node.path);
    out.append(",\"size\":");
    JsonWriter::appendInt(out, node.size);
    out.append(node.isDir ? ",\"isDir\":true,\"kind\":\"" : ",\"isDir\":false,\"kind\":\"");
    out.append(FileKinds::rawText(node.kind));
    out.append("\",\"children\":[");
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (i) out.push_back(',');
        // The recursive call passes no scanRoot, so only the root object gets that member.
        if (!appendNode(out, node.children[i], afterNode)) return false;
    }
    out.push_back(']');
    if (node.mtime) {
        out.append(",\"mtime\":");
        JsonWriter::appendDouble(out, *node.mtime);
    }
    if (scanRoot) {
        out.append(",\"scanRoot\":");
        JsonWriter::appendBytes(out, *scanRoot);
    }
    out.push_back('}');
    // Runs once per finished node, children before their parent; a false from any level unwinds
    // the whole encoding at once.
    return afterNode(out);
}

// Children are gathered in a scratch list per depth and moved into a list of the exact
// size, so a folder's list is allocated once instead of growing step by step.
class Decoder {
public:
    // consumed_ is kept by reference; this works because the Decoder lives only inside decode,
    // which holds the function for its whole run.
    Decoder(std::string_view text, const std::function<void(std::size_t)>& consumed)
        : reader_(text)
        , scratch_(kMaxNesting + 1)
        , consumed_(consumed) {}

    // A whole tree or nothing: any failed node, or any text left after the root object, discards
    // the partly built tree.
    std::optional<DiskNode> root() {
        DiskNode node;
        if (!decodeNode(node, 0)) return std::nullopt;
        reader_.expectEnd();
        if (reader_.failed()) return std::nullopt;
        return node;
    }

    // Set only when the root object carries "scanRoot"; that key in a deeper node is skipped as
    // unknown.
    std::optional<std::string> scanRoot;

private:
    bool decodeChildren(DiskNode& node, int depth) {
        // Each depth has its own list, so children.back() stays valid while the child is decoded
        // one level deeper, and each folder's children are moved out before the next folder at
        // this depth reuses the list.
        std::vector<DiskNode>& children = scratch_[static_cast<std::size_t>(depth)];
        children.clear();
        reader_.beginArray();
        while (reader_.nextElement()) {
            children.emplace_back();
            if (!decodeNode(children.back(), depth + 1)) return false;
        }
        node.children.clear();
        node.children.reserve(children.size());
        // Moving into a list reserved to the exact count allocates node.children once; the scratch
        // list keeps its capacity for the next folder at this depth.
        std::move(children.begin(), children.end(), std::back_inserter(node.children));
        children.clear();
        return !reader_.failed();
    }

    bool decodeNode(DiskNode& node, int depth) {
        // One bit per required key; a duplicate key just overwrites the earlier value (a second
        // "children" clears the first list), and the node is accepted only when all six bits are
        // set.
        enum : unsigned { kName = 1, kPath = 2, kSize = 4, kIsDir = 8, kKind = 16, kChildren = 32 };
        if (depth >= kMaxNesting) return false;
        unsigned seen = 0;
        std::string_view key;
        reader_.beginObject();
        while (reader_.nextKey(key)) {
            if (key == "name") {
                reader_.readString(node.name);
                seen |= kName;
            } else if (key == "path") {
                reader_.readString(node.path);
                seen |= kPath;
            } else if (key == "size") {
                node.size = reader_.readInt64();
                seen |= kSize;
            } else if (key == "isDir") {
                node.isDir = reader_.readBool();
                seen |= kIsDir;
            } else if (key == "kind") {
                // The kind text is compared as a view, without a copy; an unknown text rejects the
                // node at once.
                const auto kind = FileKinds::fromRawText(reader_.readStringView());
                if (!kind) return false;
                node.kind = *kind;
                seen |= kKind;
            } else if (key == "children") {
                if (!decodeChildren(node, depth)) return false;
                seen |= kChildren;
            } else if (key == "mtime") {
                // null clears mtime; any other value must be a number, or the reader fails and the
                // check below rejects the node.
                if (reader_.readNull())
                    node.mtime.reset();
                else
                    node.mtime = reader_.readDouble();
            } else if (depth == 0 && key == "scanRoot") {
                reader_.readString(scanRoot.emplace());
            } else {
                // Unknown keys are still parsed in full, so bad syntax inside them fails the
                // decoding.
                reader_.skipValue();
            }
            if (reader_.failed()) return false;
        }
        // Whatever the node's members pointed into has been copied out by now.
        if (consumed_ && reader_.offset() >= nextReport_) {
            consumed_(reader_.offset());
            nextReport_ = reader_.offset() + kConsumedStep;
        }
        return !reader_.failed() && seen == (kName | kPath | kSize | kIsDir | kKind | kChildren);
    }

    JsonReader reader_;
    std::vector<std::vector<DiskNode>> scratch_; // one list per depth
    const std::function<void(std::size_t)>& consumed_;
    std::size_t nextReport_ = kConsumedStep;
};

} // namespace

void appendCompact(std::string& out, const DiskNode& node) {
    // A callback that always returns true, so appendNode never stops and the whole compact text
    // lands in out.
    appendNode(out, node, [](std::string&) { return true; });
}

std::string encode(const DiskNode& node) {
    std::string out;
    out.reserve(estimate(node));
    appendCompact(out, node);
    return out;
}

bool encodeTo(const DiskNode& node, const Sink& sink, const std::string* scanRoot) {
    std::string piece;
    // A piece is handed on only after a whole node, so it can pass 256 KiB by that node's text;
    // the extra quarter of room usually absorbs this without reallocating.
    piece.reserve(kPieceBytes + kPieceBytes / 4);
    const auto flushFull = [&](std::string& out) {
        // Nothing is handed on below 256 KiB, so every piece but the last is at least that large.
        if (out.size() < kPieceBytes) return true;
        const bool ok = sink(out);
        out.clear();
        return ok;
    };
    // The tail left after the root is handed on last; it is empty only when the root's own check
    // already flushed everything, and then no further call is made.
    return appendNode(piece, node, flushFull, scanRoot) && (piece.empty() || sink(piece));
}

std::string encodePretty(const DiskNode& node) {
    std::string out;
    // Indentation and " : " separators roughly double the compact size, hence twice the estimate.
    out.reserve(estimate(node) * 2);
    appendPretty(out, node, 0);
    return out;
}

std::optional<DiskNode> decode(std::string_view text, std::optional<std::string>* scanRoot,
                               const std::function<void(std::size_t)>& consumed) {
    Decoder decoder(text, consumed);
    auto tree = decoder.root();
    // scanRoot is written only on success; after a failed decode the caller's optional keeps its
    // old value.
    if (tree && scanRoot) *scanRoot = std::move(decoder.scanRoot);
    return tree;
}

} // namespace DiskNodeJson
