/*
 * Copies a running exam out of ExamState into a snapshot and puts such a snapshot back into a
 * freshly loaded state. On the way out, the questions shown are listed by file number and the
 * answers dealt to them are hashed. On the way back, the ranges are checked first, then the fit
 * with the loaded module, then the question table is cut down to the chosen questions and the
 * journaled choices are laid over it. Both directions use the same hash helper, so a change to the
 * bytes it feeds makes hashes already journaled stop matching.
 */
#include "exam/ExamSnapshot.h"

#include "core/ModuleReader.h"
#include "core/Sha256.h"
#include "exam/AnswerIndex.h"
#include "exam/ExamCountdown.h"
#include "exam/FileQuestion.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

// Feeds the number as eight bytes, lowest first, so the hash does not depend on the machine's byte
// order: 258 becomes 02 01 and six zeros.
void AddNumber(Sha256& digest, std::uint64_t value)
{
    unsigned char bytes[8];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
    digest.add(bytes, sizeof bytes);
}

// Hashes the questions in the order given: for each its number and slot count, then every dealt
// answer's text length, text and correctness. The same questions in another order therefore give
// another hash.
std::string DealtHashOf(const ExamState& state, const std::vector<std::int32_t>& numbers)
{
    const AnswerIndex index(state.AnswerTable, state.AnswerLineCount);
    Sha256 digest;
    for (const std::int32_t number : numbers) {
        const auto rows = index.rowsOf(std::to_string(number));
        // Answers beyond AnswerSlots have no slot and stay out of the hash; a question without
        // answers still adds its number and a count of 0.
        const std::size_t slots = std::min<std::size_t>(rows.size(), AnswerSlots);
        AddNumber(digest, static_cast<std::uint32_t>(number));
        AddNumber(digest, slots);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const AnswerRow& answer = state.AnswerTable[static_cast<std::size_t>(rows[slot])];
            // Lengths first, so that no two different deals hash the same bytes.
            AddNumber(digest, answer.text.size());
            digest.add(answer.text.data(), answer.text.size());
            // Just the exact text "1" counts as correct; other text hashes as "0".
            digest.add(answer.correct == "1" ? "1" : "0", 1);
        }
    }
    return digest.hex();
}

} // namespace

