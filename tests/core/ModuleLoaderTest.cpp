/*
 * Tests loading a scrambled exam module into an ExamState, from bytes in memory and from a file,
 * and releasing it again. Where two results must agree row by row, both are made with the same
 * seed, since a load shuffles questions and answers. The rows of a state are views of texts the
 * state holds, so whatever must be compared after a release or reassignment is first copied into
 * strings. The file tests write to a temporary folder and also check how much of the file was
 * read.
 */
#include "core/ModuleLoader.h"

#include "core/MersenneTwister64.h"
#include "core/ModuleLines.h"
#include "tests/core/ModuleFixture.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace {

// Joins each row into one string such as "1:Router:1", so a single vector comparison covers both
// the content of the answers and their order.
std::vector<std::string> AnswerTexts(const std::vector<AnswerRow>& answers)
{
    std::vector<std::string> texts;
    for (const AnswerRow& answer : answers) {
        texts.push_back(std::string(answer.question)
                            .append(":")
                            .append(answer.text)
                            .append(":")
                            .append(answer.correct));
    }
    return texts;
}

// Every text of the state's module, cell by cell, as strings of their own.
std::vector<std::string> Snapshot(const ExamState& state)
{
    // The rows only view their text, so each cell is copied here. The result can then be compared
    // after the state has been released, reassigned or loaded anew.
    std::vector<std::string> cells{state.ExamName};
    for (const QuestionRow& q : state.QuestionTable) {
        for (const std::string_view cell :
             {q.number, q.text, q.mode, q.exhibit, q.explanation, q.author, q.comment}) {
            cells.emplace_back(cell);
        }
    }
    for (const AnswerRow& a : state.AnswerTable) {
        for (const std::string_view cell : {a.question, a.text, a.correct}) {
            cells.emplace_back(cell);
        }
    }
    return cells;
}

// A module of `questions` questions with `answersEach` answers each.
std::string ModuleOfSize(int questions, int answersEach)
{
    // The CR LF matters to the ordering test, which cuts this header off by skipping its encoded
    // length plus 2.
    std::string bytes = *EncodeLine("**~NSized") + "\r\n";
    for (int q = 1; q <= questions; ++q) {
        bytes += *EncodeLine("!!~QQuestion " + std::to_string(q) + "~M0~E~W~A~C") + "\r\n";
        for (int a = 1; a <= answersEach; ++a) {
            // Question 3 with two answers gives "+3.1" and "3.2": the first is marked right, and
            // the number before the dot still tells which question an answer belongs to once the
            // rows are shuffled.
            bytes +=
                *EncodeLine((a == 1 ? "+" : "") + std::to_string(q) + "." + std::to_string(a)) +
                "\r\n";
        }
    }
    return bytes;
}

} // namespace

TEST(MersenneTwister64, GivesTheNumbersOfTheStandardEngine)
{
    // Seeded loads keep their order only while every number is the same, across many twists.
    for (const std::uint64_t seed : {0ULL, 1ULL, 5489ULL, 20261215ULL, ~0ULL}) {
        // 5489 is the standard engine's default seed, and ~0 sets all 64 bits. The engine keeps a
        // state of 312 words, so 5000 numbers renew it more than a dozen times.
        std::mt19937_64 standard(seed);
        MersenneTwister64 ours(seed);
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(ours(), standard()) << "seed " << seed << ", number " << i;
        }
    }
}

TEST(DrawModuleKeys, UniqueKeysFromOneToTheLimit)
{
    // Every key of the range in use: the last draws must still end.
    ModuleContents full;
    full.questions.push_back({"1", "", "", "", "", "", ""});
    // Identical rows will do, because the checks below look only at the keys.
    full.answers.assign(MaxAnswerLines, AnswerRow{"1", "", "0"});
    const ModuleKeys keys = DrawModuleKeys(full, 7);
    std::vector<std::int32_t> sorted = keys.answers;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), static_cast<size_t>(MaxAnswerLines));
    EXPECT_EQ(sorted.front(), 1);
    EXPECT_EQ(sorted.back(), MaxKey);
    // Sorting puts equal keys side by side, so finding no equal neighbours proves that no key was
    // given out twice.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    ASSERT_EQ(keys.questions.size(), 1u);
    EXPECT_GE(keys.questions[0], 1);
}

