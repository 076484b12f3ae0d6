// SPDX-License-Identifier: MIT
#include "Engine/Store/ExportReport.hpp"

#include "Engine/Store/DiskNodeJson.hpp"

namespace ExportReport {

std::string json(const DiskNode& from) {
    // The encoder never fails and writes bad name bytes as U+FFFD, so the text is
    // always valid UTF-8.
    std::string text = DiskNodeJson::encodePretty(from);
    text.push_back('\n');
    return text;
}

} // namespace ExportReport
