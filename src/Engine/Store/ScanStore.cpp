// SPDX-License-Identifier: MIT
#include "Engine/Store/ScanStore.hpp"

#include "Engine/Store/AtomicFile.hpp"
#include "Engine/Store/DiskNodeJson.hpp"
#include "Engine/Store/JsonReader.hpp"
#include "Engine/Store/JsonWriter.hpp"
#include "Engine/System/OwnFolders.hpp"

#include <algorithm>
#include <array>
#include <openssl/evp.h>
#include <unordered_map>

namespace ScanStore {

namespace {

// These are the keys in the defaults store under which the filter switches, pins and recent paths
// are kept.
constexpr const char* kFiltersKey = "ostrel.filters";
constexpr const char* kPinsKey = "ostrel.pins";
constexpr const char* kRecentsKey = "ostrel.recents";
constexpr const char* kLastTreeName = "last-tree.json";
// Far above any real tree (a scan of millions of entries writes a few hundred MB); a
// larger file is refused unread.
constexpr std::size_t kMaxTreeBytes = std::size_t{1} << 30;

// The longer name ("history" + key + ".json") and AtomicFile's temporary suffix
// (".tmp-XXXXXX") must fit the file system's 255 bytes per name.
constexpr std::size_t kMaxKeyBytes = 255 - 7 - 5 - 11;
// A shortened key keeps this many hex digits of the root's digest, half of the 64 that sha256Hex
// returns.
constexpr std::size_t kHashDigits = 32;

// Returns the lower-case hex of the SHA-256 of the text, two digits per digest byte.
std::string sha256Hex(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

// For example, folder "/d", prefix "sizes" and root "/home/a" give "/d/sizes_home_a.json".
std::string filePath(const std::string& folder, const char* prefix, const std::string& root) {
    return folder + "/" + prefix + rootKey(root) + ".json";
}

// The folder is made before each write because the support folder may not exist yet.
bool writeFile(const std::string& folder, const std::string& path, std::string_view text) {
    AtomicFile::makeFolders(folder);
    return AtomicFile::write(path, text);
}

// Reads an object that maps each path to a byte count. Any syntax error, any value that is not a
// whole number, or any text after the object drops the whole map.
std::optional<SizeMap> decodeSizes(std::string_view text) {
    JsonReader reader(text);
    SizeMap sizes;
    std::string_view key;
    reader.beginObject();
    while (reader.nextKey(key)) {
        // The key view is valid only until the next reader call, so it is copied before readInt64
        // runs.
        std::string path(key);
        // A path that appears twice keeps its last value.
        sizes.insert_or_assign(std::move(path), reader.readInt64());
    }
    reader.expectEnd();
    if (reader.failed()) return std::nullopt;
    return sizes;
}

// Paths go through appendBytes, so a name that is not UTF-8 comes back byte for byte.
std::string encodeSizes(const SizeMap& sizes) {
    std::string out = "{";
    for (const auto& [path, bytes] : sizes) {
        // A comma goes before every entry but the first; the first is written while out still
        // holds only "{".
        if (out.size() > 1) out.push_back(',');
        JsonWriter::appendBytes(out, path);
        out.push_back(':');
        JsonWriter::appendInt(out, bytes);
    }
    out.push_back('}');
    return out;
}

// One {"at","bytes","files"} object; all three are required.
std::optional<HistoryPoint> decodePoint(JsonReader& reader) {
    HistoryPoint point;
    // Each required key sets one bit, and 7 means all three were seen, in any order. A key seen
    // twice keeps its last value.
    unsigned seen = 0;
    std::string_view key;
    reader.beginObject();
    while (reader.nextKey(key)) {
        if (key == "at") {
            point.at = reader.readDouble();
            seen |= 1;
        } else if (key == "bytes") {
            point.bytes = reader.readInt64();
            seen |= 2;
        } else if (key == "files") {
            point.files = reader.readInt64();
            seen |= 4;
        } else {
            // Unknown keys are skipped, so points written with extra fields still read.
            reader.skipValue();
        }
    }
    if (reader.failed() || seen != 7) return std::nullopt;
    return point;
}

std::optional<std::vector<HistoryPoint>> decodeHistory(std::string_view text) {
    JsonReader reader(text);
    std::vector<HistoryPoint> points;
    reader.beginArray();
    while (reader.nextElement()) {
        const auto point = decodePoint(reader);
        // One bad element rejects the whole array; appendHistory then falls back to
        // salvageHistory.
        if (!point) return std::nullopt;
        points.push_back(*point);
    }
    reader.expectEnd();
    if (reader.failed()) return std::nullopt;
    return points;
}

// The readable points of a well-formed array in which some elements are not points;
// nothing when the text is no well-formed array or holds no readable point.
std::optional<std::vector<HistoryPoint>> salvageHistory(std::string_view text) {
    JsonReader reader(text);
    std::vector<HistoryPoint> points;
    reader.beginArray();
    while (reader.nextElement()) {
        // The element's text is cut out by the offsets before and after skipping it. It is then
        // decoded with its own reader, so a failure inside it does not latch the outer reader.
        const std::size_t start = reader.offset();
        reader.skipValue();
        JsonReader element(text.substr(start, reader.offset() - start));
        const auto point = decodePoint(element);
        // The element must be exactly one point object, with nothing after it.
        element.expectEnd();
        if (point && !element.failed()) points.push_back(*point);
    }
    reader.expectEnd();
    // An array with no readable point gives nothing, so appendHistory leaves the file alone
    // instead of overwriting it.
    if (reader.failed() || points.empty()) return std::nullopt;
    return points;
}

std::string encodeHistory(const std::vector<HistoryPoint>& points) {
    std::string out = "[";
    for (const HistoryPoint& point : points) {
        if (out.size() > 1) out.push_back(',');
        // Keys are written in the fixed order at, bytes, files; decodePoint accepts them in any
        // order.
        out.append("{\"at\":");
        JsonWriter::appendDouble(out, point.at);
        out.append(",\"bytes\":");
        JsonWriter::appendInt(out, point.bytes);
        out.append(",\"files\":");
        JsonWriter::appendInt(out, point.files);
        out.push_back('}');
    }
    out.push_back(']');
    return out;
}

std::optional<std::vector<SavedFilter>> decodeFilters(std::string_view text) {
    JsonReader reader(text);
    std::vector<SavedFilter> filters;
    std::string_view key;
    reader.beginArray();
    while (reader.nextElement()) {
        SavedFilter filter;
        unsigned seen = 0;
        reader.beginObject();
        while (reader.nextKey(key)) {
            if (key == "id") {
                reader.readString(filter.id);
                seen |= 1;
            } else if (key == "enabled") {
                filter.enabled = reader.readBool();
                seen |= 2;
            } else if (key == "skipScan") {
                filter.skipScan = reader.readBool();
                seen |= 4;
            } else {
                reader.skipValue();
            }
        }
        // One filter missing any of its three keys, or holding a value of the wrong type, rejects
        // the whole list.
        if (reader.failed() || seen != 7) return std::nullopt;
        filters.push_back(std::move(filter));
    }
    reader.expectEnd();
    if (reader.failed()) return std::nullopt;
    return filters;
}

// A list that is not stored reads as empty.
std::vector<std::string> storedList(const DefaultsStore& defaults, const char* key) {
    return defaults.stringList(key).value_or(std::vector<std::string>{});
}

} // namespace

std::string supportDir() {
    return OwnFolders::data();
}

std::string rootKey(const std::string& root) {
    // "/" becomes "_" as ever; "_" and "%" are escaped so that no two roots share a
    // key, which leaves the key of a root without either unchanged.
    std::string key;
    key.reserve(root.size());
    // For example, "/home/a_b%c" gives "_home_a%5Fb%25c". After this step "%" only ever starts
    // "%5F" or "%25", so two different roots cannot share a key.
    for (const char c : root) {
        if (c == '/')
            key.push_back('_');
        else if (c == '_')
            key.append("%5F");
        else if (c == '%')
            key.append("%25");
        else
            key.push_back(c);
    }
    // kMaxKeyBytes is 255 less 7, 5 and 11, which is 232.
    if (key.size() <= kMaxKeyBytes) return key;
    // A readable start and a digest of the whole root; "%+" occurs in no escaped key.
    std::size_t cut = kMaxKeyBytes - 2 - kHashDigits;
    // True when cutting at `at` would leave part of an escape ("%" or "%5") at the end, or would
    // split a UTF-8 sequence because key[at] is a continuation byte.
    const auto splitsSomething = [&](std::size_t at) {
        const auto byte = static_cast<unsigned char>(key[at]);
        return key[at - 1] == '%' || key[at - 2] == '%' || (byte & 0xC0) == 0x80;
    };
    // cut starts at 232 - 2 - 32 = 198 and only moves down. Stopping at 2 keeps key[at - 2] in
    // range.
    while (cut > 2 && splitsSomething(cut))
        --cut;
    key.resize(cut);
    // The result has at most 198 + 2 + 32 = 232 bytes.
    key.append("%+").append(sha256Hex(root).substr(0, kHashDigits));
    return key;
}

// A missing, unreadable or undecodable file gives an empty map, and no error reaches the caller.
SizeMap loadSizes(const std::string& root, const std::string& folder) {
    const auto text = AtomicFile::read(filePath(folder, "sizes", root));
    if (!text) return {};
    return decodeSizes(*text).value_or(SizeMap{});
}

bool saveSizes(const SizeMap& sizes, const std::string& root, const std::string& folder) {
    return writeFile(folder, filePath(folder, "sizes", root), encodeSizes(sizes));
}

std::vector<HistoryPoint> loadHistory(const std::string& root, const std::string& folder) {
    const auto text = AtomicFile::read(filePath(folder, "history", root));
    if (!text) return {};
    return decodeHistory(*text).value_or(std::vector<HistoryPoint>{});
}

bool appendHistory(const HistoryPoint& point, const std::string& root, const std::string& folder) {
    const std::string path = filePath(folder, "history", root);
    std::vector<HistoryPoint> points;
    AtomicFile::ReadFailure failure = AtomicFile::ReadFailure::missing;
    // A file that holds only white space counts as empty and is replaced by a history of the new
    // point alone.
    if (const auto text = AtomicFile::read(path, AtomicFile::kDefaultMaxBytes, &failure);
        text && text->find_first_not_of(" \t\r\n") != std::string::npos) {
        auto decoded = decodeHistory(*text);
        if (!decoded) decoded = salvageHistory(*text);
        if (!decoded) return false; // nothing in it can be read: keep it as it is
        points = std::move(*decoded);
    } else if (!text && failure != AtomicFile::ReadFailure::missing) {
        return false;
    }
    points.push_back(point);
    // Only the newest kHistoryLimit points are kept, dropping from the front: 60 stored plus one
    // new gives 61, and the oldest is erased.
    if (points.size() > kHistoryLimit)
        points.erase(points.begin(), points.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
    return writeFile(folder, path, encodeHistory(points));
}

bool saveLastTree(const DiskNode& tree, const std::string& folder,
                  const std::optional<std::string>& root) {
    AtomicFile::makeFolders(folder);
    // The tree is encoded through the put callback that writeStreamed supplies. A null pointer is
    // passed when no root was given.
    return AtomicFile::writeStreamed(folder + "/" + kLastTreeName, [&](const AtomicFile::Put& put) {
        return DiskNodeJson::encodeTo(tree, put, root ? &*root : nullptr);
    });
}

std::optional<LastScan> loadLastScan(const std::string& folder) {
    std::optional<LastScan> scan;
    // scan stays empty unless the callback decodes a tree. A file larger than kMaxTreeBytes (1
    // GiB) is passed as the read limit.
    AtomicFile::readInPlace(
        folder + "/" + kLastTreeName,
        [&](std::string_view text) {
            std::optional<std::string> root;
            if (auto tree = DiskNodeJson::decode(text, &root))
                scan = LastScan{std::move(*tree), std::move(root)};
        },
        kMaxTreeBytes);
    return scan;
}

std::optional<DiskNode> loadLastTree(const std::string& folder) {
    // Any root stored with the tree is dropped here.
    auto scan = loadLastScan(folder);
    if (!scan) return std::nullopt;
    return std::move(scan->tree);
}

std::vector<BloatFilter> applySavedFilters(std::vector<BloatFilter> filters,
                                           const DefaultsStore& defaults) {
    // The switches are stored as JSON text under kFiltersKey. If nothing is stored, or the text
    // does not decode, the filters come back as given.
    const auto data = defaults.data(kFiltersKey);
    if (!data) return filters;
    const auto saved = decodeFilters(data->bytes);
    if (!saved) return filters;
    // The map holds views into the ids of *saved, which lives until the function returns.
    std::unordered_map<std::string_view, const SavedFilter*> byId;
    for (const SavedFilter& entry : *saved)
        byId.insert_or_assign(entry.id, &entry); // of several with one id, the last wins
    // Filters with no stored entry keep their switches, and stored ids that match no filter are
    // ignored.
    for (BloatFilter& filter : filters) {
        const auto found = byId.find(filter.id);
        if (found == byId.end()) continue;
        filter.enabled = found->second->enabled;
        filter.skipScan = found->second->skipScan;
    }
    return filters;
}

void saveFilters(const std::vector<BloatFilter>& filters, DefaultsStore& defaults) {
    std::string out = "[";
    for (const BloatFilter& filter : filters) {
        if (out.size() > 1) out.push_back(',');
        out.append("{\"id\":");
        // Ids go through appendString, so an id that is not UTF-8 is stored with U+FFFD in place
        // of its bad bytes.
        JsonWriter::appendString(out, filter.id);
        out.append(",\"enabled\":");
        JsonWriter::appendBool(out, filter.enabled);
        out.append(",\"skipScan\":");
        JsonWriter::appendBool(out, filter.skipScan);
        out.push_back('}');
    }
    out.push_back(']');
    defaults.setValue(kFiltersKey, DefaultsStore::Data{std::move(out)});
}

std::vector<std::string> togglePin(const std::string& path, DefaultsStore& defaults) {
    std::vector<std::string> pins = storedList(defaults, kPinsKey);
    const auto found = std::find(pins.begin(), pins.end(), path);
    if (found != pins.end()) {
        pins.erase(found);
    } else {
        // A new pin goes first and the list is cut to kPinLimit. With 8 pins stored, adding one
        // drops the pin at the end.
        pins.insert(pins.begin(), path);
        if (pins.size() > kPinLimit) pins.resize(kPinLimit);
    }
    defaults.setValue(kPinsKey, pins);
    return pins;
}

void pushRecent(const std::string& path, DefaultsStore& defaults, std::int64_t limit) {
    std::vector<std::string> recents = storedList(defaults, kRecentsKey);
    // Every earlier copy of the path is removed, so it appears once, at the front.
    std::erase(recents, path);
    recents.insert(recents.begin(), path);
    // A negative limit counts as 0, which empties the list. With limit 3, recents a, b, c and path
    // d, the list becomes d, a, b.
    const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    if (keep < recents.size()) recents.resize(keep);
    defaults.setValue(kRecentsKey, recents);
}

} // namespace ScanStore
