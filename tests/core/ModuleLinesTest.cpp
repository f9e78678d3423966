/*
 * Checks the functions that turn the bytes of a module into fields, from the bottom up. Stored
 * characters are shifted up by ModuleScrambleOffset, and the decoders undo that, copying or in
 * place, and refuse bytes below the offset. Then come splitting into lines, replacing ~BR, telling
 * the kinds of line apart, and cutting header, answer and question lines into their parts. The
 * in-place decoders work in chunks, so their tests move each special character through every
 * position.
 */
#include "core/ModuleLines.h"

#include <gtest/gtest.h>

TEST(DecodeLine, UndoesEncodeLine)
{
    std::string every;
    // Every character that can be stored: from 256 - offset on, the shifted value no longer fits a
    // byte, and those that would land on CR or LF are left out because they would end the line.
    for (int code = 0; code < 256 - ModuleScrambleOffset; ++code) {
        if (code + ModuleScrambleOffset != '\r' && code + ModuleScrambleOffset != '\n') {
            every += static_cast<char>(code);
        }
    }
    const std::optional<std::string> raw = EncodeLine(every);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->size(), every.size());
    EXPECT_EQ(raw->find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(DecodeLine(*raw), every);
}

TEST(DecodeLine, FailsBelowTheOffset)
{
    EXPECT_FALSE(DecodeLine(std::string("ab") + static_cast<char>(ModuleScrambleOffset - 1)));
    EXPECT_EQ(DecodeLine(std::string(1, static_cast<char>(ModuleScrambleOffset))),
              std::string(1, '\0'));
}

TEST(DecodeInPlace, DecodesEveryLengthOrRefusesAnyPlace)
{
    // Long lines are decoded eight characters at a time: every length and every place of a
    // faulty character around those words.
    const std::string plain = "~Q0123456789 abcdef\xFC\x80 ghijk";
    for (size_t length = 0; length <= plain.size(); ++length) {
        std::string bytes = *EncodeLine(plain.substr(0, length));
        ASSERT_TRUE(DecodeInPlace(bytes));
        EXPECT_EQ(bytes, plain.substr(0, length));
        for (size_t bad = 0; bad < length; ++bad) {
            // The lowest and the highest byte below the offset, so a check that catches only one
            // end of the range fails.
            for (const char below : {'\0', static_cast<char>(ModuleScrambleOffset - 1)}) {
                std::string faulty = *EncodeLine(plain.substr(0, length));
                faulty[bad] = below;
                EXPECT_FALSE(DecodeInPlace(faulty)) << length << " " << bad;
            }
        }
    }
    // Line ends are bytes like any other here.
    std::string lines = *EncodeLine("one") + "\r\n" + *EncodeLine("two");
    ASSERT_TRUE(DecodeInPlace(lines));
    EXPECT_EQ(lines, std::string("one") + char('\r' - ModuleScrambleOffset) +
                         char('\n' - ModuleScrambleOffset) + "two");
}

TEST(DecodeLineInPlace, StopsAtTheLineEndWhereverItFalls)
{
    // Lines are decoded sixteen characters at a time: a line end, a "~" and a faulty character
    // at every place of two such chunks and the rest after them.
    const std::string plain = "0123456789 abcdefghijklmnopqrstuvwxyz\xFC";
    for (size_t length = 0; length <= plain.size(); ++length) {
        // From 0 to length inclusive: the line end may come first, leaving an empty line, or after
        // the last character.
        for (size_t cr = 0; cr <= length; ++cr) {
            std::string bytes = *EncodeLine(plain.substr(0, length));
            bytes.insert(cr, "\r");
            // Taken before the decoding, which overwrites the buffer. It starts with the CR
            // itself, so that has to stay in place as well.
            const std::string after = bytes.substr(cr);
            const std::optional<DecodedLine> line = DecodeLineInPlace(bytes);
            ASSERT_TRUE(line) << length << " " << cr;
            EXPECT_EQ(line->end, cr);
            EXPECT_FALSE(line->holdsTilde);
            EXPECT_EQ(bytes.substr(0, cr), plain.substr(0, cr));
            EXPECT_EQ(bytes.substr(cr), after) << "the next line is left as it was";
        }
        for (size_t at = 0; at < length; ++at) {
            std::string tilde = *EncodeLine(plain.substr(0, length));
            // Written in its stored form, since the buffer is already encoded.
            tilde[at] = static_cast<char>('~' + ModuleScrambleOffset);
            EXPECT_TRUE(DecodeLineInPlace(tilde)->holdsTilde) << length << " " << at;
            std::string tildeAfterEnd =
                *EncodeLine(plain.substr(0, length)) + "\r" + *EncodeLine("~");
            // The tilde belongs to the next line and must not be reported for this one, even when
            // both share a chunk.
            EXPECT_FALSE(DecodeLineInPlace(tildeAfterEnd)->holdsTilde) << length;
            std::string faulty = *EncodeLine(plain.substr(0, length));
            faulty[at] = static_cast<char>(ModuleScrambleOffset - 1);
            EXPECT_FALSE(DecodeLineInPlace(faulty)) << length << " " << at;
            // The CR goes in at the place of the fault and pushes it one further, just behind the
            // end. The refused call had the same buffer to write in, so only the end is compared,
            // not the text.
            faulty.insert(at, "\r");
            EXPECT_EQ(DecodeLineInPlace(faulty)->end, at) << "a fault after the line end";
        }
    }
}