TEST(LoadModule, OrdersByAscendingKeyAndKeepsAnswersWithTheirQuestions)
{
    // Answers above the first question are shuffled in too.
    const std::string bytes = Scramble({"**~NSized", "0.1", "0.2"}) +
                              ModuleOfSize(50, 4).substr(EncodeLine("**~NSized")->size() + 2);
    // The bytes hold 50 questions and 2 + 50 * 4 = 202 answers. "0.1" and "0.2" stand above every
    // question and so belong to question number 0. This read keeps the order of the file, from
    // which the expected order is worked out.
    const ModuleRead read = ReadModule(bytes);
    ASSERT_EQ(read.result.outcome, LoadOutcome::Loaded);
    const ModuleContents& fileOrder = read.contents;
    // The seed must be the one given to the load below, so that both draw the same keys. If the
    // load drew even one number before its keys, the two orders would no longer agree.
    const ModuleKeys keys = DrawModuleKeys(fileOrder, 42);
    ExamState state;
    ASSERT_EQ(LoadModuleBytes(bytes, state, 42).outcome, LoadOutcome::Loaded);

    // Pairs each row with the key at the same index and sorts by key alone. std::sort does not
    // keep the order of equal elements, which is no trouble while the keys are unique. Taking the
    // rows by value leaves the file order untouched and lets decltype name a plain container
    // instead of a reference.
    const auto byKey = [](auto rows, const std::vector<std::int32_t>& rowKeys) {
        std::vector<std::pair<std::int32_t, typename decltype(rows)::value_type>> keyed;
        for (size_t i = 0; i < rows.size(); ++i) {
            keyed.emplace_back(rowKeys[i], rows[i]);
        }
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return keyed;
    };
    const auto questions = byKey(fileOrder.questions, keys.questions);
    ASSERT_EQ(state.QuestionTable.size(), questions.size());
    for (size_t i = 0; i < questions.size(); ++i) {
        EXPECT_EQ(state.QuestionTable[i].number, questions[i].second.number);
        EXPECT_EQ(state.QuestionTable[i].text, questions[i].second.text);
    }
    const auto answers = byKey(fileOrder.answers, keys.answers);
    ASSERT_EQ(state.AnswerTable.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        // For an answer of question 1 the prefix compared is "1." with its dot; without the dot,
        // "12.3" would also pass as an answer of question 1.
        const AnswerRow& answer = state.AnswerTable[i];
        EXPECT_EQ(answer.text, answers[i].second.text);
        // "q.a" answers name their own question.
        EXPECT_EQ(std::string(answer.question) + ".",
                  answer.text.substr(0, answer.question.size() + 1));
    }
    // Shows that the shuffle really moved rows, which the comparisons above would not notice if
    // the keys happened to rise in file order. The fixed seed makes the outcome the same in each
    // run.
    EXPECT_NE(AnswerTexts(state.AnswerTable), AnswerTexts(fileOrder.answers));
}

