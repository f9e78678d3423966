/*
 * Pins the exact wording of the messages shown when an exam fails to load: the site's address or
 * bare host goes into the text, and a failed result becomes a number with its description.
 */
#include "core/LoadMessages.h"

#include <gtest/gtest.h>

TEST(LoadMessages, NameTheSiteAndTheFailure)
{
    EXPECT_EQ(FileCorruptMessage("http://x.example"),
              "File Corrupt - Please download this exam from http://x.example/downloads");
    EXPECT_EQ(UnexpectedFailureMessage("https://x.example"),
              "An unexpected exception has occurred.\r\nPlease try again.\r\n\r\nIf this problem "
              "persists, please contact Corvanta through x.example and report the following "
              "number and message...");
    // An address without a scheme is its own host.
    EXPECT_NE(UnexpectedFailureMessage("x.example").find(" through x.example and "),
              std::string::npos);

    // TagsOutOfOrder must show as number 4, so its place among the failures matters. The 4 in the
    // description is a line number and equal by chance.
    const LoadResult result{LoadOutcome::Failed, LoadFailure::TagsOutOfOrder,
                            "Line 4: the question line has no ~C tag"};
    EXPECT_EQ(FailureDetailsMessage(result),
              "Error Number: 4\r\nDescription: Line 4: the question line has no ~C tag");
    EXPECT_EQ(FailureDetailsMessage(result, ", "),
              "Error Number: 4, Description: Line 4: the question line has no ~C tag");
}
