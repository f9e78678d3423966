#pragma once

#include "core/ExamState.h"
#include "exam/AnswerIndex.h"
#include "exam/ExamScore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where the running exam is on its road. Only these moves exist:
//   Answering -> ConfirmingEnd (End asked)      ConfirmingEnd -> Answering (No)
//   Answering | ConfirmingEnd -> TimeUp (the limit ran out)
//   ConfirmingEnd | TimeUp -> Marked (the exam is marked and scored, once)
//   Marked -> Kept (the attempt is in the history)
enum class ExamPhase
{
    Answering,
    ConfirmingEnd,
    TimeUp,
    Marked,
    Kept
};

// The ended exam's result, computed once: what the score card, the report, the attempt and the
// history read.
struct FinishedExam
{
    ExamScore score;
    // Milliseconds since 1970 UTC, on the wall clock.
    std::int64_t startedMs = 0;
    std::int64_t endedMs = 0;
    // The exam's own clock; the whole limit when the time ran out.
    std::int64_t elapsedMs = 0;
    bool timeRanOut = false;
    // The line of the score against the exam's pass mark; empty without one.
    std::string passText;
    // Weakest first; empty when none of the exam's questions has a topic.
    std::vector<TopicScore> topics;
};

// The running exam: the questions chosen and their order, the question on screen and the choices
// (the exam state's fields, which it writes), its phase and its clock. The question page is its
// view and the application's exam road its owner; neither decides the phase.
class ExamSession
{
public:
    // Milliseconds. The monotonic clock counts from any start and never goes back; the wall
    // clock counts since 1970 UTC and dates the exam.
    using Clock = std::function<std::int64_t()>;
    struct Clocks
    {
        Clock monotonic;
        Clock wall;
    };

    // An exam of the questions chosen in state, none marked yet: CurrentQuestion 0, every
    // verdict wrong and every choice marked as none, started now.
    static ExamSession Start(ExamState& state, Clocks clocks, std::string moduleHash);
    // An exam put back as the journal left it (CurrentQuestion, choices, verdicts and marked
    // choices already restored in state), started at `startedMs`, its clock going on from
    // `elapsedMs`.
    static ExamSession Resume(ExamState& state, Clocks clocks, std::string moduleHash,
                              std::int64_t startedMs, std::int64_t elapsedMs);

    ExamPhase phase() const { return phase_; }
    // Answering or ConfirmingEnd: the exam has not ended. A command interrupted by the end
    // (a question that was open when the time ran out) checks this and does nothing.
    bool running() const;
    const std::string& moduleHash() const { return moduleHash_; }
    std::int64_t startedMs() const { return startedMs_; }
    int questionCount() const;
    int currentQuestion() const;
    bool timed() const;

    // The exam's own time so far; it stops when the exam ends.
    std::int64_t elapsedMs() const;
    // Of a timed exam; 0 once the limit has run out.
    std::int64_t timeLeftMs() const;

    // The question on screen and its answers' rows in AnswerTable, in table order. The session
    // keeps CurrentAnswerCount, which marking reads.
    const QuestionRow* questionOnScreen() const;
    std::span<const std::int32_t> answerRows() const;
    // Every question's answers, for what is kept of the exam.
    const AnswerIndex& answers() const { return answers_; }
    bool multipleAnswer() const;

    // The choice of answer `answer` of the question on screen: on a one-answer question turning
    // one on turns the others off. true when the choices changed. Only while Answering.
    bool choose(int answer, bool on);

    // Marks the question on screen and moves to the next; false on the last question, where
    // nothing moves (the caller asks to end). Back moves without marking.
    // In practice, Next first checks the question on screen (true, nothing moves): marked as
    // Next marks it when it is its first check, locked, and, when wrong, due again after at
    // least three other questions or at the end.
    bool next();
    bool back();
    // Moves to question `question` without marking; false when it is not a question of the exam.
    bool goTo(int question);

    bool practice() const { return state_->PracticeMode; }
    bool noGoingBack() const { return state_->NoGoingBack; }
    // Nothing comes after the question on screen: its Next (in practice its second) ends.
    bool lastOnScreen() const;
    bool mayGoBack() const;
    // Practice: the question on screen was checked on this showing (its answers are locked and
    // its verdict shown), and whether it was right then.
    bool checkedOnScreen() const;
    bool rightOnScreen() const;
    // Practice: the question on screen is one got wrong, come back.
    bool againOnScreen() const;

    bool flagged(int question) const;
    // Flags the question on screen for review, or not; true when that changed.
    bool setFlag(bool on);
    // End tells what is left, in the overview, before its question: only off the plain exam's
    // road (practice, no going back, or a flag used) and only when something is left.
    bool endShowsWorkLeft() const;

    // What the exam overview tells of a question. Answered: it has choices that count, or
    // will once it is left (the question on screen, which End and the overview mark).
    struct QuestionStatus
    {
        bool answered = false;
        bool flagged = false;
    };
    QuestionStatus status(int question) const;
    struct WorkLeft
    {
        int unanswered = 0;
        int flagged = 0;
        bool any() const { return unanswered > 0 || flagged > 0; }
    };
    WorkLeft workLeft() const;
    // The overview may go to `question`: no earlier one without going back.
    bool mayGoTo(int question) const;
    // The overview's move: the question on screen is marked as Next marks it (in practice,
    // checked unless it was), then `question` comes on screen; false when it may not.
    bool leaveTo(int question);

    enum class TickResult
    {
        Nothing,
        // Journal the exam's time: at least every JournalEveryMs of a timed exam.
        JournalDue,
        // The limit has just run out: the phase is TimeUp.
        TimeRanOut
    };
    // The clock's tick.
    TickResult tick();
    static constexpr std::int64_t JournalEveryMs = 5'000;
    // The exam's time has been journaled now.
    void journaled();

    // End is asked: Answering -> ConfirmingEnd; false in any other phase.
    bool askToEnd();
    // The answer to End's question: No goes back to Answering; Yes marks the exam. Nothing when
    // the time ran out while the question was open: the time-up ending runs instead.
    void confirmEnd(bool yes);
    // The time-up ending, after "Time is up.": TimeUp -> Marked.
    void endOnTimeUp();
    // The result of a Marked or Kept exam.
    const std::optional<FinishedExam>& finished() const { return finished_; }
    // The attempt is in the history: Marked -> Kept.
    void kept();

private:
    ExamSession(ExamState& state, Clocks clocks, std::string moduleHash, std::int64_t startedMs,
                std::int64_t elapsedMs);
    void moveTo(int question);
    void mark();
    void finish();
    // One showing of a question in a practice exam, in the order they come.
    struct Visit
    {
        int question = 0;
        bool again = false;
        bool checked = false;
        bool right = false;
        bool arrived = false;
    };
    void moveToStep(size_t step);
    void check();
    // The question on screen counts as it stands once left: never checked in practice.
    bool marksOnLeaving() const;
    // The showing `question` is gone to: the one still to be checked, else its last.
    size_t stepOf(int question) const;

    ExamState* state_;
    AnswerIndex answers_;
    Clocks clocks_;
    std::string moduleHash_;
    std::int64_t startedMs_ = 0;
    ExamPhase phase_ = ExamPhase::Answering;
    // The clock's reading at which the exam's time was 0.
    std::int64_t zeroAtMs_ = 0;
    std::optional<std::int64_t> stoppedElapsedMs_;
    std::int64_t journaledElapsedMs_ = 0;
    std::optional<FinishedExam> finished_;
    // Practice only: every showing, the one on screen at step_.
    std::vector<Visit> road_;
    size_t step_ = 0;
    bool flagUsed_ = false;
};
