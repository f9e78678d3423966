/*
 * Drives the history window with real mouse and key events and checks what it shows, which signals
 * it sends and what is left in the database. A test stores attempts with keep(), shows the window
 * with open(), then acts on its widgets and reads the result back through cell(), chartPoints(),
 * chartTitle() or storedAttempts(). Attempts go straight into the store without passing through
 * the window, so they must be kept before open() or be followed by refresh(). Each test gets its
 * own SQLite file in a temporary folder, so row numbers depend on nothing but what that test kept.
 */
#include "core/ExamState.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/TopicTrendPanel.h"
#include "history/frmHistory.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTreeView>
#include <QTreeWidget>
#include <QValueAxis>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A question of a kept attempt: which one of the module, and whether it was got right.
struct Asked
{
    // Identifies the question across attempts, whatever position it was asked in. Number 2 gets a
    // text with a line break in keep().
    std::int32_t fileQuestion;
    bool right;
};

// A double click as the platform delivers it: press, release, press (a double click), release.
void DoubleClickOn(QWidget* widget, QPoint pos)
{
    // The events go to the native window, so the position has to be mapped from the widget's
    // coordinates to the window's.
    QWidget* window = widget->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, pos));
}

// A local time in December 2026. The table's dates are compared as local text too, so the expected
// strings hold in any time zone.
QDateTime At(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// Fixture that owns the database, the store and the window under test. The window works on state_
// and store_, so it has to be gone before they are.
class HistoryWindowTest : public GuiTest
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so the
    // helpers can rely on an open database and a store.
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        database_ =
            std::make_unique<HistoryDatabase>(folder_.filePath(QStringLiteral("history.sqlite")));
        QString error;
        ASSERT_TRUE(database_->open(&error)) << error.toStdString();
        store_ = std::make_unique<HistoryStore>(*database_);
    }

    void TearDown() override
    {
        // The window goes first, while the store it was given still exists. If closing has already
        // deleted it, the QPointer is null and the delete does nothing.
        delete window_;
        GuiTest::TearDown();
    }

    // Keeps an attempt of exam started then and taking that long, with a time limit in minutes
    // or none; its id.
    qint64 keep(const std::string& exam, const QDateTime& started, int seconds,
                const std::vector<Asked>& asked, std::int16_t limit = 0)
    {
        AttemptRecord attempt;
        attempt.modulePath = "/modules/" + exam + ".prx";
        attempt.examName = exam;
        // The hash is the same for every attempt, so the exams in these tests differ by name and
        // path, not by hash.
        attempt.moduleHash = std::string(64, 'a');
        attempt.startedMs = started.toMSecsSinceEpoch();
        // The LL suffix makes the product 64 bits wide, as the millisecond fields are filled from
        // 64-bit times.
        attempt.endedMs = attempt.startedMs + seconds * 1000LL;
        attempt.timeTakenMs = seconds * 1000LL;
        attempt.timeLimit = limit;
        for (const Asked& question : asked) {
            AttemptQuestion shown;
            shown.fileQuestion = question.fileQuestion;
            // The line break checks that a question's text is put on a single line in the list of
            // missed questions, where it is expected as "Which layer routes packets?".
            shown.text = question.fileQuestion == 2
                             ? "Which layer\r\nroutes packets?"
                             : "Question " + std::to_string(question.fileQuestion);
            // The second flag follows the outcome: a right question gives Yes true/true and No
            // false/false, a wrong one Yes true/false and No false/true. The two flags of an
            // answer thus agree exactly when the question was got right.
            shown.answers = {{"Yes", true, question.right}, {"No", false, !question.right}};
            shown.right = question.right;
            attempt.questions.push_back(shown);
            attempt.score.correct += question.right ? 1 : 0;
        }
        attempt.score.chosen = static_cast<int>(asked.size());
        // Multiplying before the integer division keeps the fraction: 3 of 4 gives 300 / 4 = 75,
        // where 3 / 4 first would give 0. The list of questions must not be empty, or this divides
        // by zero.
        attempt.score.percent = attempt.score.correct * 100 / attempt.score.chosen;
        QString error;
        const std::optional<qint64> id = store_->storeAttempt(attempt, &error);
        // ASSERT can't be used in a function that returns a value, so a failed store is reported
        // here and the test goes on with id 0.
        EXPECT_TRUE(id.has_value()) << error.toStdString();
        return id.value_or(0);
    }

    // Three attempts of two exams, on three days.
    void keepThree()
    {
        // Starts are given oldest first, the reverse of the table's order. The attempt of the 16th
        // becomes row 0, that of the 15th row 1 and that of the 14th row 2.
        keep("Network+", At(14, 9, 0), 42, {{1, true}, {3, true}, {4, true}, {5, false}});
        // The exam name holds markup characters, so that a place which shows it as rich text
        // without escaping it fails the comparison.
        keep("Security+ <b>&", At(15, 20, 30), 725, {{1, true}, {3, false}}, 30);
        keep("Network+", At(16, 8, 5), 3720, {{1, true}, {3, true}, {4, true}, {5, true}});
    }

    frmHistory& open()
    {
        // The previous window must be gone before this is called again, since the pointer to it is
        // overwritten here and TearDown deletes just the last one.
        window_ = new frmHistory(state_, *store_);
        window_->show();
        // Key presses and focus checks need an active window, so the tests wait for that before
        // they act.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        return *window_;
    }

    QString cell(int row, int column) const
    {
        return window_->lstAttempts->model()->index(row, column).data().toString();
    }

    int selectedRow() const
    {
        const QModelIndexList rows = window_->lstAttempts->selectionModel()->selectedRows();
        // Gives -1 both for no selection and for several selected rows, so comparing with a row
        // number also proves that it is the sole one.
        return rows.size() == 1 ? rows.constFirst().row() : -1;
    }

    void selectRow(int row)
    {
        const QModelIndex index = window_->lstAttempts->model()->index(row, 0);
        // A row scrolled out of view has a rectangle outside the viewport, and a click at its
        // centre would miss it.
        window_->lstAttempts->scrollTo(index);
        QTest::mouseClick(window_->lstAttempts->viewport(), Qt::LeftButton, {},
                          window_->lstAttempts->visualRect(index).center());
    }

    std::vector<AttemptSummary> storedAttempts() const
    {
        QString error;
        // Reads the database directly, so a deletion can be checked apart from what the window
        // shows. The order matches the table's rows, which lets a test look up a row's id by its
        // number.
        std::vector<AttemptSummary> attempts = store_->attempts(&error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return attempts;
    }

    // The chart's points as (start, percent).
    std::vector<std::pair<QDateTime, int>> chartPoints() const
    {
        const QList<QAbstractSeries*> series = window_->chtPercent->chart()->series();
        EXPECT_EQ(series.size(), 1);
        std::vector<std::pair<QDateTime, int>> points;
        // The chart keeps the start as milliseconds in a double. Times of this size are far below
        // 2^53, so converting back gives the exact start.
        for (const QPointF& point : qobject_cast<QLineSeries*>(series.at(0))->points()) {
            points.emplace_back(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x())),
                                static_cast<int>(point.y()));
        }
        return points;
    }

    QString chartTitle() const
    {
        // The chart title is rich text. Reading it back as plain text gives "Security+ <b>&" only
        // if the name was escaped; otherwise the <b> would vanish as a tag.
        return QTextDocumentFragment::fromHtml(window_->chtPercent->chart()->title()).toPlainText();
    }

    ExamState state_;
    // Members are destroyed in reverse order: the store before the database it uses, and the
    // database before the folder that holds its file.
    QTemporaryDir folder_;
    std::unique_ptr<HistoryDatabase> database_;
    std::unique_ptr<HistoryStore> store_;
    QPointer<frmHistory> window_;
};

