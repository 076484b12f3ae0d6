// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/SessionServices.hpp"

#include <QDBusConnection>
#include <QObject>

// The desktop's own panels and services: Qt's file dialogs, the file manager over D-Bus
// (org.freedesktop.FileManager1) with the default application as fallback, the default
// application through xdg-open, the clipboard. Nothing here waits for the bus: the file
// manager's answer comes through the event loop.
class DesktopServices final : public SessionServices {
public:
    explicit DesktopServices(QDBusConnection bus);

    std::optional<std::string> chooseFolder(const QString& prompt, const QString& message) override;
    std::optional<std::string> chooseSaveLocation(const QString& suggestedName,
                                                  const QString& extension) override;
    // Asks the file manager to show the item and returns at once; when it cannot (no
    // file manager, an error), the folder holding the item is opened instead. The URL
    // carries the path's exact bytes.
    void reveal(const std::string& path) override;
    void open(const std::string& path) override;
    void copyText(const QString& text) override;
    void requestAttention() override;

    static DesktopServices& shared();

    // The file URL of the path's bytes as text, each byte that needs it percent-encoded,
    // so a name that is not UTF-8 keeps its bytes (QUrl would turn them into U+FFFD).
    static QString fileUri(const std::string& path);

private:
    QDBusConnection bus_;
    QObject context_; // owns the pending calls
};
