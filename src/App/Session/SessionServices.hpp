// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>
#include <string>

// The panels and desktop services the session asks for. The application uses
// DesktopServices; tests give scripted ones. All calls come on the main thread.
class SessionServices {
public:
    virtual ~SessionServices() = default;

    // A modal open panel choosing one folder; nothing when cancelled or without a location.
    virtual std::optional<std::string> chooseFolder(const QString& prompt,
                                                    const QString& message) = 0;
    // A modal save panel proposing `suggestedName`, allowing only `extension` and new
    // folders; nothing when cancelled or without a location.
    virtual std::optional<std::string> chooseSaveLocation(const QString& suggestedName,
                                                          const QString& extension) = 0;
    // Shows the item selected in the file manager.
    virtual void reveal(const std::string& path) = 0;
    // Opens the item with its default application; reports nothing.
    virtual void open(const std::string& path) = 0;
    // Replaces the clipboard's text.
    virtual void copyText(const QString& text) = 0;
    // Asks for the user's attention once (the window flashes when it is not active).
    virtual void requestAttention() = 0;
};