TEST(EncodeLine, RefusesWhatCannotBeStored)
{
    // The first character too large to store: shifted, it would be 256. The other two would be
    // stored as LF and CR and break the line.
    EXPECT_FALSE(EncodeLine(std::string(1, static_cast<char>(256 - ModuleScrambleOffset))));
    EXPECT_FALSE(EncodeLine(std::string(1, static_cast<char>('\n' - ModuleScrambleOffset))));
    EXPECT_FALSE(EncodeLine(std::string(1, static_cast<char>('\r' - ModuleScrambleOffset))));
}

TEST(SplitModuleLines, EndsLinesAtCrLfAndLoneCr)
{
    using Lines = std::vector<std::string_view>;
    // A lone LF is text. In "a\r\r\nb" the first CR ends "a" and the CR LF ends an empty line. An
    // end at the very end of the bytes opens no further line, so "\r\n" is one empty line and no
    // bytes are no lines.
    const struct
    {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\r\nc", {"a\nb", "c"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitModuleLines(c.bytes), c.lines);
    }
}

TEST(ReplaceLineBreakTags, ReplacesEveryUpperCaseTag)
{
    // In "~~BRR~B~BR" the first tilde stays, the tag after it becomes CR LF, "R~B" is no tag, and
    // the last three characters are one again.
    const struct
    {
        std::string line;
        std::string replaced;
    } cases[] = {
        {"a~BRb~BR~BR", "a\r\nb\r\n\r\n"},
        {"~BRstart, middle~BRmiddle and end~BR", "\r\nstart, middle\r\nmiddle and end\r\n"},
        {"~~BRR~B~BR", "~\r\nR~B\r\n"},
        {"~br ~Br ~B R", "~br ~Br ~B R"},
        {"", ""},
    };
    // By value, so that each call gets a line it may write to; the cases are const.
    for (auto c : cases) {
        EXPECT_EQ(ReplaceLineBreakTags(c.line), c.replaced) << c.line;
    }
}

TEST(ClassifyLine, KindsByTheirFirstCharacters)
{
    // Anything that is neither a question nor the end counts as an answer, even the header, which
    // callers must therefore know by its place. A space or line break in front is enough to hide
    // the mark.
    const struct
    {
        const char* line;
        LineKind kind;
    } cases[] = {
        {"!!~Q", LineKind::Question}, {"/**", LineKind::End},       {"/** trailing", LineKind::End},
        {"+Right", LineKind::Answer}, {"", LineKind::Answer},       {"**header", LineKind::Answer},
        {" !!", LineKind::Answer},    {"\r\n!!", LineKind::Answer}, {"/*", LineKind::Answer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyLine(c.line), c.kind) << c.line;
    }
}

TEST(HeaderExamName, TakesTheTextAfterTheFirstNameTag)
{
    EXPECT_EQ(HeaderExamName("**~NNetworking"), "Networking");
    EXPECT_EQ(HeaderExamName("**~X1~Y2~NName ~N2"), "Name ~N2");
    EXPECT_EQ(HeaderExamName("**~N"), "");
    // Without "~N" the name starts at the second character, so one star remains.
    EXPECT_EQ(HeaderExamName("**No tag"), "*No tag");
}

