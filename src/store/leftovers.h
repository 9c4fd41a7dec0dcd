// What a write cut off by the end of the process leaves behind. writeFileSafe writes into a
// temporary file beside its target (the target's name, ".tmp-" and 16 lowercase hex
// digits) and renames it over the target; a process killed in between leaves the
// temporary file, and nothing else would ever remove it. Files for the person (item, phone,
// Word and PDF files) are made the same way in the output folder, under a temporary name of
// their own ("~", 16 lowercase hex digits, ".part" and the file's extension), since their
// final name is only chosen once the file is whole. At start the program removes such files
// of its own: only in its own folders, only names its own writes give, and only those last
// changed long ago, so a write another copy of the program is making now is spared.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace hunt {

// How old a temporary file must be to count as left behind: no write of the program's
// takes more than seconds.
inline constexpr std::chrono::minutes kStaleAfter{10};

// A new name for the temporary file of a write to path, beside it.
std::string tempPathFor(const std::string& path);

// A new path for the temporary file of a file for the person in folder, whose final name
// will end with ext (".hunt", ".html", ".docx" or ".pdf"). Short whatever the final name,
// so it fits wherever the final name does.
std::string partPathIn(const std::string& folder, std::string_view ext);

// Whether the name is one that partPathIn gives.
bool isPartName(std::string_view name);

// Whether the name is one that writeFileSafe gives the temporary file of a write to the
// target named `target`.
bool isTempNameOf(std::string_view name, std::string_view target);

// Removes from the settings folder (prefs.json's and draft.json's), the saved-works folder
// (any work's) and the output folder (any file for the person's) the temporary files last
// changed more than kStaleAfter before now. The output folder is not created for it.
// Returns how many were removed; failures are passed over.
int removeLeftovers(std::chrono::system_clock::time_point now);

}  // namespace hunt
