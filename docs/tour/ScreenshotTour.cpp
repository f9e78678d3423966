// Takes the README's screenshots from the real windows: the Active Menu, a question with an
// exhibit, the score card, a timed exam's countdown, and the review and history windows after
// three attempts, and the module editor, on a sample module. Run by scripts/screenshots.sh.
#include "core/ExamState.h"
#include "editor/frmModuleEditor.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"
#include "results/frmGraph.h"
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
    program.Exit();
    saved = ShootModuleEditor(program, module, output) && saved;
    return saved ? 0 : 1;
}
