// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/SessionServices.hpp"

#include <QStringList>
#include <deque>
#include <string>
#include <vector>

// Panels that answer from a script and desktop services that only record their calls.
class ScriptedServices final : public SessionServices {
public:
    // Answers for the next panels, in order; nothing stands for "cancel".
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<std::string>> saveAnswers;

    // What the session asked for.
    QStringList folderPrompts;
    QStringList saveSuggestions;
    std::vector<std::string> revealed;
    std::vector<std::string> opened;
    QStringList copied;
    int attentionRequests = 0;

    std::optional<std::string> chooseFolder(const QString& prompt,
                                            const QString& message) override {
        folderPrompts.append(prompt + QLatin1Char('|') + message);
        if (folderAnswers.empty()) return std::nullopt;
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseSaveLocation(const QString& suggestedName,
                                                  const QString& extension) override {
        saveSuggestions.append(suggestedName + QLatin1Char('|') + extension);
        if (saveAnswers.empty()) return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void reveal(const std::string& path) override { revealed.push_back(path); }
    void open(const std::string& path) override { opened.push_back(path); }
    void copyText(const QString& text) override { copied.append(text); }
    void requestAttention() override { ++attentionRequests; }
};
