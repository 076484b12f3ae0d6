// SPDX-License-Identifier: MIT
#include "Engine/Assistant/OstrelAI.hpp"

#include "Engine/System/Utf8.hpp"
#include "Engine/Tree/Format.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

namespace OstrelAI {

namespace {

// Each list line names at most this many items, in the order given; nothing here sorts them.
constexpr std::size_t kListed = 8;

// Example: heading "Largest folders: " and children a and b give "Largest folders: a <size>; b
// <size>". An empty vector gives the heading alone, so callers add the line only when there are
// items.
template <typename T, typename Name, typename Bytes>
std::string listLine(std::string_view heading, const std::vector<T>& items, Name name,
                     Bytes bytes) {
    std::string line(heading);
    const std::size_t count = std::min(items.size(), kListed);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) line += "; ";
        line += name(items[i]) + " " + Format::bytes(bytes(items[i]));
    }
    return line;
}

// The key without Unicode white space at either end (the bytes in between untouched).
std::string_view trimmed(std::string_view text) {
    // Leading scalars are skipped while they decode and are white space; a byte that does not
    // decode stops the skip.
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t scalar = 0;
        const std::size_t n = Utf8::decodeOne(text, begin, scalar);
        if (n == 0 || !u_isUWhiteSpace(static_cast<UChar32>(scalar))) break;
        begin += n;
    }
    std::size_t end = begin;
    // end tracks the end of the last scalar that is not white space. A byte that does not decode
    // counts as one non-space byte, so it is kept, and i always advances.
    for (std::size_t i = begin; i < text.size();) {
        char32_t scalar = 0;
        std::size_t n = Utf8::decodeOne(text, i, scalar);
        const bool space = n != 0 && u_isUWhiteSpace(static_cast<UChar32>(scalar));
        n = std::max<std::size_t>(n, 1);
        i += n;
        if (!space) end = i;
    }
    return text.substr(begin, end - begin);
}

// Anything that could end or split a header line, or that no key holds.
bool holdsControl(std::string_view text) {
    bool found = false;
    Utf8::forEachScalar(text, [&](char32_t c) {
        // C0 controls, DEL, C1 controls, and the Unicode line and paragraph separators.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) found = true;
    });
    return found;
}

Error failure(int code, std::string description) {
    return Error{std::string(kDomain), code, std::move(description)};
}

bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

} // namespace

std::string scanBrief(const DiskNode* tree, const std::optional<ScanStats>& stats,
                      const std::vector<TreeWin>& wins, const std::vector<LargeOldFile>& old) {
    std::vector<std::string> lines;
    if (tree) {
        lines.push_back("Scan root " + tree->name + " at " + tree->path + ", " +
                        Format::bytes(tree->size) + ".");
        if (!tree->children.empty())
            lines.push_back(listLine(
                "Largest folders: ", tree->children, [](const DiskNode& n) { return n.name; },
                [](const DiskNode& n) { return n.size; }));
    }
    if (stats)
        lines.push_back(std::to_string(stats->files) + " files, " + std::to_string(stats->folders) +
                        " folders.");
    if (!wins.empty())
        lines.push_back(listLine(
            "Reclaim artifacts: ", wins, [](const TreeWin& w) { return w.name; },
            [](const TreeWin& w) { return w.bytes; }));
    if (!old.empty())
        lines.push_back(listLine(
            "Large idle files: ", old, [](const LargeOldFile& f) { return f.name; },
            [](const LargeOldFile& f) { return f.bytes; }));
    std::string brief;
    for (const std::string& line : lines) {
        if (!brief.empty()) brief += "\n";
        brief += line;
    }
    return brief;
}

std::string userMessage(std::string_view prompt, std::string_view context) {
    if (context.empty()) return std::string(prompt);
    return "Scan context:\n" + std::string(context) + "\n\nQuestion:\n" + std::string(prompt);
}

std::variant<Request, Error> buildRequest(std::string_view prompt, std::string_view context,
                                          std::string_view key) {
    // A view into `key`, so only the trimmed part goes into the header.
    const std::string_view token = trimmed(key);
    if (token.empty()) return failure(1, std::string(kNoKey));
    if (holdsControl(token)) return failure(1, std::string(kKeyHasControl));

    // ordered_json keeps insertion order, so the body lists model, messages and search_parameters
    // in that order.
    nlohmann::ordered_json body;
    body["model"] = kModel;
    body["messages"] = nlohmann::ordered_json::array(
        {{{"role", "system"}, {"content", kSystemText}},
         {{"role", "user"}, {"content", userMessage(prompt, context)}}});
    body["search_parameters"] = {{"mode", "off"}};

    Request request;
    request.method = "POST";
    request.headers = {{"Authorization", "Bearer " + std::string(token)},
                       {"Content-Type", "application/json"}};
    // Compact output. The replace handler writes invalid UTF-8 as U+FFFD instead of throwing, so
    // any prompt or context can be sent.
    request.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return request;
}

std::variant<std::string, Error> parseReply(int status, std::string_view body) {
    nlohmann::json reply;
    try {
        reply = nlohmann::json::parse(body);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's error id becomes the code, under the domain "JSON".
        return Error{"JSON", error.id, error.what()};
    }
    // A top-level array, string or number is refused, with the HTTP status as the code.
    if (!reply.is_object()) return failure(status, "Bad response");

    const auto error = reply.find("error");
    // An error object wins over choices even under status 200. An error without a string message
    // falls through to the choices.
    if (error != reply.end() && error->is_object()) {
        const auto message = error->find("message");
        if (message != error->end() && message->is_string()) {
            const auto& text = message->get_ref<const std::string&>();
            // A failure always says something, even when the service's message is blank.
            return failure(status, isBlank(text) ? statusText(status) : text);
        }
    }

    const auto choices = reply.find("choices");
    // Only the first choice is read; a missing, non-string or empty content ends in the generic
    // failure below.
    if (choices != reply.end() && choices->is_array() && !choices->empty()) {
        const auto& first = choices->front();
        if (first.is_object()) {
            const auto message = first.find("message");
            if (message != first.end() && message->is_object()) {
                const auto content = message->find("content");
                if (content != message->end() && content->is_string() &&
                    !content->get_ref<const std::string&>().empty())
                    return content->get<std::string>();
            }
        }
    }
    // With a non-HTTP reply, status is 0, giving "Empty model reply (0)".
    return failure(status, "Empty model reply (" + std::to_string(status) + ")");
}

std::string statusText(int status) {
    static const std::pair<int, const char*> known[] = {{400, "Bad request"},
                                                        {401, "Unauthorized"},
                                                        {402, "Payment required"},
                                                        {403, "Forbidden"},
                                                        {404, "Not found"},
                                                        {405, "Method not allowed"},
                                                        {408, "Request timeout"},
                                                        {409, "Conflict"},
                                                        {413, "Content too large"},
                                                        {415, "Unsupported media type"},
                                                        {422, "Unprocessable content"},
                                                        {429, "Too many requests"},
                                                        {500, "Internal server error"},
                                                        {501, "Not implemented"},
                                                        {502, "Bad gateway"},
                                                        {503, "Service unavailable"},
                                                        {504, "Gateway timeout"}};
    // A linear lookup in the small table: 401 gives "Unauthorized (401)", and 418 falls through to
    // "Service error (418)".
    for (const auto& [code, text] : known)
        if (code == status) return std::string(text) + " (" + std::to_string(status) + ")";
    return "Service error (" + std::to_string(status) + ")";
}

} // namespace OstrelAI
