// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/SessionServices.hpp"

// The desktop's own panels and services: Qt's file dialogs, the file manager over D-Bus
// (org.freedesktop.FileManager1, asked without waiting) with the default application as
// fallback, the default application through xdg-open, the clipboard.
class DesktopServices final : public SessionServices {
public:
    std::optional<std::string> chooseFolder(const QString& prompt, const QString& message) override;
    std::optional<std::string> chooseSaveLocation(const QString& suggestedName,
                                                  const QString& extension) override;
    void reveal(const std::string& path) override;
    void open(const std::string& path) override;
    void copyText(const QString& text) override;
    void requestAttention() override;

    static DesktopServices& shared();
};
