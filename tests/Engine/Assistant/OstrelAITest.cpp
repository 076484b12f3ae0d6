// SPDX-License-Identifier: MIT
#include "Engine/Assistant/OstrelAI.hpp"

#include "support/NodeFixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using NodeFixture::file;
using NodeFixture::folder;

constexpr std::int64_t kMiB = 1048576;

// Unwraps the Request alternative. EXPECT_TRUE is nonfatal, so on an Error the failure is recorded
// and a default Request comes back, letting the caller's checks run against empty fields instead
// of failing inside std::get.
OstrelAI::Request requestOf(std::variant<OstrelAI::Request, OstrelAI::Error> built) {
    EXPECT_TRUE(std::holds_alternative<OstrelAI::Request>(built));
    if (auto* request = std::get_if<OstrelAI::Request>(&built)) return std::move(*request);
    return {};
}

// Each list gets nine entries pushed from 9 down to 1, so the cap of eight shows as entry 1
// missing from every line. The counts line takes 9 files and 3 folders from the ScanStats, not
// from the tree, which holds one folder. The KB and MB figures come from i * 1024 and i * 100 *
// kMiB, and the children are listed under "Largest folders" though they are files.
TEST(OstrelAI, BriefListsTheFirstEightOfEachList) {
    std::vector<DiskNode> children;
    std::vector<TreeWin> wins;
    std::vector<LargeOldFile> old;
    for (int i = 9; i >= 1; --i) {
        const std::string n = std::to_string(i);
        children.push_back(file("/home/ann/f" + n, i * kMiB));
        wins.push_back(TreeWin{"/w/" + n, "w" + n, i * 1024, "Build", ""});
        old.push_back(LargeOldFile{"o" + n, "/o/" + n, i * 100 * kMiB, "video", 0});
    }
    const DiskNode tree = folder("/home/ann", children);
    const std::string brief =
        OstrelAI::scanBrief(&tree, ScanStats{12, 9, 3, 1.5, tree.size}, wins, old);
    EXPECT_EQ(brief, "Scan root ann at /home/ann, 45.0 MB.\n"
                     "Largest folders: f9 9.0 MB; f8 8.0 MB; f7 7.0 MB; f6 6.0 MB; f5 5.0 MB; "
                     "f4 4.0 MB; f3 3.0 MB; f2 2.0 MB\n"
                     "9 files, 3 folders.\n"
                     "Reclaim artifacts: w9 9.0 KB; w8 8.0 KB; w7 7.0 KB; w6 6.0 KB; w5 5.0 KB; "
                     "w4 4.0 KB; w3 3.0 KB; w2 2.0 KB\n"
                     "Large idle files: o9 900.0 MB; o8 800.0 MB; o7 700.0 MB; o6 600.0 MB; "
                     "o5 500.0 MB; o4 400.0 MB; o3 300.0 MB; o2 200.0 MB");
}

// A line appears only when its source exists: a null root drops the root line, absent stats drop
// the counts line, and empty lists drop theirs. A zero-size root prints "0 B", counts are never
// made singular ("1 folders"), and with nothing at all the brief is the empty string with no stray
// newline.
TEST(OstrelAI, BriefLeavesOutLinesWithoutData) {
    const DiskNode bare = folder("/data/empty dir", {}, 0);
    EXPECT_EQ(OstrelAI::scanBrief(&bare, std::nullopt, {}, {}),
              "Scan root empty dir at /data/empty dir, 0 B.");
    EXPECT_EQ(OstrelAI::scanBrief(nullptr, ScanStats{0, 0, 1, 0, 0}, {}, {}),
              "0 files, 1 folders.");
    EXPECT_EQ(OstrelAI::scanBrief(nullptr, std::nullopt, {}, {}), "");
}

// The key is padded with spaces, a tab, a newline and a no-break space, and all of them are
// trimmed. The headers come in a fixed order, and the body holds exactly three members.
TEST(OstrelAI, RequestCarriesTheTrimmedKeyAndTheThreeMembers) {
    const auto request =
        requestOf(OstrelAI::buildRequest("Why?", "Scan root r at /r, 1 B.", " \t sk-123 \n\u00a0"));
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Authorization", "Bearer sk-123"}, {"Content-Type", "application/json"}}));
    const auto body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(body["model"], "grok-4.5");
    EXPECT_EQ(body["search_parameters"], (nlohmann::json{{"mode", "off"}}));
    const nlohmann::json expectedMessages = nlohmann::json::array(
        {{{"role", "system"},
          {"content",
           "You are Mervane, a macOS disk space analyzer. Be concise. Never tell the user to "
           "empty Trash bypass or delete /System. Prefer caches, build artifacts, and old "
           "downloads. Use the scan context."}},
         {{"role", "user"},
          {"content", "Scan context:\nScan root r at /r, 1 B.\n\nQuestion:\nWhy?"}}});
    EXPECT_EQ(body["messages"], expectedMessages);
    // Newlines inside the message contents are escaped in the JSON text, so a raw newline could
    // only come from indented output.
    EXPECT_EQ(request.body.find('\n'), std::string::npos) << "compact, one line";
}

