// Takes the README's screenshots from the real windows: the Active Menu, a question with an
// exhibit, the score card and its score details, a timed exam's countdown, the review and
// history windows after three attempts, a checked practice question, the exam overview and
// the module editor, on a sample module. Run by scripts/screenshots.sh.
#include "core/ExamState.h"
#include "editor/frmModuleEditor.h"
#include "exam/frmOverview.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"
#include "results/frmGraph.h"
#include "results/frmScoreDetails.h"
#include "shell/Application.h"
#include "shell/DesktopIdentity.h"
#include "shell/frmChooser.h"
#include "shell/frmSplash.h"
#include "widgets/FileDialog.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/frmMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Chooses one file, as a user would in the open dialog.
class ChosenFile : public FileDialog
{
public:
    explicit ChosenFile(QString path) : path_(std::move(path)) {}

    FileDialogResult run(QWidget*, const FileDialogRequest&) override
    {
        return {true, path_, QFileInfo(path_).fileName()};
    }

private:
    QString path_;
};

bool Save(QWidget* window, const QString& path)
{
    QCoreApplication::processEvents();
    const bool saved = window && window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// A practice exam's first question answered wrongly and checked: its verdict under the answers.
bool PracticeShot(Application& program, ExamState& state, const QDir& output)
{
    program.OpenExam();
    frmStartTest* options = program.optionsWindow();
    if (!options) {
        return false;
    }
    options->chkPractice->setChecked(true);
    options->txtTimeLimit->setText(QStringLiteral("0"));
    Q_EMIT options->Clicker[0]->clicked();
    frmQuestions* page = program.questionPage();
    if (!page) {
        return false;
    }
    // A one-answer question, answered wrongly.
    while (page->chkAnswers.front()->isVisible()) {
        page->ClickerClick(frmQuestions::Next);
        page->ClickerClick(frmQuestions::Next);
    }
    const auto q = static_cast<size_t>(state.CurrentQuestion);
    for (size_t slot = 0; slot < static_cast<size_t>(state.CurrentAnswerCount); ++slot) {
        if (!state.CorrectMatrix[q][slot]) {
            page->optAnswers[slot]->setChecked(true);
            break;
        }
    }
    page->ClickerClick(frmQuestions::Next);
    return Save(program.mainWindow(), output.filePath("practice.png"));
}

// An exam with its second question flagged, and the overview opened over it.
bool OverviewShot(Application& program, ExamState& state, const QDir& output)
{
    program.OpenExam();
    frmStartTest* options = program.optionsWindow();
    if (!options) {
        return false;
    }
    options->chkPractice->setChecked(false);
    Q_EMIT options->Clicker[0]->clicked();
    frmQuestions* page = program.questionPage();
    if (!page) {
        return false;
    }
    for (int asked = 0; asked < 3; ++asked) {
        const auto q = static_cast<size_t>(state.CurrentQuestion);
        const bool multiple = page->chkAnswers.front()->isVisible();
        for (size_t slot = 0; slot < static_cast<size_t>(state.CurrentAnswerCount); ++slot) {
            if (state.CorrectMatrix[q][slot]) {
                (multiple ? static_cast<QAbstractButton*>(page->chkAnswers[slot])
                          : page->optAnswers[slot])
                    ->setChecked(true);
            }
        }
        page->chkFlag->setChecked(asked == 1);
        page->ClickerClick(frmQuestions::Next);
    }
    bool saved = false;
    QTimer::singleShot(300, [&saved, &output] {
        if (auto* overview = qobject_cast<frmOverview*>(QApplication::activeModalWidget())) {
            saved = Save(overview, output.filePath("overview.png"));
            overview->reject();
        }
    });
    page->ShowOverview();
    return saved;
}

// The score card's Details of the exam on it, with the pass line over the score by topic.
bool SaveScoreDetails(frmGraph* card, const QString& path)
{
    if (!card || !card->cmdDetails->isVisible()) {
        std::printf("no score details on the card for %s\n", qPrintable(path));
        return false;
    }
    bool saved = false;
    // Photographed once it shows, while its own loop runs, then closed.
    QTimer shot;
    QObject::connect(&shot, &QTimer::timeout, [&] {
        if (auto* details = qobject_cast<frmScoreDetails*>(QApplication::activeModalWidget())) {
            shot.stop();
            saved = Save(details, path);
            details->accept();
        }
    });
    shot.start(50);
    Q_EMIT card->cmdDetails->clicked();
    return saved;
}

// The module editor on the sample's second question, as the review's Edit this question opens it.
bool ShootModuleEditor(Application& program, const QString& module, const QDir& output)
{
    program.EditQuestion(module, 2);
    auto* editor = program.mainWindow()->findChild<frmModuleEditor*>();
    if (!editor) {
        return false;
    }
    editor->resize(1000, 720);
    const bool saved = Save(editor, output.filePath("module-editor.png"));
    editor->close();
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A settings store and a history of its own, so the tour neither reads nor changes the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(config.path()));
    QApplication qt(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_tour MODULE.prx OUTPUT-FOLDER\n");
        return 2;
    }
    SetDesktopIdentity();
    QApplication::setStyle("Fusion");
    InstallFonts();
    QApplication::setQuitOnLastWindowClosed(false);
    const QString module = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QDir output(QString::fromLocal8Bit(argv[2]));

    ExamState state;
    ChosenFile dialog(module);
    Application program(state, dialog);
    program.Main();
    program.mainWindow()->resize(1024, 768);
    program.splashWindow()->Timer2->start(0);
    if (!QTest::qWaitFor([&] { return program.splashWindow() == nullptr; })) {
        return 1;
    }
    bool saved = Save(program.mainWindow(), output.filePath("active-menu.png"));

    // End's question is answered Yes as soon as it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* message = qobject_cast<frmMessage*>(QApplication::activeModalWidget())) {
            Q_EMIT message->cmdYes->clicked();
        }
    });
    answer.start(20);
    // Three attempts, getting better: one question in `wrongEvery` is left wrong. The first
    // question with an exhibit of the last attempt is photographed.
    bool photographed = false;
    // The attempts a few days apart, each taking a quarter of an hour, for the history's chart.
    constexpr std::int64_t Day = 24 * 60 * 60 * 1000;
    const std::int64_t firstDay = QDateTime::currentMSecsSinceEpoch() - 7 * Day;
    std::int64_t clock = firstDay;
    program.setWallClock([&clock] { return clock += 15 * 60 * 1000 / 2; });
    // The second attempt is timed; its countdown is photographed seven minutes in.
    std::int64_t examClock = 0;
    program.setMonotonicClock([&examClock] { return examClock; });
    int attempt = 0;
    for (const int wrongEvery : {2, 3, 5}) {
        clock = firstDay + 3 * Day * attempt++;
        // The tour runs outside an event loop: the last exam's closed windows go now, as the
        // program's loop would have let them go long before the next exam.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.OpenExam();
        frmStartTest* options = program.optionsWindow();
        if (!options) {
            return 1;
        }
        options->txtTimeLimit->setText(wrongEvery == 3 ? QStringLiteral("45")
                                                       : QStringLiteral("0"));
        examClock = 0;
        Q_EMIT options->Clicker[0]->clicked(); // every question of the module
        frmQuestions* page = program.questionPage();
        if (!page) {
            return 1;
        }
        if (wrongEvery == 3) {
            examClock = 7 * 60 * 1000;
            QTest::qWait(300);
            saved = Save(program.mainWindow(), output.filePath("countdown.png")) && saved;
        }
        for (int asked = 0; state.ExamLoaded == 1; ++asked) {
            const auto q = static_cast<size_t>(state.CurrentQuestion);
            const bool multiple = page->chkAnswers.front()->isVisible();
            const bool right = asked % wrongEvery != wrongEvery - 1;
            for (size_t slot = 0; slot < static_cast<size_t>(state.CurrentAnswerCount); ++slot) {
                if (state.CorrectMatrix[q][slot] == right) {
                    if (multiple) {
                        page->chkAnswers[slot]->setChecked(true);
                    } else {
                        page->optAnswers[slot]->setChecked(true);
                        break;
                    }
                }
            }
            if (wrongEvery == 5 && !photographed && !state.QuestionTable[q].exhibit.empty()) {
                saved = Save(program.mainWindow(), output.filePath("question.png")) && saved;
                photographed = true;
            }
            page->ClickerClick(frmQuestions::Next);
        }
        if (!QTest::qWaitFor([&] { return program.scoreCard() != nullptr; })) {
            return 1;
        }
    }
    saved = Save(program.scoreCard(), output.filePath("score-card.png")) && saved;
    saved = SaveScoreDetails(program.scoreCard(), output.filePath("score-details.png")) && saved;

    program.historyFlows().ReviewLastExam();
    auto* review = program.mainWindow()->findChild<frmReview*>();
    if (!review) {
        return 1;
    }
    review->setOnlyWrong(true);
    review->resize(760, 560);
    saved = Save(review, output.filePath("review.png")) && saved;
    review->close();

    program.historyFlows().ShowHistory();
    if (!program.historyWindow()) {
        return 1;
    }
    saved = Save(program.historyWindow(), output.filePath("history.png")) && saved;
    program.historyWindow()->close();
    saved = PracticeShot(program, state, output) && saved;
    saved = OverviewShot(program, state, output) && saved;
    program.Exit();
    saved = ShootModuleEditor(program, module, output) && saved;
    return saved ? 0 : 1;
}