// Leaves marked and endedMs at their defaults, so the result describes an exam still running.
ExamSnapshot SnapshotExam(const ExamState& state, const std::string& moduleHash,
                          std::int64_t startedMs, std::int64_t elapsedMs)
{
    ExamSnapshot snapshot;
    snapshot.modulePath = state.ModulePath;
    snapshot.moduleHash = moduleHash;
    snapshot.examName = state.ExamName;
    snapshot.encoding = state.ModuleEncoding;
    snapshot.seed = state.LoadSeed;
    snapshot.startedMs = startedMs;
    snapshot.timeLimit = state.TimeLimit;
    snapshot.passMark = state.ExamPassMark;
    snapshot.elapsedMs = elapsedMs;
    snapshot.currentQuestion = state.CurrentQuestion;
    // One entry per question of the exam, whether or not the page has made its rows yet.
    const size_t count = std::min(static_cast<size_t>(std::max<int>(state.QuestionCount, 0)),
                                  state.QuestionTable.size());
    snapshot.questionNumbers.reserve(count);
    snapshot.selections.reserve(count);
    snapshot.results.reserve(count);
    for (size_t q = 0; q < count; ++q) {
        snapshot.questionNumbers.push_back(FileQuestionNumber(state.QuestionTable[q].number));
        // A missing row is stored as a blank one, because SnapshotRangeFault wants selections and
        // results as long as the list of questions.
        snapshot.selections.push_back(q < state.SelectionMatrix.size() ? state.SelectionMatrix[q]
                                                                       : AnswerSlotRow{});
        snapshot.results.push_back(q < state.ResultByQuestion.size() ? state.ResultByQuestion[q]
                                                                     : std::int16_t{0});
    }
    snapshot.practice = state.PracticeMode;
    snapshot.noGoingBack = state.NoGoingBack;
    // Flags and tries are kept together or not at all: if either list is too short, both stay
    // empty, which RestoreExam reads as nothing flagged and no tries.
    if (state.FlaggedQuestions.size() >= count && state.PracticeTries.size() >= count) {
        snapshot.flags.assign(state.FlaggedQuestions.begin(),
                              state.FlaggedQuestions.begin() + static_cast<std::ptrdiff_t>(count));
        snapshot.tries.assign(state.PracticeTries.begin(),
                              state.PracticeTries.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // A state that keeps no marked choices leaves them unknown rather than none.
    if (state.MarkedSelections.size() >= count) {
        snapshot.markedSelections.assign(state.MarkedSelections.begin(),
                                         state.MarkedSelections.begin() +
                                             static_cast<std::ptrdiff_t>(count));
    }
    // Needs questionNumbers complete, so it comes after the loop.
    snapshot.dealtHash = DealtHashOf(state, snapshot.questionNumbers);
    return snapshot;
}

// Collects the chosen rows aside and touches state only once every number has been found. With
// rows numbered 1, 2, 3 and the request 3, 1, the new table holds the old rows 2 and 0.
bool ChooseQuestions(ExamState& state, const std::vector<std::int32_t>& numbers)
{
    // QuestionCount is a 16-bit number, so more than 32767 questions could not be counted in it.
    if (numbers.empty() ||
        numbers.size() > static_cast<size_t>(std::numeric_limits<std::int16_t>::max())) {
        return false;
    }
    // The row of each file question number in the table; -1 where there is none.
    std::int32_t highest = 0;
    for (const QuestionRow& row : state.QuestionTable) {
        highest = std::max(highest, FileQuestionNumber(row.number));
    }
    std::vector<std::int32_t> rowOf(static_cast<size_t>(highest) + 1, -1);
    for (size_t row = 0; row < state.QuestionTable.size(); ++row) {
        // If two rows carry the same number, the later one wins.
        rowOf[static_cast<size_t>(FileQuestionNumber(state.QuestionTable[row].number))] =
            static_cast<std::int32_t>(row);
    }
    // Rows whose text is no number have all landed in entry 0, and they name no question.
    rowOf[0] = -1;

    std::vector<QuestionRow> chosen;
    chosen.reserve(numbers.size());
    for (const std::int32_t number : numbers) {
        // The bounds are tested before the lookup, which would otherwise read outside rowOf.
        if (number <= 0 || number > highest || rowOf[static_cast<size_t>(number)] < 0) {
            return false;
        }
        chosen.push_back(
            state.QuestionTable[static_cast<size_t>(rowOf[static_cast<size_t>(number)])]);
        rowOf[static_cast<size_t>(number)] = -1; // named twice: the second finds it taken
    }
    // Rows that were not chosen leave the table here, so choosing among them again takes a newly
    // loaded table.
    state.QuestionTable = std::move(chosen);
    state.QuestionCount = static_cast<std::int16_t>(numbers.size());
    CreateAnswerMatrices(state, state.QuestionCount);
    state.MarkedSelections.assign(numbers.size(), AnswerSlotRow{});
    return true;
}

// Returns the first fault found, worded to follow a subject such as "the exam". The list lengths
// are checked early because the loop at the end indexes results by question.
std::string SnapshotRangeFault(const ExamSnapshot& snapshot)
{
    const std::size_t count = snapshot.questionNumbers.size();
    if (count == 0) {
        return "it holds no questions";
    }
    if (count > static_cast<std::size_t>(MaxQuestions)) {
        return "it holds " + std::to_string(count) + " questions, more than an exam may";
    }
    // Selections and results must match the count; the other three lists may also be empty,
    // meaning not kept. For 40 questions, 0 flags pass and 39 do not.
    if (snapshot.selections.size() != count || snapshot.results.size() != count ||
        (!snapshot.markedSelections.empty() && snapshot.markedSelections.size() != count) ||
        (!snapshot.flags.empty() && snapshot.flags.size() != count) ||
        (!snapshot.tries.empty() && snapshot.tries.size() != count)) {
        return "its choices and verdicts do not match its questions";
    }
    // The place counts from 0 but is reported from 1: of 40 questions, 0 to 39 pass and 40 is
    // reported as 41.
    if (snapshot.currentQuestion < 0 ||
        static_cast<std::size_t>(snapshot.currentQuestion) >= count) {
        return "its question on screen, " + std::to_string(snapshot.currentQuestion + 1) +
               ", is not one of its " + std::to_string(count);
    }
    if (snapshot.timeLimit < 0 || snapshot.timeLimit > MaxTimeLimitMinutes) {
        return "its time limit of " + std::to_string(snapshot.timeLimit) +
               " minutes is out of range";
    }
    if (snapshot.passMark < 0 || snapshot.passMark > 100) {
        return "its pass mark of " + std::to_string(snapshot.passMark) + " % is out of range";
    }
    // Time taken equal to the limit still passes; without a limit there is no upper bound.
    if (snapshot.elapsedMs < 0 ||
        (snapshot.timeLimit > 0 && snapshot.elapsedMs > snapshot.timeLimit * MinuteMs)) {
        return "its time taken, " + std::to_string(snapshot.elapsedMs) + " ms, is out of range";
    }
    for (std::size_t q = 0; q < count; ++q) {
        if (snapshot.results[q] != 0 && snapshot.results[q] != 1) {
            return "the verdict of its question " + std::to_string(q + 1) + " is " +
                   std::to_string(snapshot.results[q]) + ", neither right nor wrong";
        }
    }
    return {};
}

// Compares with the full table of the load, so it must run before ChooseQuestions cuts that table
// down.
std::string SnapshotFault(const ExamSnapshot& snapshot, const ExamState& state)
{
    if (std::string fault = SnapshotRangeFault(snapshot); !fault.empty()) {
        return fault;
    }
    if (snapshot.seed != state.LoadSeed) {
        return "it was dealt with another seed";
    }
    if (snapshot.questionNumbers.size() > state.QuestionTable.size()) {
        return "it holds more questions than its module";
    }
    std::unordered_set<std::int32_t> inModule;
    inModule.reserve(state.QuestionTable.size());
    for (const QuestionRow& row : state.QuestionTable) {
        inModule.insert(FileQuestionNumber(row.number));
    }
    std::unordered_set<std::int32_t> named;
    named.reserve(snapshot.questionNumbers.size());
    for (const std::int32_t number : snapshot.questionNumbers) {
        // Zero is refused by itself, since inModule also holds 0 when a row's text is no number.
        if (number <= 0 || !inModule.contains(number)) {
            return "its module has no question " + std::to_string(number);
        }
        if (!named.insert(number).second) {
            return "it names question " + std::to_string(number) + " twice";
        }
    }
    // The seed itself is only a number: what it dealt is what the choices were made on.
    if (!snapshot.dealtHash.empty() &&
        snapshot.dealtHash != DealtHashOf(state, snapshot.questionNumbers)) {
        // A snapshot without a hash never gets here and is accepted on the checks above alone.
        return "its answers were dealt otherwise than in its module loaded with its seed";
    }
    return {};
}

bool RestoreExam(const ExamSnapshot& snapshot, ExamState& state)
{
    // ChooseQuestions changes state, so it runs only after the snapshot was found to fit.
    if (!SnapshotFault(snapshot, state).empty() ||
        !ChooseQuestions(state, snapshot.questionNumbers)) {
        return false;
    }
    // These follow ChooseQuestions, which makes the matrices anew and would wipe them. The start
    // and the elapsed time are not put into state; they remain in the snapshot.
    state.SelectionMatrix = snapshot.selections;
    state.ResultByQuestion = snapshot.results;
    // A journal older than marked choices: its verdicts were given for the choices it holds.
    state.MarkedSelections =
        snapshot.markedSelections.empty() ? snapshot.selections : snapshot.markedSelections;
    state.CurrentQuestion = snapshot.currentQuestion;
    state.TimeLimit = snapshot.timeLimit;
    state.PracticeMode = snapshot.practice;
    state.NoGoingBack = snapshot.noGoingBack;
    const size_t count = snapshot.questionNumbers.size();
    state.FlaggedQuestions = snapshot.flags;
    // Turns a list that was not kept into one entry per question; a kept list already has this
    // length.
    state.FlaggedQuestions.resize(count, false);
    state.PracticeTries = snapshot.tries;
    state.PracticeTries.resize(count, 0);
    state.ExamPassMark = snapshot.passMark;
    return true;
}
