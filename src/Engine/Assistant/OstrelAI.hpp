// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Analyses/BigWinsEngine.hpp"
#include "Engine/Analyses/ScanInsights.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The assistant's side of one chat-completions exchange, without the transport: the scan
// summary sent as context, the request for one question, and the reading of the reply.
// Pure functions, any thread. Nothing here ever puts the key into an error text.
namespace OstrelAI {

inline constexpr std::string_view kDomain = "OstrelAI";
inline constexpr std::string_view kModel = "grok-4.5";
inline constexpr std::string_view kSystemText =
    "You are Mervane, a macOS disk space analyzer. Be concise. Never tell the user to empty "
    "Trash bypass or delete /System. Prefer caches, build artifacts, and old downloads. Use "
    "the scan context.";
// The provider's base address; the chat-completions path follows it.
inline constexpr std::string_view kDefaultBase = "https://api.x.ai";
inline constexpr std::string_view kCompletionsPath = "/v1/chat/completions";
// The whole request, from the send to the last byte of the reply.
inline constexpr int kTimeoutMs = 45000;
// A chat reply is a few kilobytes; a larger one is refused as soon as it grows past this.
inline constexpr std::int64_t kMaxReplyBytes = 4 * 1024 * 1024;
inline constexpr int kReplyTooLargeCode = 3;
inline constexpr std::string_view kNoKey = "Add a SpaceXAI key in Settings.";
inline constexpr std::string_view kKeyHasControl =
    "The SpaceXAI key in Settings holds a line break or another control character. Enter it "
    "again.";

// A failure as the user sees it: `description` is shown unchanged. The client's own
// failures have the domain "OstrelAI" and the HTTP status (1 for a missing or unusable
// key, 3 for a reply past kMaxReplyBytes) as code; a reply that is not JSON has the
// domain "JSON".
struct Error {
    std::string domain;
    int code = 0;
    std::string description;
    friend bool operator==(const Error&, const Error&) = default;
};

struct Request {
    std::string method;
    std::vector<std::pair<std::string, std::string>> headers; // in sending order
    std::string body;                                         // compact JSON, UTF-8
};

// Up to five lines joined by "\n": the root ("Scan root <name> at <path>, <size>."), its
// first 8 children ("Largest folders: "), the file and folder counts, the first 8 build
// artefacts ("Reclaim artifacts: ") and the first 8 large idle files ("Large idle files: ").
// A line without its data is left out; nothing at all gives "". Names and paths are
// copied as they are.
std::string scanBrief(const DiskNode* tree, const std::optional<ScanStats>& stats,
                      const std::vector<TreeWin>& wins, const std::vector<LargeOldFile>& old);

// The user message: `prompt` alone when `context` is empty, else the context under
// "Scan context:" and the prompt under "Question:".
std::string userMessage(std::string_view prompt, std::string_view context);

// The POST for one question: "Authorization: Bearer " + the key trimmed of white space at
// both ends, JSON content, and a body with the model, the system and user messages and
// live search switched off. Refused, before anything is sent, with code 1 when the
// trimmed key is empty or holds a control character (a line break would split the header).
// Bytes that are not UTF-8 go into the body as U+FFFD.
std::variant<Request, Error> buildRequest(std::string_view prompt, std::string_view context,
                                          std::string_view key);

// Reads a reply with HTTP `status` (0 when not HTTP) and `body`, whatever the status: the
// first choice's non-empty message content, or the failure to show: the parser's own
// error for a body that is not JSON, "Bad response" for JSON that is no object, the
// service's "error.message" (the status's text when that message is blank), else
// "Empty model reply (<status>)".
std::variant<std::string, Error> parseReply(int status, std::string_view body);

// "Unauthorized (401)" for a known HTTP error status, else "Service error (<status>)".
std::string statusText(int status);

} // namespace OstrelAI
