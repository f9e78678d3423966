/*
 * Checks what becomes of a Moodle XML question bank on its whole way into a module. Small helpers
 * assemble the XML as text, ReadMoodleXml turns it into a BankReading, and ImportBank builds a
 * module from that and reads it back with the engine's own reader. The expected strings therefore
 * describe what the engine sees, in the one-line form that ImportedModule defines, and not the
 * reader's direct output. Two tests run tables of banks through ExpectImports; the picture and
 * failure tests keep the BankReading, because they also look at data that the one-line form does
 * not carry.
 */
#include "tests/tools/ImportFixture.h"
#include "tools/import/MoodleXmlReader.h"

namespace {

// The questions go in exactly as given, without XML escaping, so a caller passes finished markup
// and decides itself whether HTML arrives as CDATA or as entities.
std::string Quiz(const std::string& questions)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

// A multiple-choice question; `answers` are <answer> elements.
std::string Choice(const std::string& name, const std::string& text, const std::string& single,
                   const std::string& answers, const std::string& files = "")
{
    // `single` is a string so that a case can pass 1, 0 or a word that is no truth value. `files`
    // lands inside <questiontext>, after its <text>, which makes the pictures belong to the
    // question text. `answers` is followed directly by the closing tag, so a case can append
    // further question elements to it, as the one with <generalfeedback> does.
    return "<question type=\"multichoice\"><name><text>" + name +
           "</text></name><questiontext format=\"html\"><text>" + text + "</text>" + files +
           "</questiontext><single>" + single + "</single>" + answers + "</question>\n";
}

// The fraction is text rather than a number, so that a case can write "half" and see it refused.
// The feedback element is written even when it is empty, and an empty one must add nothing to the
// explanation.
std::string Answer(const std::string& fraction, const std::string& text,
                   const std::string& format = "html", const std::string& feedback = "")
{
    return "<answer fraction=\"" + fraction + "\" format=\"" + format + "\"><text>" + text +
           "</text><feedback format=\"html\"><text>" + feedback + "</text></feedback></answer>";
}

// The shortest valid answer list for cases that are about something else; it reads back as "+a;b".
std::string TwoAnswers()
{
    return Answer("100", "a") + Answer("0", "b");
}

// `base64` is written unchecked, which lets a case supply broken data.
std::string PictureFile(const std::string& name, const std::string& base64)
{
    return "<file name=\"" + name + "\" path=\"/\" encoding=\"base64\">" + base64 + "</file>";
}

// A 1 by 1 GIF picture.
const std::string Gif = "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

// Covers the banks that import, and with them the rules for correctness, numbering and text. An
// answer is correct when its fraction is above zero: 50, 50, -100 and 0 give "+a;+b;c;d". An
// absent <single> counts as a single-answer question, mode 0. The answers of a true/false question
// come out as "True" and "False", whatever their case in the bank.
TEST(ImportMoodleXmlTest, ReadsChoiceAndTrueFalseQuestions)
{
    // A category sets the topic of the questions after it, until the next category. Its leading
    // "$course$" and "top" are dropped, so "$course$/top/Networking/Subnetting" gives the topic
    // "Networking/Subnetting", while "$system$/top" leaves nothing and ends the topic. The
    // explanation is the general feedback followed by one line for each answer that has feedback,
    // led by the answer's text, as in "254: Right: 256 less 2." Categories take no number: the
    // essay is the fourth <question> element but is reported as question 2.
    const BankCase cases[] = {
        {"single answer",
         Quiz(Choice("Q", "Which?", "true", TwoAnswers())),
         {"0|Which?|+a;b|C=Q"},
         {}},
        {"several answers: correct when the fraction is positive",
         Quiz(Choice("Q", "Which?", "false",
                     Answer("50", "a") + Answer("50", "b") + Answer("-100", "c") +
                         Answer("0", "d"))),
         {"1|Which?|+a;+b;c;d|C=Q"},
         {}},
        {"<single> as 1 and 0, and absent",
         Quiz(Choice("A", "One?", "1", TwoAnswers()) + Choice("B", "Two?", "0", TwoAnswers()) +
              "<question type=\"multichoice\"><name><text>C</text></name><questiontext "
              "format=\"html\"><text>Three?</text></questiontext>" +
              TwoAnswers() + "</question>"),
         {"0|One?|+a;b|C=A", "1|Two?|+a;b|C=B", "0|Three?|+a;b|C=C"},
         {}},
        {"true/false",
         Quiz("<question type=\"truefalse\"><name><text>TF</text></name><questiontext "
              "format=\"moodle_auto_format\"><text>Sun is a star.</text></questiontext>" +
              Answer("0", "true", "moodle_auto_format") +
              Answer("100", "false", "moodle_auto_format") + "</question>"),
         {"0|Sun is a star.|True;+False|C=TF"},
         {}},
        {"categories are no questions and take no number",
         Quiz("<question type=\"category\"><category><text>$course$/A</text></category>"
              "</question>" +
              Choice("One", "1?", "true", TwoAnswers()) +
              "<question type=\"category\"><category><text>$course$/B</text></category>"
              "</question>" +
              "<question type=\"essay\"><name><text>Two</text></name></question>"),
         {"0|1?|+a;b|C=One|K=A"},
         {"question 2 \"Two\": \"essay\" questions cannot be stored in a module"}},
        {"HTML in CDATA: tags removed, entities decoded, paragraphs and breaks kept",
         Quiz(Choice("Q",
                     "<![CDATA[<p>Which &amp; why&nbsp;&eacute;&#233;&#xE9;&#150;?</p>"
                     "<p>One<br/>two</p><ol><li>x</li><li>y</li></ol>]]>",
                     "true", Answer("100", "<![CDATA[<p>&lt;b&gt;</p>]]>") + Answer("0", "b"))),
         {"0|Which & why\xC2\xA0\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\x93?\nOne\ntwo\nx\ny|+<b>;b|C=Q"},
         {}},
        {"categories, general feedback and each answer's feedback, HTML made text",
         Quiz("<question type=\"category\"><category><text>$course$/top/Networking/Subnetting"
              "</text></category></question>\n" +
              Choice("Q", "Hosts in a /24?", "true",
                     Answer("100", "254", "html", "<![CDATA[<p>Right: 256 less <b>2</b>.</p>]]>") +
                         Answer("0", "256", "html", "") +
                         "<generalfeedback format=\"html\"><text>&lt;p&gt;Network and "
                         "broadcast&amp;nbsp;are reserved.&lt;/p&gt;</text></generalfeedback>") +
              "<question type=\"category\"><category><text>$system$/top</text></category>"
              "</question>\n" +
              Choice("R", "No topic?", "true", TwoAnswers())),
         {"0|Hosts in a /24?|+254;256|C=Q|K=Networking/Subnetting|X=Network and "
          "broadcast\xC2\xA0"
          "are reserved.\n254: Right: 256 less 2.",
          "0|No topic?|+a;b|C=R"},
         {}},
        {"HTML escaped as XML text",
         Quiz(Choice("Q", "&lt;p&gt;A &amp;amp; B&lt;/p&gt;", "true", TwoAnswers())),
         {"0|A & B|+a;b|C=Q"},
         {}},
        {"plain text is kept as typed, line breaks too",
         Quiz("<question type=\"multichoice\"><name><text>Q</text></name><questiontext "
              "format=\"plain_text\"><text>&lt;b&gt; one\ntwo</text></questiontext><single>true"
              "</single>" +
              Answer("100", "&lt;i&gt;", "plain_text") + Answer("0", "b", "plain_text") +
              "</question>"),
         {"0|<b> one\ntwo|+<i>;b|C=Q"},
         {}},
        {"CR LF line ends and a byte order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<quiz>\r\n<question "
         "type=\"truefalse\">\r\n<name><text>T</text></name>\r\n<questiontext "
         "format=\"plain_text\"><text>a\r\nb</text></questiontext>\r\n" +
             Answer("100", "true") + Answer("0", "false") + "\r\n</question>\r\n</quiz>\r\n",
         {"0|a\nb|+True;False|C=T"},
         {}},
    };
    // The case name is added to each failed comparison, since all cases fail on the same source
    // lines of the fixture.
    for (const BankCase& c : cases) {
        ExpectImports(c, ReadMoodleXml);
    }
}

// A question that cannot be stored is left out with a reason, and the reason starts with its
// number and name so that an author can find it in the bank. The bank itself does not fail:
// ExpectImports demands an empty failure text for these cases too.
TEST(ImportMoodleXmlTest, SkipsWhatAModuleCannotHoldAndNamesTheQuestion)
{
    // One question of each type the module has no form for, joined so that a single case also
    // checks that skipped questions keep counting: these are 1 to 6, and the question without a
    // type added in the table is 7.
    std::string others;
    for (const std::string type :
         {"shortanswer", "numerical", "essay", "matching", "cloze", "description"}) {
        // The type doubles as the name, so both appear in the expected reason. The questions need
        // no text or answers, because the type alone decides.
        others +=
            "<question type=\"" + type + "\"><name><text>" + type + "</text></name></question>";
    }
    // In the partial credit case the fractions 100 and 50 are both above zero, which makes two
    // correct answers where <single> allows one, so the question is refused rather than changed to
    // mode 1. A character outside windows-1252 is no reason to skip: the emoji is stored by making
    // the module UTF-8, and the line break and spaces in that question's name survive in the
    // comment.
    const BankCase cases[] = {
        {"every other question type",
         Quiz(others + "<question><name><text>x</text></name></question>"),
         {},
         {"question 1 \"shortanswer\": \"shortanswer\" questions cannot be stored in a module",
          "question 2 \"numerical\": \"numerical\" questions cannot be stored in a module",
          "question 3 \"essay\": \"essay\" questions cannot be stored in a module",
          "question 4 \"matching\": \"matching\" questions cannot be stored in a module",
          "question 5 \"cloze\": \"cloze\" questions cannot be stored in a module",
          "question 6 \"description\": \"description\" questions cannot be stored in a module",
          "question 7 \"x\": a question without a type"}},
        {"no correct answer",
         Quiz(Choice("Q", "Which?", "false", Answer("0", "a") + Answer("-50", "b"))),
         {},
         {"question 1 \"Q\": no correct answer"}},
        {"partial credit in a single-answer question",
         Quiz(Choice("Q", "Which?", "true",
                     Answer("100", "a") + Answer("50", "b") + Answer("0", "c"))),
         {},
         {"question 1 \"Q\": 2 answers are correct in a single-answer question"}},
        {"more than 16 answers",
         Quiz(Choice("Q", "Which?", "true",
                     [] {
                         // One correct and 16 wrong answers make 17, the smallest number over the
                         // limit. The single correct answer matters, since without it the question
                         // would also lack a correct answer.
                         std::string answers = Answer("100", "right");
                         for (int i = 0; i < 16; ++i) {
                             answers += Answer("0", "wrong " + std::to_string(i));
                         }
                         return answers;
                     }())),
         {},
         {"question 1 \"Q\": more than 16 answers (17)"}},
        {"a fraction that is no number",
         Quiz(Choice("Q", "Which?", "true", Answer("100", "a") + Answer("half", "b"))),
         {},
         {"question 1 \"Q\": answer 2 has no fraction number"}},
        {"an unknown <single>",
         Quiz(Choice("Q", "Which?", "maybe", TwoAnswers())),
         {},
         {"question 1 \"Q\": <single> is \"maybe\", neither true nor false"}},
        {"a character outside windows-1252 makes a UTF-8 module",
         Quiz(Choice("Two\n  lines", "Which? &#x1F600;", "true", TwoAnswers())),
         {"0|Which? \xF0\x9F\x98\x80|+a;b|C=Two\n  lines"},
         {}},
        {"a field tag in the question text",
         Quiz(Choice("Q", "Which ~W?", "true", TwoAnswers())),
         {},
         {"question 1 \"Q\": the question text holds \"~W\", one of the tags that divide a "
          "question line"}},
    };
    // Where the expected questions are empty, ImportBank also checks that no module bytes were
    // produced and returns before trying to read any.
    for (const BankCase& c : cases) {
        ExpectImports(c, ReadMoodleXml);
    }
}

// Follows picture files from the bank to the exhibit name in the question and to the bytes that
// belong beside the module. A file that is no picture only costs a note, but a picture with an
// unusable name or broken base64 costs the whole question.
TEST(ImportMoodleXmlTest, TheFirstPictureOfTheQuestionTextBecomesTheExhibit)
{
    // The first question takes net.gif although notes.pdf comes before it, and leaves more.png
    // out. The second has the same name and the same bytes, so it shares that file. The third has
    // other bytes under a name that differs only in case, which would collide where file names
    // ignore case, so it becomes NET-2.gif. The names "../x.gif" and ".x.gif" are refused, and "!"
    // is not a base64 character.
    const std::string bank = Quiz(
        Choice("One", "&lt;img src=\"@@PLUGINFILE@@/net.gif\"&gt;Which?", "true", TwoAnswers(),
               PictureFile("notes.pdf", "JVBERg==") + PictureFile("net.gif", Gif) +
                   PictureFile("more.png", Gif)) +
        Choice("Same picture", "Again?", "true", TwoAnswers(), PictureFile("net.gif", Gif)) +
        Choice("Other picture, same name", "Other?", "true", TwoAnswers(),
               PictureFile("NET.gif", "R0lGODlh")) +
        Choice("Unsafe name", "Unsafe?", "true", TwoAnswers(), PictureFile("../x.gif", Gif)) +
        Choice("Hidden name", "Hidden?", "true", TwoAnswers(), PictureFile(".x.gif", Gif)) +
        Choice("Not base64", "Broken?", "true", TwoAnswers(), PictureFile("b.gif", "R0l!")) +
        Choice("Not a picture", "Text?", "true", TwoAnswers(), PictureFile("run.sh", "eA==")) +
        Choice("Outside windows-1252", "Arrow?", "true", TwoAnswers(), PictureFile("→.gif", Gif)));
    // Kept in a variable because it is built twice: ImportBank returns only text, and the picture
    // bytes are checked on a second build below.
    const BankReading reading = ReadMoodleXml(bank);
    const ImportedModule imported = ImportBank(reading);
    EXPECT_EQ(imported.questions,
              (std::vector<std::string>{
                  "0|Which?|+a;b|E=net.gif|C=One", "0|Again?|+a;b|E=net.gif|C=Same picture",
                  "0|Other?|+a;b|E=NET-2.gif|C=Other picture, same name",
                  "0|Text?|+a;b|C=Not a picture", "0|Arrow?|+a;b|E=→.gif|C=Outside windows-1252"}));
    // These three questions are missing from the list above, but they keep their numbers, so the
    // next one is still question 7.
    EXPECT_EQ(imported.skipped,
              (std::vector<std::string>{
                  "question 4 \"Unsafe name\": the picture name \"../x.gif\" cannot be a file "
                  "beside the module",
                  "question 5 \"Hidden name\": the picture name \".x.gif\" cannot be a file beside "
                  "the module",
                  "question 6 \"Not base64\": the picture \"b.gif\" is not valid base64"}));
    // A note does not remove its question: both questions named here are also among the imported
    // ones. The files left out are listed in bank order.
    EXPECT_EQ(imported.notes,
              (std::vector<std::string>{
                  "question 1 \"One\": a module shows one exhibit picture per question; left "
                  "out: \"notes.pdf\", \"more.png\"",
                  "question 7 \"Not a picture\": a module shows one exhibit picture per question; "
                  "left out: \"run.sh\""}));

    const ModuleBuild build = BuildModule(reading, "Test");
    // Four imported questions have an exhibit, but two share net.gif, so three files remain. The
    // check has to stop the test on failure, because the lines below index into the vector.
    ASSERT_EQ(build.pictures.size(), 3u);
    EXPECT_EQ(build.pictures[0].name, "net.gif");
    EXPECT_EQ(build.pictures[0].bytes.substr(0, 6), "GIF89a");
    // The full length shows that the padding was decoded correctly: 60 base64 characters are 15
    // groups, 14 of them give 3 bytes and the last, with two "=", gives 1, so 43.
    EXPECT_EQ(build.pictures[0].bytes.size(), 43u);
    EXPECT_EQ(build.pictures[1].name, "NET-2.gif");
    EXPECT_EQ(build.pictures[1].bytes, "GIF89a");
}

// Unlike a question that is skipped, a bank that cannot be parsed, or whose root is another
// element, yields no questions and one failure text for the whole bank.
TEST(ImportMoodleXmlTest, ABankThatIsNoXmlQuizFailsAsAWhole)
{
    struct Case
    {
        std::string bank;
        std::string failure;
    };
    const Case cases[] = {
        {"<quiz>\n<question type=\"essay\">\n</quiz>", "line 3, column 3: Start-end tags mismatch"},
        {"", "line 1, column 1: No document element found"},
        {"<?xml version=\"1.0\"?><questions/>",
         "no <quiz> element, so no Moodle XML question bank"},
    };
    for (const Case& c : cases) {
        const BankReading reading = ReadMoodleXml(c.bank);
        EXPECT_EQ(reading.failure, c.failure);
        EXPECT_TRUE(reading.entries.empty());
        // The builder has to hand the reader's failure on unchanged, so that the caller of
        // BuildModule sees the same text.
        EXPECT_EQ(ImportBank(reading).failure, c.failure);
    }
}

} // namespace