TEST(ReadAnswerLine, PlusMarksACorrectAnswer)
{
    const AnswerLine right = ReadAnswerLine("+Router");
    EXPECT_EQ(right.text, "Router");
    EXPECT_TRUE(right.correct);
    // Only a plus in first place is a mark; elsewhere it is text.
    const AnswerLine wrong = ReadAnswerLine("Hub +");
    EXPECT_EQ(wrong.text, "Hub +");
    EXPECT_FALSE(wrong.correct);
    EXPECT_EQ(ReadAnswerLine("").text, "");
}

TEST(SplitQuestionLine, TakesTheSixFields)
{
    const struct
    {
        std::string line;
        // The six values fill the members in the order of their declaration and leave the
        // additions empty, so a new member must come after these.
        QuestionFields fields;
    } cases[] = {
        {"!!~QText~M0~Epic.gif~Whttp://x/q~AAuthor~CComment",
         {"Text", "0", "pic.gif", "http://x/q", "Author", "Comment"}},
        {"!!~Q~M~E~W~A~C", {"", "", "", "", "", ""}},
        {"!!ignored~QText~M1~E~W~A~C", {"Text", "1", "", "", "", ""}},
        // Without "~Q" the text runs from the second character to "~M".
        {"!!Text~M1~E~W~A~Cc", {"!Text", "1", "", "", "", "c"}},
        {"!!~QTwo\r\nlines~M1~E~W~A~C", {"Two\r\nlines", "1", "", "", "", ""}},
        // Tags are found by their first occurrence.
        {"!!~QA~M1~E~W~A~Cthe ~Q ~C", {"A", "1", "", "", "", "the ~Q ~C"}},
        {"!!~~QA~~M1~E~W~A~C~", {"A~", "1", "", "", "", "~"}},
    };
    for (const auto& c : cases) {
        const QuestionSplit split = SplitQuestionLine(c.line);
        ASSERT_EQ(split.error, QuestionLineError::None) << c.line;
        // Compared field by field so that a failure names the field.
        const QuestionFields& fields = split.fields;
        EXPECT_EQ(fields.text, c.fields.text) << c.line;
        EXPECT_EQ(fields.mode, c.fields.mode) << c.line;
        EXPECT_EQ(fields.exhibit, c.fields.exhibit) << c.line;
        EXPECT_EQ(fields.explanation, c.fields.explanation) << c.line;
        EXPECT_EQ(fields.author, c.fields.author) << c.line;
        EXPECT_EQ(fields.comment, c.fields.comment) << c.line;
    }
}

TEST(SplitQuestionLine, RefusesMissingOrMisplacedTags)
{
    // With n characters of question text "~C" stands at position n + 14.
    const std::string lastFitting = "!!~Q" + std::string(MaxTagPosition - 14, 'x') + "~M1~E~W~A~C";
    // "~C" is the last tag and so the first to cross the limit. With n = 32753 it stands at 32767,
    // which is still allowed; here n is one more.
    const std::string farTag = "!!~Q" + std::string(MaxTagPosition - 13, 'x') + "~M1~E~W~A~C";
    // All six tags must be there and in order. "!!~Q~C~M~E~W~A" has them all and is still refused,
    // because "~C" stands too early.
    const struct
    {
        std::string line;
        QuestionLineError error;
    } cases[] = {
        {"!!~QText~E~W~A~C", QuestionLineError::TagsOutOfOrder},
        {"!!~QText~M0~E~W~A", QuestionLineError::TagsOutOfOrder},
        {"!!~QText~E~M0~W~A~C", QuestionLineError::TagsOutOfOrder},
        {"!!~Q~C~M~E~W~A", QuestionLineError::TagsOutOfOrder},
        {"!!~M~Q~E~W~A~C", QuestionLineError::TagsOutOfOrder},
        {farTag, QuestionLineError::TagBeyondLimit},
        {lastFitting, QuestionLineError::None},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters, as the two long lines would fill the output.
        EXPECT_EQ(SplitQuestionLine(c.line).error, c.error) << c.line.substr(0, 40);
    }
}
