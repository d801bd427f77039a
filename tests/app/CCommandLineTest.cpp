#include <gtest/gtest.h>

#include "app/CCommandLine.h"

TEST(CommandLine, FileArgument)
{
    EXPECT_EQ(CCommandLine::FileFromArguments({"zelvorn"}), "");
    EXPECT_EQ(CCommandLine::FileFromArguments({"zelvorn", "/tmp/a test.bld"}), "/tmp/a test.bld");
    // An unquoted path that the shell split at its blanks reaches the view whole.
    EXPECT_EQ(CCommandLine::FileFromArguments({"zelvorn", "/tmp/my", "house.bld"}), "/tmp/my house.bld");
}

TEST(CommandLine, RebuildFromRawText)
{
    EXPECT_EQ(CCommandLine::RebuildFromRawCommandLine("\"C:\\p\\a.exe\" C:\\My Tests\\t 1.bld", "C:\\My"),
              "C:\\My Tests\\t 1.bld");
    EXPECT_EQ(CCommandLine::RebuildFromRawCommandLine("\"C:\\p\\a.exe\" \"C:\\t 1.bld\"", "C:\\t 1.bld"), "C:\\t 1.bld");
    // A second quoted name: the text starts two characters after the last quote.
    EXPECT_EQ(CCommandLine::RebuildFromRawCommandLine("a.exe \"C:\\one.bld\" \"C:\\two.bld\"", "C:\\one.bld"),
              ":\\two.bld");
    EXPECT_EQ(CCommandLine::RebuildFromRawCommandLine("a.exe", ""), "");
}