TEST_F(HistoryWindowTest, ListsTheAttemptsNewestFirstAndSelectsTheFirst)
{
    keepThree();
    frmHistory& window = open();

    EXPECT_EQ(window.objectName(), "frmHistory");
    EXPECT_EQ(window.windowTitle(), "History");
    EXPECT_FALSE(window.isModal());
    const QStringList headers = {"Date",    "Exam",       "Questions", "Correct",
                                 "Percent", "Time taken", "Time limit"};
    // The three durations each take another format: 42 s stays in seconds, 725 s is 12 min 05 s,
    // and 3720 s is 1 h 02 min with the seconds left out. A limit of 0 shows as "none".
    const std::vector<QStringList> rows = {
        {"2026-12-16 08:05", "Network+", "4", "4", "100%", "1 h 02 min", "none"},
        {"2026-12-15 20:30", "Security+ <b>&", "2", "1", "50%", "12 min 05 s", "30 min"},
        {"2026-12-14 09:00", "Network+", "4", "3", "75%", "42 s", "none"},
    };
    QAbstractItemModel* model = window.lstAttempts->model();
    ASSERT_EQ(model->rowCount(), static_cast<int>(rows.size()));
    for (int column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), headers.at(column));
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            EXPECT_EQ(cell(row, column), rows.at(row).at(column)) << row << ", " << column;
        }
    }
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(window.lstAttempts->currentIndex().row(), 0);
    // With focus and a current row from the start, the table can be used from the keyboard without
    // a click.
    EXPECT_EQ(QApplication::focusWidget(), window.lstAttempts);
    EXPECT_FALSE(window.lblNoAttempts->isVisible());
}

