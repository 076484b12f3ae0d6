// SPDX-License-Identifier: MIT
#pragma once

#include "App/Search/SearchRowActions.hpp"

#include <string>
#include <vector>

// Search row actions that only record what was asked: "quickLook /a/b" and so on. Installs
// itself for its scope.
class RecordingRowActions final : public SearchRowActions {
public:
    RecordingRowActions() { SearchRowActions::setShared(this); }
    ~RecordingRowActions() override { SearchRowActions::setShared(nullptr); }
    RecordingRowActions(const RecordingRowActions&) = delete;
    RecordingRowActions& operator=(const RecordingRowActions&) = delete;

    std::vector<std::string> calls;

    void quickLook(const std::string& path) override { calls.push_back("quickLook " + path); }
    void open(const std::string& path) override { calls.push_back("open " + path); }
    void reveal(const std::string& path) override { calls.push_back("reveal " + path); }
    void copyPath(const std::string& path) override { calls.push_back("copyPath " + path); }
    void openTerminal(const std::string& path) override { calls.push_back("openTerminal " + path); }
};