// With an empty context the user message is the prompt verbatim, with no "Scan context" or
// "Question" headings, and this holds for an empty prompt too.
TEST(OstrelAI, AnEmptyContextSendsThePromptAlone) {
    for (const std::string prompt : {"What can I safely delete?", ""}) {
        const auto request = requestOf(OstrelAI::buildRequest(prompt, "", "k"));
        EXPECT_EQ(nlohmann::json::parse(request.body)["messages"][1]["content"], prompt);
    }
}

// A byte that is not valid UTF-8 in the context becomes U+FFFD in the body instead of making
// serialisation fail.
TEST(OstrelAI, NamesThatAreNotUtf8StillMakeABody) {
    const auto request = requestOf(OstrelAI::buildRequest("q", "Scan root a\xff at /a\xff", "k"));
    const auto body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body["messages"][1]["content"], "Scan context:\nScan root a\uFFFD at /a\uFFFD"
                                              "\n\nQuestion:\nq");
}

TEST(OstrelAI, KeysThatCannotBeSentAreRefusedBeforeAnyRequest) {
    // The last key is split into two literals because "\x011" would be read as one hex escape;
    // splitting keeps the control byte followed by the digit 1.
    const struct {
        const char* key;
        std::string_view description;
    } cases[] = {
        {"", OstrelAI::kNoKey},
        {" \n\t\r\u2003", OstrelAI::kNoKey},
        {"sk-1\nX-Injected: 1", OstrelAI::kKeyHasControl},
        {"sk\r1", OstrelAI::kKeyHasControl},
        {"sk\u20281", OstrelAI::kKeyHasControl},
        {"sk\x01"
         "1",
         OstrelAI::kKeyHasControl},
    };
    // Whitespace-only keys, including one ending in U+2003, count as no key. A CR, LF, U+2028 or
    // other control character left inside after trimming is refused. Every refusal has domain
    // "OstrelAI" and code 1.
    for (const auto& c : cases) {
        const auto built = OstrelAI::buildRequest("q", "", c.key);
        ASSERT_TRUE(std::holds_alternative<OstrelAI::Error>(built)) << c.key;
        EXPECT_EQ(std::get<OstrelAI::Error>(built),
                  (OstrelAI::Error{"OstrelAI", 1, std::string(c.description)}));
    }
    // Breaks at the ends are trimmed, not refused.
    EXPECT_EQ(requestOf(OstrelAI::buildRequest("q", "", "sk-1\r\n")).headers[0].second,
              "Bearer sk-1");
}

// The status does not decide success: a nonempty string in choices[0].message.content wins even
// with 500 or 429, or with an error member beside it. Only the first choice is read, so a
// non-object first choice or a non-string content counts as an empty reply. Otherwise a nonblank
// error.message comes back with the status as its code, and a blank one gives a text naming the
// status. A body that is JSON but not an object gives "Bad response".
TEST(OstrelAI, RepliesAreReadWhateverTheirStatus) {
    using Expected = std::variant<std::string, OstrelAI::Error>;
    const auto ai = [](int code, std::string text) {
        return Expected(OstrelAI::Error{"OstrelAI", code, std::move(text)});
    };
    const struct {
        int status;
        std::string body;
        Expected expected;
    } cases[] = {
        {200, R"({"choices":[{"message":{"content":"Clear ~/.cache."}}]})",
         Expected("Clear ~/.cache.")},
        {500, R"({"choices":[{"message":{"content":"ok"}}]})", Expected("ok")},
        {401, R"({"error":{"message":"Incorrect API key"}})", ai(401, "Incorrect API key")},
        {401, R"({"error":{"message":""}})", ai(401, "Unauthorized (401)")},
        {599, R"({"error":{"message":"  "}})", ai(599, "Service error (599)")},
        {200, R"({"choices":[{"message":{"content":""}}]})", ai(200, "Empty model reply (200)")},
        {200, R"([{"choices":[]}])", ai(200, "Bad response")},
        {200, R"("text")", ai(200, "Bad response")},
        {200, R"({"error":"quota","choices":[{"message":{"content":"hi"}}]})", Expected("hi")},
        {429, R"({"error":{"code":7},"choices":[{"message":{"content":"hi"}}]})", Expected("hi")},
        {200, R"({"choices":[]})", ai(200, "Empty model reply (200)")},
        {200, R"({"choices":["x",{"message":{"content":"late"}}]})",
         ai(200, "Empty model reply (200)")},
        {200, R"({"choices":[{"message":{"content":7}}]})", ai(200, "Empty model reply (200)")},
        {0, R"({})", ai(0, "Empty model reply (0)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OstrelAI::parseReply(c.status, c.body), c.expected) << c.body;
}

// When the body does not parse, the JSON library's error passes through: domain "JSON", code 101,
// the library's parse_error id for a syntax error, and its message text. The 502 status appears
// nowhere in the error.
TEST(OstrelAI, ABodyThatIsNotJsonGivesTheParsersError) {
    const auto reply = OstrelAI::parseReply(502, "<html>Bad gateway</html>");
    ASSERT_TRUE(std::holds_alternative<OstrelAI::Error>(reply));
    const auto& error = std::get<OstrelAI::Error>(reply);
    EXPECT_EQ(error.domain, "JSON");
    EXPECT_EQ(error.code, 101);
    EXPECT_NE(error.description.find("parse error"), std::string::npos) << error.description;
}

} // namespace
