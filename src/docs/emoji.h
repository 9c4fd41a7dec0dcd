// Which characters a Word file must draw from an emoji font. Runs name Arial for every
// script, and neither Word nor LibreOffice finds the emoji glyphs from there (LibreOffice
// draws empty boxes), so the writer gives the emoji of a run a run of their own whose font
// hints name an emoji font.
#pragma once

namespace hunt {

// The font of emoji runs: Windows has it; elsewhere the system's font matching stands in
// its emoji font (fontconfig maps it to Noto Color Emoji).
inline constexpr const char* kEmojiFont = "Segoe UI Emoji";

// A character drawn as an emoji by default: Unicode's Emoji_Presentation characters of the
// Basic Multilingual Plane, and every character of the emoji blocks U+1F000 to U+1FAFF.
bool isEmoji(char32_t cp);

// A character that belongs to the emoji before it: the zero-width joiner, the emoji
// variation selector, the combining keycap and the tag characters.
bool joinsEmoji(char32_t cp);

// The emoji variation selector: the character before it is drawn as an emoji.
inline constexpr char32_t kEmojiSelector = 0xFE0F;

}  // namespace hunt
