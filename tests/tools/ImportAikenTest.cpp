/*
 * Feeds small Aiken banks to ReadAiken through ExpectImports, which gets both the questions
 * expected and the reasons for those refused. The cases sit in one table, so a new rule needs just
 * a new row. Refusing a question does not stop the reader: some rows hold a bad question and a
 * good one, and the good one is still imported.
 */
#include "tests/tools/ImportFixture.h"
#include "tools/import/AikenReader.h"

namespace {

TEST(ImportAikenTest, ReadsQuestionsAndRefusesWhatAModuleCannotHold)
{
    // A row gives a description, the bank, the questions expected and the problems expected. In
    // "0|Q1?|+a;b" the answers follow the second bar, split by ";", and a leading "+" marks a
    // correct one. So "-5 V;++5 V" means that the second answer is correct and its text is "+5 V".
    const BankCase cases[] = {
        {"options with '.' and ')', blank lines between questions",
         "Which device joins networks?\nA. Hub\nB) Router\nANSWER: B\n\n\nSecond?\nA. x\nB. "
         "y\nC. z\nANSWER: C\n",
         {"0|Which device joins networks?|Hub;+Router", "0|Second?|x;y;+z"},
         {}},
        {"CR LF line ends, a byte order mark, no blank line between questions",
         "\xEF\xBB\xBFQ1?\r\nA. a\r\nB. b\r\nANSWER: A\r\nQ2?\r\nA. c\r\nB. d\r\nANSWER: B",
         {"0|Q1?|+a;b", "0|Q2?|c;+d"},
         {}},
        {"a question of several lines; blanks around lines dropped",
         "  Which port\n\tdoes HTTPS use?  \nA.   80  \nB. 443\nANSWER:B\n",
         {"0|Which port\ndoes HTTPS use?|80;+443"},
         {}},
        {"the first line is question text even when it looks like an option",
         "A. is this a question?\nA. yes\nB. no\nANSWER: A\n",
         {"0|A. is this a question?|+yes;no"},
         {}},
        {"ANSWER names no option",
         "Q?\nA. a\nB. b\n\nANSWER: C\n",
         {},
         {"line 1: ANSWER: C on line 5 names no option of the question"}},
        {"ANSWER gives no single letter",
         "Q?\nA. a\nB. b\nANSWER: A, B\n",
         {},
         {"line 1: the ANSWER line on line 4 does not give one letter"}},
        {"the next question starts before the ANSWER line",
         "Q1?\nA. a\nB. b\nQ2?\nA. c\nB. d\nANSWER: A\n",
         {"0|Q2?|+c;d"},
         {"line 1: no ANSWER line after the options"}},
        {"the file ends before the ANSWER line",
         "Q1?\nA. a\nB. b\nANSWER: A\n\nQ2?\nA. c\n",
         {"0|Q1?|+a;b"},
         {"line 6: no ANSWER line after the options"}},
        {"a question without options",
         "Q1?\nANSWER: A\n\nQ2?\n",
         {},
         {"line 1: no options before the ANSWER line", "line 4: no options and no ANSWER line"}},
        {"an ANSWER line without a question",
         "ANSWER: A\n",
         {},
         {"line 1: an ANSWER line without a question"}},
        {"two options with one letter",
         "Q?\nA. a\nA. b\nANSWER: A\n",
         {},
         {"line 1: two options have the letter A"}},
        {"one option", "Q?\nA. a\nANSWER: A\n", {}, {"line 1: fewer than 2 answers (1)"}},
        {"seventeen options",
         "Q?\nA. a\nB. b\nC. c\nD. d\nE. e\nF. f\nG. g\nH. h\nI. i\nJ. j\nK. k\nL. l\nM. m\nN. "
         "n\nO. o\nP. p\nQ. q\nANSWER: A\n",
         {},
         {"line 1: more than 16 answers (17)"}},
        {"a character outside windows-1252 makes a UTF-8 module",
         "Q?\nA. a\nB. a → b\nANSWER: A\n",
         {"0|Q?|+a;a → b"},
         {}},
        {"text that is not UTF-8",
         "Caf\xE9?\nA. a\nB. b\nANSWER: A\n",
         {},
         {"line 1: the question text holds the byte 0xE9, which is not UTF-8 text"}},
        {"a field tag in the question text",
         "Use ~M here?\nA. a\nB. b\nANSWER: A\n",
         {},
         {"line 1: the question text holds \"~M\", one of the tags that divide a question "
          "line"}},
        {"a wrong answer that would read as a correct one",
         "Sign?\nA. -5 V\nB. +5 V\nANSWER: A\n",
         {},
         {"line 1: answer 2 begins with \"+\", which marks a correct answer"}},
        {"a correct answer may begin with \"+\"",
         "Sign?\nA. -5 V\nB. +5 V\nANSWER: B\n",
         {"0|Sign?|-5 V;++5 V"},
         {}},
    };
    for (const BankCase& c : cases) {
        ExpectImports(c, ReadAiken);
    }
}

} // namespace
