// Windows command lines: every argument must come back whole from the system's parser.
#include "host/cmdline.h"

#include <gtest/gtest.h>

namespace hunt {
namespace {

TEST(CommandLine, QuotesOnlyWhatNeedsItAndEscapesBackslashesBeforeQuotes) {
  struct Case {
    std::string arg, quoted;
  } cases[] = {
      {"plain", "plain"},
      {"--window-size=1400,900", "--window-size=1400,900"},
      {"", "\"\""},
      {"C:\\Users\\דנה כהן\\Documents\\x.pdf", "\"C:\\Users\\דנה כהן\\Documents\\x.pdf\""},
      {"C:\\no spaces\\", "\"C:\\no spaces\\\\\""},  // a final backslash would escape the quote
      {"a\"b", "\"a\\\"b\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a\\\\b", "a\\\\b"},  // backslashes not before a quote stay as they are
      {"tab\there", "\"tab\there\""},
      {"http://127.0.0.1:47843/kit?job=1&auto=1", "http://127.0.0.1:47843/kit?job=1&auto=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(quoteArgument(c.arg), c.quoted);
  }
  EXPECT_EQ(commandLine({"C:\\Windows\\explorer.exe", "/select,", "C:\\a b\\c.hunt"}),
            "C:\\Windows\\explorer.exe /select, \"C:\\a b\\c.hunt\"");
}

}  // namespace
}  // namespace hunt