TEST_F(HistoryWindowTest, ChartsTheSelectedAttemptsExamInTimeOrder)
{
    keepThree();
    frmHistory& window = open();

    QChart* chart = window.chtPercent->chart();
    EXPECT_FALSE(chart->legend()->isVisible());
    const QList<QAbstractAxis*> dates = chart->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> percents = chart->axes(Qt::Vertical);
    ASSERT_EQ(dates.size(), 1);
    ASSERT_EQ(percents.size(), 1);
    EXPECT_EQ(dates.at(0)->titleText(), "Date");
    EXPECT_EQ(percents.at(0)->titleText(), "Percent");
    const auto* percentAxis = qobject_cast<QValueAxis*>(percents.at(0));
    ASSERT_NE(percentAxis, nullptr);
    EXPECT_EQ(percentAxis->min(), 0);
    EXPECT_EQ(percentAxis->max(), 100);

    // Rows 0 and 2 are attempts of the same exam and must give the same two points, oldest first,
    // although the table lists the newest first. Row 1 covers an exam with a single point.
    const struct
    {
        int row;
        QString exam;
        std::vector<std::pair<QDateTime, int>> points;
    } cases[] = {
        {0, "Network+", {{At(14, 9, 0), 75}, {At(16, 8, 5), 100}}},
        {1, "Security+ <b>&", {{At(15, 20, 30), 50}}},
        {2, "Network+", {{At(14, 9, 0), 75}, {At(16, 8, 5), 100}}},
    };
    for (const auto& c : cases) {
        selectRow(c.row);
        ASSERT_EQ(selectedRow(), c.row);
        EXPECT_EQ(chartPoints(), c.points) << c.row;
        EXPECT_EQ(chartTitle(), c.exam) << c.row;
        // The axes were fetched before the loop, so this also relies on the chart keeping its axis
        // objects when another exam is selected.
        const auto* dateAxis = qobject_cast<QDateTimeAxis*>(dates.at(0));
        // Strict bounds demand room on both sides of the points. With a single attempt the axis
        // would otherwise have no length at all.
        EXPECT_LT(dateAxis->min(), c.points.front().first) << c.row;
        EXPECT_GT(dateAxis->max(), c.points.back().first) << c.row;
    }
}

TEST_F(HistoryWindowTest, ListsTheExamsQuestionsMissedMostOftenAndReviewsThem)
{
    // Question 2 is missed in all three attempts, question 1 in the first two and question 3 in
    // the last. The order of the questions changes between attempts, so that number and position
    // can't be mistaken for each other.
    keep("Network+", At(14, 9, 0), 60, {{1, false}, {2, false}, {3, true}});
    const qint64 second = keep("Network+", At(15, 9, 0), 60, {{3, true}, {2, false}, {1, false}});
    const qint64 third = keep("Network+", At(16, 9, 0), 60, {{2, false}, {3, false}, {1, true}});
    const qint64 other = keep("A+", At(17, 9, 0), 60, {{1, false}});
    frmHistory& window = open();
    QSignalSpy reviews(&window, &frmHistory::reviewRequested);

    // Each entry leads to the latest attempt in which its question was missed, and to its position
    // there. Question 1 was right in the third attempt, so it leads to the second one, where it
    // was asked last, at index 2.
    const struct
    {
        QString text;
        QString count;
        qint64 attempt;
        int question;
    } missed[] = {
        {"Which layer routes packets?", "missed 3 of 3 times", third, 0},
        {"Question 1", "missed 2 of 3 times", second, 2},
        {"Question 3", "missed 1 of 3 times", third, 1},
    };
    ASSERT_EQ(window.lstAttempts->model()->rowCount(), 4);
    // Row 0 is the A+ attempt of the 17th, so row 1 is the newest of Network+. The miss in A+ must
    // not be counted for this exam.
    selectRow(1);
    QTreeWidget* list = window.lstMissed;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        EXPECT_EQ(item->text(0), missed[row].text) << row;
        EXPECT_EQ(item->text(1), missed[row].count) << row;
    }

    // Double click, then Enter, on each question.
    for (int row = 0; row < 3; ++row) {
        const QRect place = list->visualItemRect(list->topLevelItem(row));
        DoubleClickOn(list->viewport(), place.center());
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(row));
        PressKey(list, Qt::Key_Return);
        // Each gesture must send exactly one signal, so the total is 2, 4 and then 6. The pair for
        // a row is the double click at 2 * row and Enter right after it.
        ASSERT_EQ(reviews.size(), 2 * (row + 1)) << row;
        for (const QList<QVariant>& review : {reviews.at(2 * row), reviews.at(2 * row + 1)}) {
            EXPECT_EQ(review.at(0).toLongLong(), missed[row].attempt) << row;
            EXPECT_EQ(review.at(1).toInt(), missed[row].question) << row;
        }
    }

    selectRow(0);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "missed 1 of 1 times");
    // The item carries the id of the attempt to review as user data of its first column.
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), other);
}