TEST(LoadModule, FillsTheStateOnlyOnSuccess)
{
    ExamState state;
    ASSERT_EQ(LoadModuleBytes(NetworkingEssentials(), state, 1).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(state.ExamName, "Networking Essentials");
    EXPECT_EQ(state.QuestionCount, 2);
    EXPECT_EQ(state.AnswerLineCount, 6);
    EXPECT_EQ(state.QuestionTable.size(), 2u);
    EXPECT_EQ(state.AnswerTable.size(), 6u);
    EXPECT_EQ(state.ExamLoaded, 0) << "the caller sets ExamLoaded";

    const ExamState before = state;
    // The first input is plain text. The second has a sound header and an answer but no question
    // line, so it fails only after its lines have been read. Neither may disturb the module loaded
    // before.
    for (const std::string& bad : {std::string("junk"), Scramble({"**~NOther", "A"})}) {
        EXPECT_NE(LoadModuleBytes(bad, state, 1).outcome, LoadOutcome::Loaded);
        EXPECT_EQ(state.ExamName, before.ExamName);
        EXPECT_EQ(state.QuestionCount, before.QuestionCount);
        EXPECT_EQ(AnswerTexts(state.AnswerTable), AnswerTexts(before.AnswerTable));
    }
}

TEST(LoadModule, ANewModuleReplacesTheOneBeforeReleasedOrNot)
{
    const std::string next = ModuleOfSize(20, 3);
    // Loaded into a fresh state with the seed used again below, so a row or text left over from
    // the earlier module shows up as a difference.
    ExamState expected;
    ASSERT_EQ(LoadModuleBytes(next, expected, 5).outcome, LoadOutcome::Loaded);
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released ? "released first" : "not released");
        ExamState state;
        ASSERT_EQ(LoadModuleBytes(NetworkingEssentials(), state, 1).outcome, LoadOutcome::Loaded);
        if (released) {
            ReleaseModule(state);
        }
        ASSERT_EQ(LoadModuleBytes(next, state, 5).outcome, LoadOutcome::Loaded);
        EXPECT_EQ(Snapshot(state), Snapshot(expected));
        EXPECT_EQ(state.QuestionCount, 20);
        EXPECT_EQ(state.AnswerLineCount, 60);
    }
}

