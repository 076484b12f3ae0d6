// SPDX-License-Identifier: MIT
// A text that comes from outside the program: a file or folder name, a path, a process
// name, a recognised text, a service's reply or error. Always laid out as plain text, so a
// name that looks like markup shows as written and never loads the images or files it
// names.
import QtQuick

Text {
    textFormat: Text.PlainText
}