TEST_F(HistoryWindowTest, AnAttemptRowOrReviewOpensItsReview)
{
    keepThree();
    frmHistory& window = open();
    QSignalSpy reviews(&window, &frmHistory::reviewRequested);

    // Each case picks another row than the case before it, so a review of the row selected earlier
    // would show up as a wrong id.
    const struct
    {
        const char* what;
        std::function<void()> act;
        int row;
    } cases[] = {
        {"Enter", [&] { PressKey(window.lstAttempts, Qt::Key_Return); }, 1},
        {"double click",
         [&] {
             // Column 1 rather than 0, to show that a double click works away from the first cell
             // too.
             const QModelIndex index = window.lstAttempts->model()->index(2, 1);
             DoubleClickOn(window.lstAttempts->viewport(),
                           window.lstAttempts->visualRect(index).center());
         },
         2},
        {"Review", [&] { ClickOn(window.cmdReview); }, 0},
        {"Alt+R", [&] { PressKey(&window, Qt::Key_R, Qt::AltModifier); }, 1},
    };
    const std::vector<AttemptSummary> attempts = storedAttempts();
    for (const auto& c : cases) {
        selectRow(c.row);
        window.lstAttempts->setFocus();
        // Cleared after the row is selected, so that the count covers the action alone.
        reviews.clear();
        c.act();
        ASSERT_EQ(reviews.size(), 1) << c.what;
        EXPECT_EQ(reviews.at(0).at(0).toLongLong(), attempts.at(static_cast<size_t>(c.row)).id)
            << c.what;
        // A review of a whole attempt starts at its first question.
        EXPECT_EQ(reviews.at(0).at(1).toInt(), 0) << c.what;
    }
}

TEST_F(HistoryWindowTest, DeletingAnAttemptAsksFirst)
{
    keepThree();
    frmHistory& window = open();
    QSignalSpy changed(&window, &frmHistory::attemptsChanged);
    selectRow(1);
    window.lstAttempts->setFocus();

    {
        MessageAnswerer answers;
        // The answer is set up before the key press, because the question has been put and
        // answered by the time PressKey returns.
        answers.click(QStringLiteral("cmdNo"));
        PressKey(&window, Qt::Key_Delete);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts().at(0),
                  "Delete the attempt of Security+ <b>& of 2026-12-15 20:30?");
    }
    // After No nothing may change: neither the table, the database nor the selection, and no
    // signal is sent.
    EXPECT_EQ(window.lstAttempts->model()->rowCount(), 3);
    EXPECT_EQ(storedAttempts().size(), 3U);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(selectedRow(), 1);

    {
        MessageAnswerer answers;
        answers.click(QStringLiteral("cmdYes"));
        ClickOn(window.cmdDelete);
        EXPECT_EQ(answers.texts().size(), 1);
    }
    // The database is checked as well as the table, so a row that merely disappears from view
    // doesn't pass.
    EXPECT_EQ(storedAttempts().size(), 2U);
    ASSERT_EQ(window.lstAttempts->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "2026-12-16 08:05");
    EXPECT_EQ(cell(1, 0), "2026-12-14 09:00");
    EXPECT_EQ(changed.size(), 1);
    // The attempt that took the deleted one's place is the one chosen now.
    EXPECT_EQ(selectedRow(), 1);
}

