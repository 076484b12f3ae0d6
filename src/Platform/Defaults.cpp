// SPDX-License-Identifier: MIT
#include "Platform/Defaults.hpp"

#include "Engine/Store/AtomicFile.hpp"
#include "Engine/System/OwnFolders.hpp"

#include "Platform/FileMoves.hpp"

#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using json = nlohmann::json;

// A character's position in this string is its 6-bit value. fromBase64 searches only the first 64
// characters, so the trailing NUL never matches.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters. A trailing 1 or 2 bytes are padded with "==" or "=". Example:
// "M" (0x4D) gives top bits 19 → 'T', next bits 16 → 'Q', then "TQ==".
std::string toBase64(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], kBase64[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], '='};
    }
    return out;
}

// Gathers 6 bits per character and emits a byte whenever 8 are held. Leftover bits under 8 are
// dropped, and decoding stops at the first '='. Example: "TQ==" gives 19<<6|16 = 1232 over 12
// bits, and 1232 >> 4 = 77, which is 'M'.
std::optional<std::string> fromBase64(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const char* at = std::char_traits<char>::find(kBase64, 64, c);
        // Any other character, whitespace included, makes the whole value unusable.
        if (!at) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Data becomes the object {"data": base64}. Every other alternative goes through json's own
// conversion.
json toJson(const DefaultsStore::Value& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, DefaultsStore::Data>)
                return json{{"data", toBase64(v.bytes)}};
            else
                return json(v);
        },
        value);
}

// Order matters: booleans are tested before numbers, and every number comes back as a double. An
// array counts only if all its elements are strings. An object counts only with the single key
// "data" holding valid base64. Anything else yields nullopt, and load keeps it in foreign_.
std::optional<DefaultsStore::Value> fromJson(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    if (j.is_array()) {
        DefaultsStore::StringList list;
        for (const json& element : j) {
            if (!element.is_string()) return std::nullopt;
            list.push_back(element.get<std::string>());
        }
        return list;
    }
    if (j.is_object() && j.size() == 1 && j.contains("data") && j["data"].is_string()) {
        if (auto bytes = fromBase64(j["data"].get<std::string>()))
            return DefaultsStore::Data{*bytes};
    }
    return std::nullopt;
}

// Whether the arrays and objects of a JSON text nest deeper than `limit`: checked before
// parsing, because decoding, keeping and writing back an entry all recurse into it.
bool nestsDeeperThan(std::string_view text, int limit) {
    // Counts brackets outside strings only. Example: with limit 64, the 65th unclosed '[' returns
    // true.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string keptAsideName(const std::string& file, int index) {
    return index == 0 ? file + ".bad" : file + ".bad." + std::to_string(index);
}

