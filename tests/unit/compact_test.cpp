// Compacting page sources: what goes, what stays, and the texts left alone whole.
#include "server/compact.h"

#include <gtest/gtest.h>

namespace hunt {
namespace {

// Feeds compactSource small scripts and style sheets and compares the whole result, first where
// lines are dropped and then where the source must come back unchanged.
TEST(CompactSource, DropsIndentationBlankLinesAndWholeLineComments) {
  const char* src =
      "/* A file comment\n"
      " * over lines. */\n"
      "var A = (function () {\n"
      "  // a line comment\n"
      "\n"
      "    var s = 'a // not a comment'; // kept, inside the line\n"
      "  /* one line */\n"
      "  return s.replace(/\\/*x/g, '');\n"
      "})();\n";
  EXPECT_EQ(compactSource(src),
            "var A = (function () {\n"
            "var s = 'a // not a comment'; // kept, inside the line\n"
            "return s.replace(/\\/*x/g, '');\n"
            "})();\n");
}

TEST(CompactSource, StyleSheets) {
  EXPECT_EQ(compactSource("/* look */\n.a {\n  color: red; /* why */\n}\n"),
            ".a {\ncolor: red; /* why */\n}\n");
}

TEST(CompactSource, LeavesAloneWhatALineWiseCutCouldChange) {
  // One doubtful spot keeps the whole source: in the third text even the plain // y line and its
  // indentation stay, because code follows a comment's end on the first line.
  for (const char* src : {
           "var t = `a\n  // inside a template\n`;\n",
           "var s = 'a\\\n  // continued string';\n",
           "/* a */ var x = 1;\n  // y\n",
           "/* never closed\n var x;\n",
       }) {
    SCOPED_TRACE(src);
    EXPECT_EQ(compactSource(src), src);
  }
}

}  // namespace
}  // namespace hunt