TEST_F(HistoryWindowTest, DeletingAllOfAnExamLeavesTheOthersAndLastlyNothing)
{
    keepThree();
    frmHistory& window = open();
    QSignalSpy changed(&window, &frmHistory::attemptsChanged);

    {
        MessageAnswerer answers;
        answers.click(QStringLiteral("cmdYes"));
        // Row 0, a Network+ attempt, is selected on opening, so the command applies to that exam
        // without a click.
        PressKey(&window, Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts().at(0), "Delete all 2 attempts of Network+?");
    }
    ASSERT_EQ(window.lstAttempts->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), "Security+ <b>&");
    // One signal for the whole deletion, not one for each of the two attempts.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(chartTitle(), "Security+ <b>&");

    {
        MessageAnswerer answers;
        answers.click(QStringLiteral("cmdYes"));
        ClickOn(window.cmdDeleteExam);
        ASSERT_EQ(answers.texts().size(), 1);
        // A single attempt has its own wording instead of "all 1 attempts".
        EXPECT_EQ(answers.texts().at(0), "Delete the one attempt of Security+ <b>&?");
    }
    EXPECT_TRUE(storedAttempts().empty());
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(window.lblNoAttempts->isVisible());
    EXPECT_FALSE(window.lstAttempts->isVisible());
    EXPECT_FALSE(window.chtPercent->isVisible());
}

