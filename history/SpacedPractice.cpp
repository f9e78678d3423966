/*
 * Finds which questions of a module are due and puts due moments into local calendar days.
 * FindDuePractice joins the keys worked out from the module with the memories read from the store,
 * lets ChooseDueQuestions pick among them in file order, and turns the picks back into file
 * question numbers.
 */
#include "history/SpacedPractice.h"

#include "core/ExamState.h"
#include "exam/AnswerIndex.h"
#include "exam/AttemptRecord.h"
#include "exam/FileQuestion.h"
#include "history/HistoryStore.h"
#include "widgets/SettingsStore.h"

#include <QDateTime>
#include <algorithm>
#include <future>
#include <numeric>

double DesiredRetentionSetting()
{
    bool number = false;
    const double retention =
        ReadSetting(SettingsSection, DesiredRetentionKey, QString()).toDouble(&number);
    // The clamp covers the default as well, so callers get a value within the limits whatever the
    // setting holds.
    return ClampDesiredRetention(number ? retention : DefaultDesiredRetention);
}

int DaysUntilDue(const QuestionMemory& memory, qint64 nowMs, double desiredRetention)
{
    // Dates are compared, not milliseconds: at 23:50 a question due at 00:10 is one day away,
    // though only twenty minutes remain.
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    const QDate due = QDateTime::fromMSecsSinceEpoch(DueMs(memory, desiredRetention)).date();
    return static_cast<int>(today.daysTo(due));
}

QString DueDateText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date().toString(Qt::ISODate);
}

std::optional<DuePractice> FindDuePractice(const HistoryStore& store, const ExamState& module,
                                           qint64 nowMs, double desiredRetention, bool includeNew,
                                           int limit, QString* error)
{
    // The keys are hashed while the memories are read.
    std::future<std::vector<std::string>> hashing = std::async(std::launch::async, [&module] {
        return ModuleMemoryKeys(module, AnswerIndex(module.AnswerTable, module.AnswerLineCount));
    });
    const auto memories = store.memories(error);
    // Waits for the hashing before a failed read can return. The task refers to `module`, which
    // must stay alive and unchanged until then.
    const std::vector<std::string> keys = hashing.get();
    if (!memories) {
        return std::nullopt;
    }
    // Sized by the keys but filled from QuestionTable, so there must be a key for every row of the
    // table.
    std::vector<std::int32_t> numbers(keys.size());
    std::transform(module.QuestionTable.begin(), module.QuestionTable.end(), numbers.begin(),
                   [](const QuestionRow& row) { return FileQuestionNumber(row.number); });
    std::vector<size_t> inFile(keys.size());
    std::iota(inFile.begin(), inFile.end(), size_t{0});
    // File numbers 7, 2, 5 give inFile 1, 2, 0: place 0 in the file is table row 1.
    std::sort(inFile.begin(), inFile.end(),
              [&numbers](size_t a, size_t b) { return numbers[a] < numbers[b]; });
    std::vector<std::optional<QuestionMemory>> known(keys.size());
    for (size_t i = 0; i < inFile.size(); ++i) {
        if (const auto found = memories->find(keys[inFile[i]]); found != memories->end()) {
            known[i] = found->second;
        }
    }
    const DueQuestions due = ChooseDueQuestions(known, nowMs, desiredRetention, includeNew, limit);
    DuePractice practice;
    practice.nextDueMs = due.nextDueMs;
    practice.questions.reserve(due.questions.size());
    // The choice speaks of places in file order, so each goes back through inFile to its table row
    // and from there to its number.
    for (const size_t question : due.questions) {
        practice.questions.push_back(numbers[inFile[question]]);
    }
    return practice;
}
