// PDF output of the print kit. The program draws no PDF itself: it keeps the kit as a job,
// lets its browser load the job's kit page headless and print it to a file, checks the
// file, moves it to its final name in the output folder and opens it. The kit page's own
// print style gives the page size, the margins and the credit line at the foot of each page.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "server/api.h"
#include "server/http.h"

namespace hunt {

// How long one browser run may take before it is killed with everything it started.
inline constexpr std::chrono::milliseconds kPdfDeadline = std::chrono::seconds(120);

// A printed file smaller than this is no PDF worth keeping.
inline constexpr std::size_t kPdfLeastSize = 500;

// The two messages send the person to the print button and to the system's own way of
// printing to a file: Windows has the "Microsoft Print to PDF" printer, which Linux has not;
// there the browser's print dialog saves as PDF.
#ifdef _WIN32
// When no browser is found.
inline constexpr const char* kPdfNoBrowser =
    "לשמירה כ-PDF צריך את הדפדפן Edge שמגיע עם ווינדוס. אפשר להשתמש ב\"הדפסה\" ולבחור שם "
    "\"Microsoft Print to PDF\".";

// When the browser failed, hung past the deadline or wrote no usable file.
inline constexpr const char* kPdfFailed =
    "שמירת ה-PDF לא הצליחה. אפשר להשתמש ב\"הדפסה\" ולבחור שם \"Microsoft Print to PDF\".";
#else
inline constexpr const char* kPdfNoBrowser =
    "לשמירה כ-PDF צריך אחד מהדפדפנים Chromium, Chrome או Edge, ולא מצאנו אף אחד מהם. אפשר "
    "להשתמש ב\"הדפסה\" ולבחור בחלון ההדפסה \"שמירה כ-PDF\" (Save as PDF).";

inline constexpr const char* kPdfFailed =
    "שמירת ה-PDF לא הצליחה. אפשר להשתמש ב\"הדפסה\" ולבחור בחלון ההדפסה \"שמירה כ-PDF\" "
    "(Save as PDF).";
#endif

// Prints the page at `address` to the file `partPath`, which must not exist (a temporary
// name of its own, see partPathIn): on success it holds the whole PDF. Gives one of the two
// messages above on failure, and removes what the browser left. Waits for the browser, at
// most `deadline`.
std::optional<std::string> printPDF(const std::string& address, const std::string& partPath,
                                    std::chrono::milliseconds deadline = kPdfDeadline);

// /api/pdf: {name, data, parts} -> {path}. Keeps the program alive (busy) while it prints.
// The printed file takes the first free numbered name only when it is whole, never
// replacing a file; when that move fails, the answer is the file system's text and the
// printed file stays under its temporary name.
ApiResult apiPdf(Request& req);

}  // namespace hunt