TEST(ReleaseModule, LeavesNoModuleAndAFailedLoadKeepsItSo)
{
    ExamState state;
    ASSERT_EQ(LoadModuleBytes(NetworkingEssentials(), state, 1).outcome, LoadOutcome::Loaded);
    const std::vector<std::string> loaded = Snapshot(state);
    ReleaseModule(state);
    // Runs after the release and again after a failed load, which must not leave part of a module
    // behind. The state is captured by reference, so each call sees its current content.
    const auto expectEmpty = [&state] {
        EXPECT_EQ(state.ExamName, "");
        EXPECT_TRUE(state.QuestionTable.empty());
        EXPECT_TRUE(state.AnswerTable.empty());
        EXPECT_EQ(state.ModuleTexts, nullptr);
        EXPECT_EQ(state.QuestionCount, 0);
        EXPECT_EQ(state.AnswerLineCount, 0);
    };
    expectEmpty();
    EXPECT_EQ(LoadModuleBytes(Scramble({"**~NOther", "A"}), state, 1).outcome, LoadOutcome::Failed);
    expectEmpty();
    // The same bytes and seed as in the first load must bring back the same texts in the same
    // order, whatever happened to the state in between.
    ASSERT_EQ(LoadModuleBytes(NetworkingEssentials(), state, 1).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(Snapshot(state), loaded);
}

// The rows are views: whatever happens to the state they were loaded into, a copy or a move of
// it reads the same texts, and a file's rows view the bytes the state holds.
TEST(LoadModule, CopiesAndMovesOfTheStateKeepTheTextsTheirRowsView)
{
    const TempFolder folder;
    const std::string path = folder.PathOf("views-test.prx");
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so its
    // bytes are written out before the load opens it.
    std::ofstream(path, std::ios::binary) << NetworkingEssentials();
    ExamState original;
    ASSERT_EQ(LoadModuleFile(path, original, 4).outcome, LoadOutcome::Loaded);
    // With the file gone, the rows can only be reading from memory.
    std::remove(path.c_str());
    ASSERT_NE(original.ModuleTexts, nullptr);
    const ModuleTextStore& texts = *original.ModuleTexts;
    // Compares addresses, not characters: a cell passes only if its bytes lie within one of the
    // two blocks, and an equal text stored elsewhere would fail. An empty cell has no bytes to
    // keep alive, so it may point anywhere.
    const auto held = [&texts](std::string_view cell) {
        const auto within = [cell](const std::string& block) {
            // The two ends may be equal, since a cell can reach up to the last byte of its block.
            return cell.data() >= block.data() &&
                   cell.data() + cell.size() <= block.data() + block.size();
        };
        return cell.empty() || within(texts.decoded) || within(texts.numbers);
    };
    for (const QuestionRow& q : original.QuestionTable) {
        for (const std::string_view cell :
             {q.number, q.text, q.mode, q.exhibit, q.explanation, q.author, q.comment}) {
            EXPECT_TRUE(held(cell)) << cell;
        }
    }
    for (const AnswerRow& a : original.AnswerTable) {
        EXPECT_TRUE(held(a.question) && held(a.text)) << a.text;
    }

    const std::vector<std::string> loaded = Snapshot(original);
    const ExamState copy = original;
    ExamState moved = std::move(original);
    // The original is reset and then filled with another module, so a copy or moved state that
    // still leaned on its storage would now show wrong texts.
    original = ExamState();
    ASSERT_EQ(LoadModuleBytes(ModuleOfSize(5, 2), original, 2).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(Snapshot(copy), loaded);
    EXPECT_EQ(Snapshot(moved), loaded);
    ReleaseModule(moved);
    EXPECT_EQ(Snapshot(copy), loaded) << "the copy still holds the texts";
}

TEST(LoadModule, TwoLoadsGiveDifferentOrders)
{
    const std::string bytes = ModuleOfSize(30, 3);
    ExamState first;
    ExamState second;
    // No seed is passed, so the two loads must not end up with the same one. Thirty questions have
    // 30! possible orders, about 2.7e32, so equal orders would point to equal seeds and not to
    // chance.
    LoadModuleBytes(bytes, first);
    LoadModuleBytes(bytes, second);
    std::vector<std::string> firstOrder;
    std::vector<std::string> secondOrder;
    for (size_t i = 0; i < first.QuestionTable.size(); ++i) {
        firstOrder.emplace_back(first.QuestionTable[i].number);
        secondOrder.emplace_back(second.QuestionTable[i].number);
    }
    EXPECT_NE(firstOrder, secondOrder);
    EXPECT_NE(AnswerTexts(first.AnswerTable), AnswerTexts(second.AnswerTable));
}

TEST(LoadModule, ReadsAFileAndReportsOneThatCannotBeOpened)
{
    const TempFolder folder;
    const std::string path = folder.PathOf("loader-test.prx");
    std::ofstream(path, std::ios::binary) << NetworkingEssentials();
    ExamState state;
    EXPECT_EQ(LoadModuleFile(path, state, 3).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(state.QuestionCount, 2);
    std::remove(path.c_str());

    // The path loaded a moment ago, so the missing file is the only thing that can make this call
    // fail.
    const LoadResult missing = LoadModuleFile(path, state, 3);
    EXPECT_EQ(missing.failure, LoadFailure::CannotOpen);
    EXPECT_NE(missing.description.find(path), std::string::npos);
}

TEST(OpenModuleFile, ReadsTheFirstLineOrSaysWhyNot)
{
    // A folder name outside windows-1252 stays as the file system's UTF-8 bytes.
    const TempFolder temp;
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, \xBC would swallow the "f" of "fungen".
    const std::string folder = temp.PathOf("Pr\xC3\xBC"
                                           "fungen-\xE4\xB8\xAD/");
    std::filesystem::create_directories(folder);
    // The length is given because the literal begins with a NUL, at which a string built from the
    // bare pointer would stop, adding nothing.
    const std::string bytes = NetworkingEssentials() + std::string("\0\n\r", 3);
    std::ofstream(folder + "module.prx", std::ios::binary) << bytes;
    std::ofstream(folder + "empty.prx", std::ios::binary);

    ModuleFile read = OpenModuleFile(folder + "module.prx");
    EXPECT_EQ(read.result.outcome, LoadOutcome::Loaded);
    const std::string_view arrived(read.file.Arrived().data(), read.file.Arrived().size());
    EXPECT_TRUE(arrived.starts_with(NetworkingEssentials().substr(0, 30)));
    // Opening an empty file succeeds and delivers no bytes. That an empty module is a failure is
    // decided later, by the read, which reports LoadFailure::EmptyFile.
    ModuleFile empty = OpenModuleFile(folder + "empty.prx");
    EXPECT_EQ(empty.result.outcome, LoadOutcome::Loaded);
    EXPECT_TRUE(empty.file.Arrived().empty());

    const ModuleFile missing = OpenModuleFile(folder + "missing.prx");
    EXPECT_EQ(missing.result.failure, LoadFailure::CannotOpen);
    EXPECT_EQ(missing.result.description,
              "The file " + folder + "missing.prx cannot be opened: No such file or directory");
    const ModuleFile directory = OpenModuleFile(folder);
    EXPECT_EQ(directory.result.failure, LoadFailure::CannotOpen);
    EXPECT_EQ(directory.result.description,
              "The file " + folder + " cannot be opened: it is a folder, not a regular file");

    // Sparse, so the test takes no room on the disk.
    std::ofstream(folder + "huge.prx");
    // One byte over the limit is the smallest size that has to be refused.
    std::filesystem::resize_file(folder + "huge.prx", MaxModuleBytes + 1);
    const ModuleFile huge = OpenModuleFile(folder + "huge.prx");
    EXPECT_EQ(huge.result.failure, LoadFailure::FileTooLarge);
    EXPECT_EQ(huge.result.description,
              "The file " + folder + "huge.prx cannot be opened: it is larger than " +
                  std::to_string(MaxModuleBytes) + " bytes, more than a module may hold");
    std::filesystem::remove_all(folder);
}

namespace {

// The load of a module file read in steps, beside the load of the same bytes at once.
struct FileLoad
{
    LoadResult result;
    ExamState state;
    std::size_t bytesRead = 0;
};

// Writes the bytes to a file, then opens and loads it with seed 9, which the load from memory in
// the test below uses too. The arrived bytes are counted after the load, so the figure includes
// what the load itself fetched. File and ModuleFile are gone when this returns, so the returned
// state must hold its texts itself.
FileLoad LoadFromFile(const std::string& bytes)
{
    const TempFolder folder;
    const std::string path = folder.PathOf("stepwise.prx");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    FileLoad load;
    ModuleFile module = OpenModuleFile(path);
    load.result = LoadModuleFile(module, load.state, 9);
    load.bytesRead = module.file.Arrived().size();
    std::filesystem::remove(path);
    return load;
}

// Fills a line with 'x' to an exact length, to place its end at a chosen offset. A line longer
// than `length` would be cut, so callers pass at least the line's own length.
std::string Padded(std::string_view line, std::size_t length)
{
    std::string padded(line);
    padded.resize(length, 'x');
    return padded;
}

} // namespace

TEST(LoadModuleFile, LinesAcrossReadStepsLoadAsFromMemory)
{
    // The file arrives in steps of 64 KiB, 128 KiB, 256 KiB: lines that straddle them, and a
    // CR LF split between two steps, in the header and in a later line.
    constexpr std::size_t FirstStep = 64 * 1024;
    // The second step ends at 64 + 128 = 192 KiB, offset 196608.
    constexpr std::size_t SecondStepEnd = 3 * FirstStep;
    const std::string question = "!!~QLong~BRquestion~M0~E~W~A~C";
    // The header fills offsets 0 to 65534, which puts its CR at 65535, the last byte of the first
    // step, and its LF at the start of the second.
    std::string module = Scramble({Padded("**~NSteps ", FirstStep - 1), question, "+right"});
    // The length is worked out from what is already there, so that this line's CR falls on 196607,
    // the last byte of the second step.
    module += Scramble({Padded("wrong", SecondStepEnd - 1 - module.size())});
    // The question's tags come first, so all its padding goes into the comment cell, which is why
    // the test compares comments at the end. The long answer starts at 393219 and runs to 458754,
    // across the end of the third step at 458752.
    module += Scramble({Padded(question, 3 * FirstStep), Padded("+a long answer", FirstStep),
                        "b~BRc", "/**"}) +
              "after the end line";
    ASSERT_EQ(module.substr(SecondStepEnd - 1, 2), "\r\n");
    // The undecodable byte replaces the one at 196613, within the long question. In the last case
    // the header is two characters shorter, so the question line starts at 65535 and its two "!"
    // fall on either side of the first step's end.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF between the first two steps", module},
        {"lone CRs",
         [&] {
             // Without the LFs, the header's CR is still the last byte of the first step, but the
             // second now opens with the question line. Whether a CR stands alone can be told only
             // once the next step is there.
             std::string crs = module;
             std::erase(crs, '\n');
             return crs;
         }()},
        {"an undecodable character in the third step",
         module.substr(0, 3 * FirstStep + 5) + '\x01' + module.substr(3 * FirstStep + 6)},
        {"too many answers past a step", Scramble({Padded("**~NSteps ", FirstStep - 3), question}) +
                                             [] {
                                                 std::string answers;
                                                 // The `<=` makes one answer more than AnswerSlots,
                                                 // the smallest number that must be refused.
                                                 for (int i = 0; i <= AnswerSlots; ++i) {
                                                     answers += Scramble({Padded("answer", 8000)});
                                                 }
                                                 return answers;
                                             }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExamState fromMemory;
        const LoadResult expected = LoadModuleBytes(c.bytes, fromMemory, 9);
        const FileLoad fromFile = LoadFromFile(c.bytes);
        EXPECT_EQ(fromFile.result.outcome, expected.outcome);
        EXPECT_EQ(fromFile.result.description, expected.description);
        EXPECT_EQ(fromFile.state.ExamName, fromMemory.ExamName);
        EXPECT_EQ(AnswerTexts(fromFile.state.AnswerTable), AnswerTexts(fromMemory.AnswerTable));
        // An ASSERT, because the loop below indexes both tables by the size of one.
        ASSERT_EQ(fromFile.state.QuestionTable.size(), fromMemory.QuestionTable.size());
        for (std::size_t i = 0; i < fromMemory.QuestionTable.size(); ++i) {
            EXPECT_EQ(fromFile.state.QuestionTable[i].text, fromMemory.QuestionTable[i].text);
            EXPECT_EQ(fromFile.state.QuestionTable[i].comment, fromMemory.QuestionTable[i].comment);
        }
    }
}

TEST(LoadModuleFile, ReadsNoFurtherThanTheLoadNeeds)
{
    constexpr std::size_t Tail = 8 << 20;
    // No case needs its 8 MiB tail. The flood is over the limit after some 100000 bytes, and the
    // end line stops the second load. The third tail is a single line without an end, so the load
    // has to refuse its first character instead of looking for the line end first.
    const struct
    {
        const char* name;
        std::string bytes;
        LoadOutcome outcome;
    } cases[] = {
        {"a flood of empty lines, refused at the limit",
         *EncodeLine("**") + std::string(MaxAnswerLines + Tail, '\r'), LoadOutcome::Failed},
        {"a module and then anything after its end line",
         NetworkingEssentials() + std::string(Tail, '\x01'), LoadOutcome::Loaded},
        {"an undecodable character early on",
         Scramble({"**~NX", "!!~Q~M~E~W~A~C"}) + std::string(Tail, '\x01'), LoadOutcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileLoad load = LoadFromFile(c.bytes);
        EXPECT_EQ(load.result.outcome, c.outcome) << load.result.description;
        // The bound is 8 MiB / 16 = 512 KiB. It leaves room for reading in steps: the flood's
        // limit is passed within the second step, which ends at 192 KiB.
        EXPECT_LT(load.bytesRead, Tail / 16);
    }
}

TEST(LoadModule, ACarriageReturnFloodIsRefusedAtTheFirstLineOverTheLimit)
{
    // A header and then nothing but empty lines, far more than any module may hold.
    const std::string flood = *EncodeLine("**") + std::string(3 * MaxAnswerLines, '\r');
    ExamState state;
    const LoadResult result = LoadModuleBytes(flood, state, 1);
    EXPECT_EQ(result.failure, LoadFailure::TooManyAnswerLines);
    EXPECT_TRUE(result.description.starts_with("Line " + std::to_string(MaxAnswerLines + 2) + ":"))
        << result.description;
}