bool occupied(const std::string& path) {
    struct stat info {};
    // lstat, so a symbolic link at that name counts as taken even when its target is missing.
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

// Trace: with ".bad" and ".bad.1" present, place is 2. Then ".bad.1" moves to ".bad.2", ".bad"
// moves to ".bad.1", and the file moves to ".bad". When all five places are taken, ".bad.4" is
// removed first.
bool Defaults::keepAsideCopy(const std::string& file) {
    int place = 0;
    while (place < kKeptAsideLimit && occupied(keptAsideName(file, place)))
        ++place;
    // All places taken: the oldest copy goes.
    if (place == kKeptAsideLimit) {
        place = kKeptAsideLimit - 1;
        // ENOENT is accepted because the copy may have gone since it was tested.
        if (::unlink(keptAsideName(file, place).c_str()) != 0 && errno != ENOENT) return false;
    }
    // Each newer copy moves one place on, never over another file.
    for (int i = place; i > 0; --i)
        if (!FileMoves::renameNoReplace(AT_FDCWD, keptAsideName(file, i - 1).c_str(), AT_FDCWD,
                                        keptAsideName(file, i).c_str()))
            return false;
    return FileMoves::renameNoReplace(AT_FDCWD, file.c_str(), AT_FDCWD,
                                      keptAsideName(file, 0).c_str());
}

// load runs before the writer exists, so it needs no lock, and loadProblem_ is settled before
// loadProblem() can race with anything.
Defaults::Defaults(std::string filePath)
    : filePath_(std::move(filePath)) {
    load();
    writer_ = std::thread([this] { writerLoop(); });
}

// A missing file leaves no problem and no values. tooLarge gives keptUnread false, so the file is
// moved aside. Other read failures give keptUnread true, so it is never written. Deep nesting, a
// parse error or a non-object also lead to moving aside.
void Defaults::load() {
    AtomicFile::ReadFailure failure = AtomicFile::ReadFailure::missing;
    const auto contents = AtomicFile::read(filePath_, kMaxBytes, &failure);
    const auto unusable = [this](bool keptUnread, bool notAFile = false) {
        loadProblem_ = LoadProblem{keptUnread, filePath_, notAFile};
        keepAside_ = !keptUnread;
    };
    if (!contents) {
        using Failure = AtomicFile::ReadFailure;
        if (failure != Failure::missing)
            unusable(failure != Failure::tooLarge, failure == Failure::notAFile);
        return;
    }
    if (nestsDeeperThan(*contents, kMaxNesting)) {
        unusable(false);
        return;
    }
    // With exceptions off, a parse error yields a discarded value instead of throwing.
    const json document = json::parse(*contents, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        unusable(false);
        return;
    }
    // Entries that are no Value are kept as their dumped text, so render can write them back.
    for (const auto& [key, stored] : document.items()) {
        if (auto value = fromJson(stored))
            values_.emplace(key, std::move(*value));
        else
            foreign_.emplace(key, stored.dump());
    }
}

std::string Defaults::standardPath() {
    return OwnFolders::config() + "/defaults.json";
}

Defaults& Defaults::standard() {
    // Built on first use. Its destructor runs at program exit and flushes pending changes.
    static Defaults instance(standardPath());
    return instance;
}

// Returns a copy taken under the lock, so the caller never holds a reference into the map.
std::optional<DefaultsStore::Value> Defaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void Defaults::setValue(const std::string& key, const Value& value) {
    std::lock_guard lock(mutex_);
    // Erasing from foreign_ keeps each key in only one map.
    values_[key] = value;
    foreign_.erase(key);
    scheduleSave();
}

void Defaults::removeValue(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Schedules a save only when either map actually held the key.
    if (values_.erase(key) + foreign_.erase(key)) scheduleSave();
}

Defaults::~Defaults() {
    // Waits until every change is written, then tells the writer to stop. The writer returns only
    // once it has caught up and stopping_ is set.
    flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void Defaults::scheduleSave() {
    // Several changes made before the writer wakes lead to a single write of the latest state.
    ++changes_;
    wake_.notify_all();
}

void Defaults::flush() {
    std::unique_lock lock(mutex_);
    // Changes made while waiting raise changes_, so flush waits for those as well.
    done_.wait(lock, [this] { return written_ == changes_; });
}

std::string Defaults::render() const {
    json document = json::object();
    // The foreign texts were produced by dump, so they parse back. Values are written after them
    // and would win on a shared key.
    for (const auto& [key, text] : foreign_)
        document[key] = json::parse(text, nullptr, false);
    for (const auto& [key, value] : values_)
        document[key] = toJson(value);
    // Texts from the file system need not be UTF-8; replace bad bytes instead of throwing.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void Defaults::writerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        // The lock is held here and while rendering, but released during the disk work so setters
        // are not kept waiting.
        wake_.wait(lock, [this] { return stopping_ || written_ != changes_; });
        if (written_ == changes_ && stopping_) return;
        // Captured before unlocking: a change made during the write leaves written_ below
        // changes_, so the loop writes again.
        const std::uint64_t version = changes_;
        // A file we could not read may hold everything the user set: never replace it.
        if (loadProblem_ && loadProblem_->keptUnread) {
            // Counts the change as written without touching the file, so flush still returns.
            written_ = version;
            done_.notify_all();
            continue;
        }
        const std::string text = render();
        const bool keepAside = keepAside_;
        // Cleared under the lock before the unlocked disk work, and set again below if the move
        // fails, so the next change retries it.
        keepAside_ = false;
        lock.unlock();
        const std::size_t slash = filePath_.rfind('/');
        // slash > 0 skips a file directly under "/", whose parent needs no creating.
        if (slash != std::string::npos && slash > 0)
            AtomicFile::makeFolders(filePath_.substr(0, slash));
        // Keep what we could not use rather than write over it; when it cannot be kept
        // aside, it stays where it is and the next change tries again.
        const bool free = !keepAside || keepAsideCopy(filePath_);
        if (free) AtomicFile::write(filePath_, text);
        lock.lock();
        if (!free) keepAside_ = true;
        // Advances even when the write failed; flush promises only that the attempt is over.
        written_ = version;
        done_.notify_all();
    }
}