TEST_F(HistoryWindowTest, WithNoAttemptsItSaysSoAndOffersNoDeletion)
{
    frmHistory& window = open();

    EXPECT_TRUE(window.lblNoAttempts->isVisible());
    EXPECT_EQ(window.lblNoAttempts->text(), "No exams have been kept yet.");
    // The casts give the list one element type, which a braced list in a range-based for needs.
    for (QWidget* hidden :
         {static_cast<QWidget*>(window.lstAttempts), static_cast<QWidget*>(window.chtPercent),
          static_cast<QWidget*>(window.lstMissed)}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    for (const LabelButton* command : {window.cmdReview, window.cmdDelete, window.cmdDeleteExam}) {
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    }
    EXPECT_TRUE(window.cmdClose->isEnabled());

    // An attempt kept while the window is open appears on refresh.
    keep("Network+", At(14, 9, 0), 42, {{1, true}});
    // The store doesn't go through the window, so the new attempt is asked for explicitly. The
    // refresh must also select it and enable the commands again.
    window.refresh();
    EXPECT_FALSE(window.lblNoAttempts->isVisible());
    EXPECT_TRUE(window.lstAttempts->isVisible());
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(window.cmdDelete->isEnabled());
}

TEST_F(HistoryWindowTest, RefreshKeepsTheSelectedAttempt)
{
    keepThree();
    frmHistory& window = open();
    selectRow(2);
    const QString chosen = cell(2, 0);

    // Newer than the others, so it enters at row 0 and pushes the selected attempt from row 2 to
    // row 3. Keeping the row number instead of the attempt would select the wrong one.
    keep("A+", At(20, 10, 0), 42, {{1, true}});
    window.refresh();
    ASSERT_EQ(window.lstAttempts->model()->rowCount(), 4);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(cell(3, 0), chosen);
}

TEST_F(HistoryWindowTest, AFailedDeletionIsShownAndKeepsTheAttempts)
{
    keepThree();
    frmHistory& window = open();
    QSignalSpy changed(&window, &frmHistory::attemptsChanged);
    QSqlQuery readOnly(QSqlDatabase::database(database_->connectionName()));
    ASSERT_TRUE(readOnly.exec(QStringLiteral("PRAGMA query_only = ON")));

    {
        MessageAnswerer answers;
        // Two boxes follow each other: Yes answers the question, then OK closes the message about
        // the failure.
        answers.click(QStringLiteral("cmdYes")).click(QStringLiteral("cmdOK"));
        ClickOn(window.cmdDelete);
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_FALSE(answers.texts().at(1).isEmpty());
    }
    EXPECT_EQ(window.lstAttempts->model()->rowCount(), 3);
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(HistoryWindowTest, TabReachesEveryControlInTurn)
{
    keepThree();
    frmHistory& window = open();
    // Focus starts in the table, so it comes last here: the seventh Tab has to lead back to it.
    const QList<QWidget*> order = {window.chtPercent, window.lstMissed,     window.cmdReview,
                                   window.cmdDelete,  window.cmdDeleteExam, window.cmdClose,
                                   window.lstAttempts};
    for (QWidget* next : order) {
        PressKey(&window, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(HistoryWindowTest, TheFocusedRowStandsOutFromTheOthers)
{
    keepThree();
    frmHistory& window = open();
    window.lstAttempts->setFocus(Qt::TabFocusReason);
    selectRow(1);
    ASSERT_TRUE(window.lstAttempts->hasFocus());
    // Taken once the row is both selected and focused, so the picture shows the state in which it
    // must stand out. All three rows are then measured in the same picture.
    const QImage shown = window.lstAttempts->viewport()->grab().toImage();
    // A point of each row's background before its text begins.
    const auto background = [&](int row) {
        const QRect cell =
            window.lstAttempts->visualRect(window.lstAttempts->model()->index(row, 0));
        return shown.pixelColor(cell.left() + 1, cell.center().y());
    };
    EXPECT_GE(ContrastRatio(background(1), background(0)), 3.0);
    EXPECT_GE(ContrastRatio(background(1), background(2)), 3.0);
}

TEST_F(HistoryWindowTest, EscapeOrCloseClosesFromAnyControl)
{
    keepThree();
    const struct
    {
        const char* what;
        std::function<QWidget*(frmHistory&)> focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Escape in the table", [](frmHistory& w) { return w.lstAttempts; }, Qt::Key_Escape, {}},
        {"Escape in the chart", [](frmHistory& w) { return w.chtPercent; }, Qt::Key_Escape, {}},
        {"Escape in the missed questions",
         [](frmHistory& w) { return w.lstMissed; },
         Qt::Key_Escape,
         {}},
        {"Alt+C", [](frmHistory& w) { return w.lstAttempts; }, Qt::Key_C, Qt::AltModifier},
        {"Enter on Close", [](frmHistory& w) { return w.cmdClose; }, Qt::Key_Return, {}},
    };
    for (const auto& c : cases) {
        frmHistory& window = open();
        c.focus(window)->setFocus();
        PressKey(&window, c.key, c.modifiers);
        // A deferred deletion normally waits for the event loop, which the test doesn't return to
        // here. Sending it now lets the check below see the window gone, and frees window_ for the
        // next open(). The reference to the window must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window_.isNull()) << c.what;
    }
}

TEST_F(HistoryWindowTest, ScreenReadersHearEveryControlByName)
{
    keepThree();
    frmHistory& window = open();
    ExpectNodes(&window, {
                             {"frmHistory", QAccessible::Dialog, "History"},
                             {"cmdReview", QAccessible::Button, "Review"},
                             {"cmdDelete", QAccessible::Button, "Delete attempt"},
                             {"cmdDeleteExam", QAccessible::Button, "Delete all of this exam"},
                             {"cmdClose", QAccessible::Button, "Close"},
                             {"lstAttempts", QAccessible::Tree, "Attempts"},
                             {"lstMissed", QAccessible::Tree, "Questions missed most often"},
                         });
    // If no such node exists, value(0) gives an empty one, and the checks below fail instead of
    // reading past the end of the list.
    const AccessibleNode chart =
        NodesNamed(AccessibleTree(&window), QStringLiteral("chtPercent")).value(0);
    // The name includes the exam of the selected attempt, here the Network+ one in row 0.
    EXPECT_EQ(chart.name, "Percent over time of Network+");
    EXPECT_EQ(chart.role, QAccessible::Graphic);
    EXPECT_TRUE(UnnamedControls(&window).isEmpty());
    // The description tells the shortcuts, which the name of the button leaves out.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(window.cmdDelete)->text(QAccessible::Description),
        "Alt+D, Del");
}

} // namespace

namespace {

TEST_F(HistoryWindowTest, AttemptsOfOneDaySpreadAlongTheAxisByTheirTimes)
{
    keep("Network+", At(14, 9, 0), 60, {{1, true}, {3, false}});
    keep("Network+", At(14, 10, 30), 60, {{1, true}, {3, true}});
    frmHistory& window = open();
    // A missing axis gives a null pointer here, which the ASSERT catches before it is used.
    const auto* dates =
        qobject_cast<QDateTimeAxis*>(window.chtPercent->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->format(), "HH:mm");
    // The two points take most of the axis, not a sliver in its middle.
    EXPECT_LT(dates->min().msecsTo(dates->max()), 3 * 3600 * 1000);
    EXPECT_LT(dates->min(), At(14, 9, 0));
    EXPECT_GT(dates->max(), At(14, 10, 30));
    // keep() stores its questions without topics, so there is no trend to show.
    EXPECT_FALSE(window.topicTrends->isVisible()) << "an exam without topics";
}

} // namespace
