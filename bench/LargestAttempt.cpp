/*
 * Builds one exam state from the generated largest module and one attempt record scored from it,
 * each on first request; later calls return the same objects. Asking for the attempt first builds
 * the exam too.
 */
#include "bench/LargestAttempt.h"

#include "core/ModuleLoader.h"
#include "exam/AnswerIndex.h"
#include "exam/ExamScore.h"
#include "tools/LargestModule.h"

const ExamState& LargestExam()
{
    static const ExamState state = [] {
        ExamState exam;
        exam.ModulePath = "/modules/largest.prx";
        LoadModuleBytes(LargestModule(), exam, 1);
        CreateAnswerMatrices(exam, exam.QuestionCount);
        exam.ResultByQuestion.assign(static_cast<size_t>(exam.QuestionCount), 0);
        // Questions 0, 2, 4 and so on select their first answer and get result 1; odd ones keep 0.
        for (size_t q = 0; q < exam.ResultByQuestion.size(); q += 2) {
            exam.SelectionMatrix[q][0] = true;
            exam.ResultByQuestion[q] = 1;
        }
        return exam;
    }();
    return state;
}

const AttemptRecord& LargestAttempt()
{
    static const AttemptRecord attempt = [] {
        const ExamState& exam = LargestExam();
        return RecordAttempt(exam, AnswerIndex(exam.AnswerTable, exam.AnswerLineCount),
                             ScoreExam(exam.ResultByQuestion, exam.QuestionCount),
                             std::string(64, '0'), 0, 3600000, 0);
    }();
    return attempt;
}
