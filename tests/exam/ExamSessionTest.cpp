/*
 * Drives ExamSession through exams loaded from small modules, with time under the test's control.
 * A session works on the caller's ExamState, so the tests act through the session and then read
 * the matrices and verdicts in the state. An exam goes from answering through the question whether
 * to end to marked and then kept, or leaves by way of time running out, where tick() reports it
 * and endOnTimeUp() does the marking. In practice mode next() takes two steps, a check and then a
 * move, and wrongly answered questions come back later.
 */
#include "exam/ExamSession.h"

#include "core/ModuleLoader.h"
#include "exam/ExamCountdown.h"
#include "tests/core/ModuleFixture.h"

#include <gtest/gtest.h>

namespace {

// Three questions: one answer, several answers, one answer.
ExamState ThreeQuestions(std::int16_t timeLimit = 0)
{
    // A leading + marks a right answer, so the second question has two of them and one wrong one.
    // The encoded module is built once and shared by later calls.
    static const std::string bytes = Scramble({
        "**~NThree questions",
        "!!~QFirst?~M0~E~W~A~C",
        "+1a",
        "1b",
        "!!~QSecond?~M1~E~W~A~C",
        "+2a",
        "+2b",
        "2c",
        "!!~QThird?~M0~E~W~A~C",
        "3a",
        "+3b",
        "/**",
    });
    ExamState state;
    EXPECT_EQ(LoadModuleBytes(bytes, state, 7).outcome, LoadOutcome::Loaded);
    state.QuestionCount = 3;
    CreateAnswerMatrices(state, 3);
    state.TimeLimit = timeLimit;
    return state;
}

// Two separate clocks: now measures the time used, and wall gives the stamps for start and end.
// They begin at different values, so mixing them up shows. The functions returned by clock() hold
// this object's address, so it must outlive the session and must not be moved.
struct FakeClock
{
    std::int64_t now = 1'000;
    std::int64_t wall = 5;
    ExamSession::Clocks clock()
    {
        return {[this] { return now; }, [this] { return wall; }};
    }
};

// Chooses exactly the right answers of the question on screen.
void AnswerRight(ExamSession& session, const ExamState& state)
{
    const std::span<const std::int32_t> rows = session.answerRows();
    for (size_t k = 0; k < rows.size(); ++k) {
        const bool correct = state.AnswerTable[static_cast<size_t>(rows[k])].correct == "1";
        // In a one-answer question choosing a slot clears the others, so only the right slot is
        // touched. With several answers the wrong slots are set to false as well, which removes
        // choices left from before.
        if (correct || session.multipleAnswer()) {
            session.choose(static_cast<int>(k), correct);
        }
    }
}

TEST(ExamSession, NextMarksAndBackDoesNot)
{
    FakeClock time;
    ExamState state = ThreeQuestions();
    // The session keeps using this state and clock, so both are declared before it and live
    // longer.
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    AnswerRight(session, state);
    ASSERT_TRUE(session.next());
    AnswerRight(session, state);
    ASSERT_TRUE(session.back());
    EXPECT_EQ(session.currentQuestion(), 0);

    // Ending takes two calls: askToEnd() opens the question, and only confirmEnd(true) marks and
    // finishes.
    ASSERT_TRUE(session.askToEnd());
    session.confirmEnd(true);
    ASSERT_EQ(session.phase(), ExamPhase::Marked);
    // Question 0 alone counts as right. Question 1 was answered just as well but left with back(),
    // so it scores nothing, while the total stays at 3.
    EXPECT_EQ(session.finished()->score.correct, 1);
    EXPECT_EQ(session.finished()->score.chosen, 3);
    // Question 2's later choices were never marked: what counted is no choice at all.
    EXPECT_EQ(state.MarkedSelections[1], AnswerSlotRow{});
    EXPECT_NE(state.SelectionMatrix[1], AnswerSlotRow{});
    EXPECT_EQ(state.MarkedSelections[0], state.SelectionMatrix[0]);
}

TEST(ExamSession, OneAnswerQuestionKeepsOneChoice)
{
    FakeClock time;
    ExamState state = ThreeQuestions();
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    // Moves on until a one-answer question is on screen, so the test does not depend on the order
    // in which the module was loaded.
    while (session.multipleAnswer()) {
        ASSERT_TRUE(session.next());
    }
    const auto q = static_cast<size_t>(session.currentQuestion());
    // choose() tells whether anything changed: picking slot 1 replaces slot 0 and returns true,
    // and picking it again returns false.
    EXPECT_TRUE(session.choose(0, true));
    EXPECT_TRUE(session.choose(1, true));
    EXPECT_FALSE(session.choose(1, true));
    EXPECT_FALSE(state.SelectionMatrix[q][0]);
    EXPECT_TRUE(state.SelectionMatrix[q][1]);
    // Beyond the sixteenth answer there is no slot: choosing it leaves nothing chosen.
    EXPECT_TRUE(session.choose(AnswerSlots, true));
    EXPECT_EQ(state.SelectionMatrix[q], AnswerSlotRow{});
}

TEST(ExamSession, MovesStayInsideTheExam)
{
    FakeClock time;
    ExamState state = ThreeQuestions();
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    EXPECT_FALSE(session.back());
    // Questions are numbered from 0, so with three of them 3 is the first number out of range.
    EXPECT_FALSE(session.goTo(3));
    EXPECT_FALSE(session.goTo(-1));
    EXPECT_TRUE(session.goTo(2));
    // The answer count in the state follows the question on screen, so a move has to refresh it.
    EXPECT_EQ(state.CurrentAnswerCount, 2);
    // The last question's Next marks it and moves nowhere: the caller asks to end.
    EXPECT_FALSE(session.next());
    EXPECT_EQ(session.currentQuestion(), 2);
}

// Where the exam is when its one-minute limit runs out, and how it must end.
enum class Before
{
    Answering,
    ConfirmingEnd,
    Marked,
    Kept
};

// One row of the table: the point the exam has reached, the phase expected right after the tick
// that passes the limit, and whether that tick is what ends the exam.
struct TimeUpCase
{
    const char* name;
    Before before;
    ExamPhase afterTick;
    bool endsOnTimeUp;
};

class TimeUpInEachPhase : public ::testing::TestWithParam<TimeUpCase>
{
};

TEST_P(TimeUpInEachPhase, EndsOnceWithTheWholeLimit)
{
    const TimeUpCase& c = GetParam();
    FakeClock time;
    ExamState state = ThreeQuestions(1);
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    AnswerRight(session, state);
    time.now += 10'000;
    if (c.before != Before::Answering) {
        ASSERT_TRUE(session.askToEnd());
    }
    if (c.before == Before::Marked || c.before == Before::Kept) {
        // The end stamp becomes 50, so a second ending, which would stamp 70, could not go
        // unnoticed.
        time.wall = 50;
        session.confirmEnd(true);
    }
    if (c.before == Before::Kept) {
        session.kept();
    }
    // A copy taken before the tick, against which an exam that had already ended is compared; it
    // is empty while the exam is still open.
    const std::optional<FinishedExam> before = session.finished();

    // 10 seconds plus a minute make 70 in all, past the one-minute limit. The finished exam must
    // still report 60 seconds, not 70.
    time.now += MinuteMs;
    const ExamSession::TickResult ticked = session.tick();
    EXPECT_EQ(session.phase(), c.afterTick);
    EXPECT_EQ(ticked == ExamSession::TickResult::TimeRanOut, c.endsOnTimeUp);
    EXPECT_FALSE(session.running());

    // A Yes to End's question that was open when the time ran out changes nothing.
    time.wall = 70;
    // Called in every case, also where the exam is already over. confirmEnd() must not end an exam
    // whose time is up, and endOnTimeUp() must leave a finished one as it is.
    session.confirmEnd(true);
    session.endOnTimeUp();
    ASSERT_TRUE(session.finished());
    if (c.endsOnTimeUp) {
        EXPECT_TRUE(session.finished()->timeRanOut);
        EXPECT_EQ(session.finished()->elapsedMs, MinuteMs);
        EXPECT_EQ(session.finished()->endedMs, 70);
        // The question on screen was answered but never left with next(), and it still counts:
        // running out of time marks it.
        EXPECT_EQ(session.finished()->score.correct, 1);
        EXPECT_EQ(session.phase(), ExamPhase::Marked);
    } else {
        EXPECT_EQ(session.finished()->endedMs, before->endedMs);
        // The time used stopped at the marking, after 10 seconds, and the later minute is not
        // added.
        EXPECT_EQ(session.finished()->elapsedMs, 10'000);
    }
    // The exam is over: nothing moves or changes any more.
    EXPECT_FALSE(session.choose(0, false));
    EXPECT_FALSE(session.next());
    EXPECT_FALSE(session.askToEnd());
    time.now += MinuteMs;
    // The end of the time is reported once; another minute on, tick() has nothing more to say.
    EXPECT_EQ(session.tick(), ExamSession::TickResult::Nothing);
}

INSTANTIATE_TEST_SUITE_P(
    ExamSession, TimeUpInEachPhase,
    ::testing::Values(TimeUpCase{"WhileAnswering", Before::Answering, ExamPhase::TimeUp, true},
                      TimeUpCase{"WhileEndIsAsked", Before::ConfirmingEnd, ExamPhase::TimeUp, true},
                      TimeUpCase{"AfterMarking", Before::Marked, ExamPhase::Marked, false},
                      TimeUpCase{"AfterKeeping", Before::Kept, ExamPhase::Kept, false}),
    [](const ::testing::TestParamInfo<TimeUpCase>& info) { return info.param.name; });

TEST(ExamSession, NoToEndGoesOnAnswering)
{
    FakeClock time;
    ExamState state = ThreeQuestions();
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    ASSERT_TRUE(session.askToEnd());
    EXPECT_FALSE(session.askToEnd());
    // While the question whether to end is open, the choices are locked and it cannot be asked a
    // second time.
    EXPECT_FALSE(session.choose(0, true));
    session.confirmEnd(false);
    EXPECT_EQ(session.phase(), ExamPhase::Answering);
    EXPECT_FALSE(session.finished());
    EXPECT_TRUE(session.choose(0, true));
}

TEST(ExamSession, TimedExamAsksForItsTimeToBeJournaledEveryFiveSeconds)
{
    FakeClock time;
    ExamState timed = ThreeQuestions(1);
    ExamSession session = ExamSession::Start(timed, time.clock(), "hash");
    // One millisecond before the interval is up nothing is due; the next millisecond makes it due.
    time.now += ExamSession::JournalEveryMs - 1;
    EXPECT_EQ(session.tick(), ExamSession::TickResult::Nothing);
    time.now += 1;
    EXPECT_EQ(session.tick(), ExamSession::TickResult::JournalDue);
    // journaled() starts the interval again. Without this call the journal would still be due at
    // the next tick.
    session.journaled();
    EXPECT_EQ(session.tick(), ExamSession::TickResult::Nothing);

    ExamState untimed = ThreeQuestions(0);
    ExamSession free = ExamSession::Start(untimed, time.clock(), "hash");
    // Ten whole intervals pass, and an exam without a limit still asks for nothing, as it has no
    // remaining time to save.
    time.now += 10 * ExamSession::JournalEveryMs;
    EXPECT_EQ(free.tick(), ExamSession::TickResult::Nothing);
}

TEST(ExamSession, ResumedExamGoesOnFromItsJournaledTime)
{
    FakeClock time;
    ExamState state = ThreeQuestions(1);
    state.CurrentQuestion = 2;
    state.ResultByQuestion = {1, 0, 0};
    // The last two arguments are the first start's stamp and the time already used. 60000 - 25000
    // leaves 35000 ms, so the advance below lands exactly on the limit.
    ExamSession session = ExamSession::Resume(state, time.clock(), "hash", 123, 25'000);
    EXPECT_EQ(session.currentQuestion(), 2);
    EXPECT_EQ(session.elapsedMs(), 25'000);
    EXPECT_EQ(session.timeLeftMs(), MinuteMs - 25'000);
    EXPECT_EQ(state.MarkedSelections.size(), 3u);
    time.now += 35'000;
    EXPECT_EQ(session.tick(), ExamSession::TickResult::TimeRanOut);
    session.endOnTimeUp();
    EXPECT_EQ(session.finished()->startedMs, 123);
    // The one right answer comes from the restored verdicts; nothing was chosen after resuming.
    EXPECT_EQ(session.finished()->score.correct, 1);
}

// Chooses one wrong answer of the question on screen (every question here has one).
void AnswerWrong(ExamSession& session, const ExamState& state)
{
    const std::span<const std::int32_t> rows = session.answerRows();
    for (size_t k = 0; k < rows.size(); ++k) {
        if (state.AnswerTable[static_cast<size_t>(rows[k])].correct != "1") {
            session.choose(static_cast<int>(k), true);
            return;
        }
    }
}

// Six one-answer questions.
ExamState SixQuestions(bool practice, bool noGoingBack = false)
{
    static const std::string bytes = Scramble({
        "**~NSix questions",
        "!!~QOne?~M0~E~W~A~C",
        "+1a",
        "1b",
        "!!~QTwo?~M0~E~W~A~C",
        "+2a",
        "2b",
        "!!~QThree?~M0~E~W~A~C",
        "+3a",
        "3b",
        "!!~QFour?~M0~E~W~A~C",
        "+4a",
        "4b",
        "!!~QFive?~M0~E~W~A~C",
        "+5a",
        "5b",
        "!!~QSix?~M0~E~W~A~C",
        "+6a",
        "6b",
        "/**",
    });
    ExamState state;
    EXPECT_EQ(LoadModuleBytes(bytes, state, 7).outcome, LoadOutcome::Loaded);
    state.QuestionCount = 6;
    CreateAnswerMatrices(state, 6);
    state.PracticeMode = practice;
    state.NoGoingBack = noGoingBack;
    return state;
}

// Which questions a practice exam shows, in order, when those of `wrongAtFirst` are answered
// wrongly the first time and every other answer is right.
struct RequeueCase
{
    const char* name;
    int questions;
    std::vector<int> wrongAtFirst;
    std::vector<int> shown;
};

class PracticeRequeue : public ::testing::TestWithParam<RequeueCase>
{
};

TEST_P(PracticeRequeue, WrongAnswerComesBackAfterThreeOthersOrAtTheEnd)
{
    const RequeueCase& c = GetParam();
    FakeClock time;
    ExamState state = SixQuestions(true);
    // Shortens the exam to the case's length; the matrices keep their six rows, which is more than
    // enough.
    state.QuestionCount = static_cast<std::int16_t>(c.questions);
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    std::vector<int> shown;
    std::vector<int> wrongOnce;
    for (;;) {
        const int q = session.currentQuestion();
        shown.push_back(q);
        // A question already answered wrongly must be announced as shown again, and one seen for
        // the first time must not.
        const bool firstTime = std::find(wrongOnce.begin(), wrongOnce.end(), q) == wrongOnce.end();
        EXPECT_EQ(session.againOnScreen(), !firstTime) << "question " << q;
        if (firstTime && std::count(c.wrongAtFirst.begin(), c.wrongAtFirst.end(), q) > 0) {
            AnswerWrong(session, state);
            wrongOnce.push_back(q);
        } else {
            AnswerRight(session, state);
        }
        // The first next() checks the answer and stays on the question. The second moves on, and
        // returns false once no question is left, repeats included.
        ASSERT_TRUE(session.next()); // the check
        ASSERT_TRUE(session.checkedOnScreen());
        if (!session.next()) {
            break;
        }
        // Stops a session that keeps bringing questions back for ever; the longest expected list
        // has 8 entries.
        ASSERT_LT(shown.size(), 20u);
    }
    EXPECT_EQ(shown, c.shown);
    ASSERT_TRUE(session.askToEnd());
    session.confirmEnd(true);
    // First answers only: each question got wrong once counts as wrong.
    EXPECT_EQ(session.finished()->score.correct,
              c.questions - static_cast<int>(c.wrongAtFirst.size()));
    for (const int q : c.wrongAtFirst) {
        // 2 means that the question was got right on its second try.
        EXPECT_EQ(state.PracticeTries[static_cast<size_t>(q)], 2) << "question " << q;
    }
}

// In TwoInterleaved questions 0 and 1 are both missed. Question 0 returns after 1, 2 and 3, and
// question 1 after 2, 3 and the repeat of 0, which counts as one of its three. When fewer than
// three questions follow, the repeat goes to the end, and after the last question it comes at
// once.
INSTANTIATE_TEST_SUITE_P(
    ExamSession, PracticeRequeue,
    ::testing::Values(RequeueCase{"AllRight", 3, {}, {0, 1, 2}},
                      RequeueCase{"AfterThreeOthers", 6, {0}, {0, 1, 2, 3, 0, 4, 5}},
                      RequeueCase{"AtTheEndWhenFewerFollow", 3, {0}, {0, 1, 2, 0}},
                      RequeueCase{"LastComesBackAtOnce", 3, {2}, {0, 1, 2, 2}},
                      RequeueCase{"TwoInterleaved", 6, {0, 1}, {0, 1, 2, 3, 0, 1, 4, 5}}),
    [](const ::testing::TestParamInfo<RequeueCase>& info) { return info.param.name; });

TEST(ExamSession, PracticeCheckLocksAndKeepsTheFirstAnswer)
{
    FakeClock time;
    ExamState state = SixQuestions(true);
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    AnswerWrong(session, state);
    const AnswerSlotRow first = state.SelectionMatrix[0];
    ASSERT_TRUE(session.next());
    EXPECT_EQ(session.currentQuestion(), 0);
    EXPECT_TRUE(session.checkedOnScreen());
    EXPECT_FALSE(session.rightOnScreen());
    // After the check neither the chosen slot nor the other one can be picked, so the answer
    // cannot be corrected once the result is seen.
    EXPECT_FALSE(session.choose(0, true));
    EXPECT_FALSE(session.choose(1, true));
    EXPECT_EQ(state.SelectionMatrix[0], first);
    EXPECT_EQ(state.MarkedSelections[0], first);
    // -1 stands for a question answered wrongly whose repeat is still to come.
    EXPECT_EQ(state.PracticeTries[0], -1);
    // Each round moves to the next question and checks it, which takes the session through
    // questions 1, 2 and 3. They are left unanswered, and the move after the loop brings question
    // 0 back.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(session.next());
        ASSERT_TRUE(session.next());
    }
    ASSERT_TRUE(session.next());
    ASSERT_TRUE(session.againOnScreen());
    // Answered afresh: the choices start empty, the first answer stays what counted.
    EXPECT_EQ(state.SelectionMatrix[0], AnswerSlotRow{});
    AnswerRight(session, state);
    ASSERT_TRUE(session.next());
    EXPECT_TRUE(session.rightOnScreen());
    // The right answer on the second try does not improve the verdict, so the score rests on first
    // answers.
    EXPECT_EQ(state.ResultByQuestion[0], 0);
    EXPECT_EQ(state.MarkedSelections[0], first);
    EXPECT_EQ(state.PracticeTries[0], 2);
}

TEST(ExamSession, PracticeResumesWithTheWrongOnesStillToCome)
{
    FakeClock time;
    ExamState state = SixQuestions(true);
    state.QuestionCount = 3;
    // Question 0 was missed and must return, question 1 was right at once, and question 2 has not
    // been answered. The waiting repeats are worked out from these values when the exam resumes.
    state.PracticeTries = {-1, 1, 0};
    state.ResultByQuestion = {0, 1, 0};
    state.CurrentQuestion = 1;
    ExamSession session = ExamSession::Resume(state, time.clock(), "hash", 0, 0);
    // The current question already has a result, so it comes back as checked, and a single next()
    // moves on.
    EXPECT_TRUE(session.checkedOnScreen());
    ASSERT_TRUE(session.next());
    EXPECT_EQ(session.currentQuestion(), 2);
    AnswerRight(session, state);
    ASSERT_TRUE(session.next());
    ASSERT_TRUE(session.next());
    EXPECT_EQ(session.currentQuestion(), 0);
    EXPECT_TRUE(session.againOnScreen());
}

TEST(ExamSession, FlagsAndAnswersMakeTheWorkLeft)
{
    FakeClock time;
    ExamState state = SixQuestions(false);
    state.QuestionCount = 3;
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    EXPECT_EQ(session.workLeft().unanswered, 3);
    // Like choose(), setFlag() returns whether anything changed, so setting the same flag twice
    // gives false.
    EXPECT_TRUE(session.setFlag(true));
    EXPECT_FALSE(session.setFlag(true));
    // The question on screen counts as answered by its choice: End marks it.
    AnswerRight(session, state);
    EXPECT_TRUE(session.status(0).answered);
    EXPECT_TRUE(session.status(0).flagged);
    ASSERT_TRUE(session.next());
    // A choice left with Back was never marked: it does not count.
    AnswerRight(session, state);
    ASSERT_TRUE(session.back());
    EXPECT_FALSE(session.status(1).answered);
    const ExamSession::WorkLeft left = session.workLeft();
    // Of three questions only the one on screen counts as answered. The second has a choice, but
    // it was left with back() and never marked.
    EXPECT_EQ(left.unanswered, 2);
    EXPECT_EQ(left.flagged, 1);
    EXPECT_TRUE(session.setFlag(false));
    EXPECT_EQ(session.workLeft().flagged, 0);
}

TEST(ExamSession, LeavingThroughTheOverviewMarksAsNextDoes)
{
    FakeClock time;
    ExamState state = SixQuestions(false);
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    AnswerRight(session, state);
    // leaveTo() marks the question being left and then moves, unlike back(), which moves without
    // marking.
    ASSERT_TRUE(session.leaveTo(4));
    EXPECT_EQ(session.currentQuestion(), 4);
    EXPECT_EQ(state.ResultByQuestion[0], 1);
    EXPECT_TRUE(session.status(0).answered);
    EXPECT_FALSE(session.leaveTo(6));

    ExamState practiced = SixQuestions(true);
    ExamSession practice = ExamSession::Start(practiced, time.clock(), "hash");
    AnswerWrong(practice, practiced);
    // The answer had not been checked with next(), yet leaving counts as its first try and puts
    // the question among those to come back.
    ASSERT_TRUE(practice.leaveTo(2));
    EXPECT_EQ(practiced.PracticeTries[0], -1);
    // Back to the one got wrong: its showing still to be answered, not the checked one.
    ASSERT_TRUE(practice.leaveTo(0));
    EXPECT_TRUE(practice.againOnScreen());
    EXPECT_FALSE(practice.checkedOnScreen());
}

struct NoGoingBackCase
{
    const char* name;
    bool practice;
};

class NoGoingBack : public ::testing::TestWithParam<NoGoingBackCase>
{
};

TEST_P(NoGoingBack, OnlyLaterQuestionsCanBeGoneTo)
{
    FakeClock time;
    // The restriction is the same in both modes, so the same steps run for an exam and for
    // practice.
    ExamState state = SixQuestions(GetParam().practice, true);
    ExamSession session = ExamSession::Start(state, time.clock(), "hash");
    AnswerRight(session, state);
    ASSERT_TRUE(session.leaveTo(2));
    EXPECT_FALSE(session.mayGoBack());
    EXPECT_FALSE(session.back());
    EXPECT_EQ(session.currentQuestion(), 2);
    EXPECT_FALSE(session.mayGoTo(0));
    EXPECT_FALSE(session.mayGoTo(1));
    // The question on screen itself is still allowed; only those before it are closed.
    EXPECT_TRUE(session.mayGoTo(2));
    EXPECT_TRUE(session.mayGoTo(5));
    // A refused move has to leave the session where it was, on question 2.
    EXPECT_FALSE(session.leaveTo(1));
    EXPECT_EQ(session.currentQuestion(), 2);
}

INSTANTIATE_TEST_SUITE_P(ExamSession, NoGoingBack,
                         ::testing::Values(NoGoingBackCase{"Exam", false},
                                           NoGoingBackCase{"Practice", true}),
                         [](const ::testing::TestParamInfo<NoGoingBackCase>& info) {
                             return info.param.name;
                         });

} // namespace
