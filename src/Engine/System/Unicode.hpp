// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode-aware text operations (ICU), locale-free: the same result in every locale.
// Input is UTF-8; ill-formed sequences are read as U+FFFD, so the results are always
// well-formed UTF-8. Any thread.
namespace Unicode {

// Full case folding of the NFC form: compare two texts caselessly by comparing (or
// searching) their folded forms. "Straße" and "STRASSE" fold alike.
std::string folded(std::string_view text);

// Full lowercase mapping (root locale) of the NFC form: "ÄPFEL" -> "äpfel",
// precomposed whether the input was composed or not.
std::string lowercasedNfc(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters): an emoji with its
// modifiers, or a letter with its combining marks, counts once.
std::size_t graphemeCount(std::string_view text);

// The first `count` grapheme clusters of the text, never cutting one apart.
std::string graphemePrefix(std::string_view text, std::size_t count);

} // namespace Unicode
