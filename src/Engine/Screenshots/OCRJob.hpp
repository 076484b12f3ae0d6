// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/HashCombine.hpp"

#include <string>

// One screenshot awaiting a rename. `id` and `path` both hold the file's full path at
// detection; `text` is the recognised text cut to 400 characters; `suggested` is the
// proposed name without extension; `appName` is the front application's name at
// recognition time, "" when there was none.
struct OCRJob {
    std::string id;
    std::string path;
    std::string originalName;
    std::string text;
    std::string suggested;
    std::string appName;
    friend bool operator==(const OCRJob&, const OCRJob&) = default;
};

MERVANE_HASH_FIELDS(OCRJob, v.id, v.path, v.originalName, v.text, v.suggested, v.appName);
