/*
 * A window for editing one module: its own fields, the question list, the fields of the question
 * shown and the problems found. What the user enters goes one way round: a widget's signal calls
 * editQuestion or editFields, which pushes a command on the undo stack; the command changes the
 * model, and the model's signals fill the widgets again. Filling blocks the widgets' signals, so
 * that it does not count as typing. current_ is the index of the question shown, -1 for none.
 * Saving is refused while problems remain, and writes newly chosen pictures before the module.
 */
#include "editor/frmModuleEditor.h"

#include "core/ExamState.h"
#include "core/ModuleReader.h"
#include "editor/EditCommands.h"
#include "editor/ModuleChecks.h"
#include "editor/QuestionListModel.h"
#include "widgets/CodePageText.h"
#include "widgets/FileDialog.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/ShowMessage.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// The fields typing merges in, one edit per field.
enum Field
{
    // Passed for edits that are not typing: ticks, the encoding, a chosen picture, and answers
    // inserted, removed or moved.
    NoMerge = 0,
    ExamNameField,
    PassMarkField,
    TimeLimitField,
    TextField,
    // Shared by the texts of all answers; the number does not tell one row from another.
    AnswerField,
    ExhibitField,
    DescriptionField,
    ExplanationTextField,
    ExplanationField,
    TopicField,
    AuthorField,
    CommentField
};

// Problems of the question shown in the list below the fields; the rest are counted.
constexpr int ProblemsListed = 200;

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Utf8Of(const QString& text)
{
    return text.toStdString();
}

// A text field's value set without an edit of its own, and only when it differs, so that the
// cursor of the field being typed into stays where it is.
void Show(QLineEdit* field, const std::string& value)
{
    const QString text = Utf8(value);
    if (field->text() != text) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
}

void Show(QPlainTextEdit* field, const std::string& value)
{
    const QString text = Utf8(value);
    if (field->toPlainText() != text) {
        // Unlike textEdited of a line edit, textChanged is also sent when the program sets the
        // text, and connectFields passes it to editQuestion. Blocking it keeps showing a value
        // apart from typing one.
        const QSignalBlocker blocker(field);
        field->setPlainText(text);
    }
}

LabelButton* MakeButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new LabelButton(LabelButtonKind::DialogButton, caption, parent, name);
    // The width follows the spoken caption, so a longer caption gets a wider button, while the
    // height is the same for all.
    const int width =
        QFontMetrics(VerdanaFont(8.25, true)).horizontalAdvance(SpokenCaption(caption));
    button->setFixedSize(width + Twips(360), Twips(285));
    button->setAccessibleName(SpokenCaption(caption));
    return button;
}

// A label for a field, its access letter taking the keyboard there.
QLabel* FieldLabel(const QString& caption, QWidget* field)
{
    // Made without a parent: the layout it is added to gives it one.
    auto* label = new QLabel(caption);
    label->setFont(VerdanaFont(8.25, true));
    SetForeColour(label, NavyText);
    // The buddy link is what lets an "&" letter in the caption move the keyboard to the field. A
    // caption without one, such as "Author", still gives the field its accessible name.
    label->setBuddy(field);
    field->setAccessibleName(SpokenCaption(caption));
    return label;
}

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// Reads a module from disk in two steps, the bytes and then their meaning. A failure of either
// comes back in error with the path in front; error is empty when the document can be used, so
// callers test it first.
DocumentRead ReadModuleFile(const QString& path)
{
    FileBytes file = ReadFileBytes(ToFileSystem(path), MaxModuleBytes);
    if (!file.result.ok()) {
        return {ToFileSystem(path) + ": " + file.result.reason, {}};
    }
    DocumentRead read = ReadModuleDocument(std::move(file.bytes));
    if (!read.error.empty()) {
        read.error = ToFileSystem(path) + ": " + read.error;
    }
    return read;
}

// The order of the calls matters. buildWindow makes the widgets and gives the list its model,
// without which there is no selection model for connectFields to listen to. The connections must
// stand before showQuestion, because it is the currentChanged handler that sets current_ and fills
// the fields. An empty module passes -1, which leaves the question's fields blank and disabled.
frmModuleEditor::frmModuleEditor(ExamState& state, FileDialog& dialog, const QString& path,
                                 ModuleDocument document, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), dialog_(dialog), path_(path),
      model_(new QuestionListModel(std::move(document), this)), undo_(new QUndoStack(this))
{
    setObjectName(QStringLiteral("frmModuleEditor"));
    // Closing the window destroys it, so whoever opened it must not use or delete it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Module Editor - ") + FileName(path));
    buildWindow();
    connectFields();
    fillFields();
    showProblems();
    showQuestion(model_->questionCount() > 0 ? 0 : -1);
    lstQuestions->setFocus();
}

// Deleting a child by hand also takes it off its parent's list, so QObject does not delete the
// stack a second time.
frmModuleEditor::~frmModuleEditor()
{
    // Its commands and its signals reach into this window's members, which go before children.
    delete undo_;
}

// Makes and lays out the widgets without giving them values or connecting them to the model's
// data; fillFields, fillQuestion and connectFields do that afterwards. Widgets made here without a
// parent get one from the layout or splitter they are put in.
void frmModuleEditor::buildWindow()
{
    SetBackColour(this, WindowWhite);
    setFont(VerdanaFont(8.25));
    SetForeColour(this, NavyText);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("tbEditor"));
    SetBackColour(strip, ThemeBlue);
    const auto entry = [strip](const QString& caption, const QString& name) {
        auto* button = new LabelButton(LabelButtonKind::ToolbarEntry, caption, strip, name);
        button->setAutoSize(true);
        button->setAccessibleName(SpokenCaption(caption));
        return button;
    };
    cmdSave = entry(QStringLiteral("&Save"), QStringLiteral("cmdSave"));
    cmdTry = entry(QStringLiteral("T&ry this module"), QStringLiteral("cmdTry"));
    cmdClose = entry(QStringLiteral("Close"), QStringLiteral("cmdClose"));
    cmdSave->addAccessKey(QKeySequence::Save);
    cmdClose->addAccessKey(QKeySequence(Qt::Key_Escape));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(Twips(315), Twips(60), Twips(315), Twips(60));
    stripLayout->setSpacing(Twips(600));
    for (LabelButton* button : {cmdSave, cmdTry, cmdClose}) {
        stripLayout->addWidget(button);
    }
    stripLayout->addStretch();

    // The module's own fields.
    txtExamName = new QLineEdit;
    txtExamName->setObjectName(QStringLiteral("txtExamName"));
    spnPassMark = new QSpinBox;
    spnPassMark->setObjectName(QStringLiteral("spnPassMark"));
    spnPassMark->setRange(0, 100);
    // The special text replaces the lowest value of the range. So 0, which ModuleFields uses for
    // no pass mark, reads "none", while 1 reads "1 %". The time limit below works the same way.
    spnPassMark->setSpecialValueText(QStringLiteral("none"));
    spnPassMark->setSuffix(QStringLiteral(" %"));
    spnTimeLimit = new QSpinBox;
    spnTimeLimit->setObjectName(QStringLiteral("spnTimeLimit"));
    spnTimeLimit->setRange(0, MaxSuggestedTimeLimit);
    spnTimeLimit->setSpecialValueText(QStringLiteral("none"));
    spnTimeLimit->setSuffix(QStringLiteral(" minutes"));
    chkUtf8 = new QCheckBox(QStringLiteral("UTF-&8 module (any language)"));
    chkUtf8->setObjectName(QStringLiteral("chkUtf8"));
    chkUtf8->setAccessibleName(QStringLiteral("UTF-8 module"));
    auto* moduleRow = new QHBoxLayout;
    moduleRow->addWidget(FieldLabel(QStringLiteral("Exam na&me"), txtExamName));
    moduleRow->addWidget(txtExamName, 1);
    moduleRow->addWidget(FieldLabel(QStringLiteral("&Pass mark"), spnPassMark));
    moduleRow->addWidget(spnPassMark);
    moduleRow->addWidget(FieldLabel(QStringLiteral("Time &limit"), spnTimeLimit));
    moduleRow->addWidget(spnTimeLimit);
    moduleRow->addWidget(chkUtf8);

    // The question list and its commands.
    lstQuestions = new QListView;
    lstQuestions->setObjectName(QStringLiteral("lstQuestions"));
    lstQuestions->setModel(model_);
    // Lets the view take one row's size for all, instead of measuring each in a long module. This
    // holds because the model gives rows of a single line.
    lstQuestions->setUniformItemSizes(true);
    lstQuestions->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdAddQuestion =
        MakeButton(QStringLiteral("&Add question"), QStringLiteral("cmdAddQuestion"), this);
    cmdDuplicate = MakeButton(QStringLiteral("&Duplicate"), QStringLiteral("cmdDuplicate"), this);
    cmdDelete = MakeButton(QStringLiteral("D&elete"), QStringLiteral("cmdDelete"), this);
    cmdUp = MakeButton(QStringLiteral("Move &up"), QStringLiteral("cmdUp"), this);
    cmdDown = MakeButton(QStringLiteral("Move dow&n"), QStringLiteral("cmdDown"), this);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FieldLabel(QStringLiteral("&Questions"), lstQuestions));
    leftLayout->addWidget(lstQuestions, 1);
    auto* listButtons = new QGridLayout;
    listButtons->addWidget(cmdAddQuestion, 0, 0);
    listButtons->addWidget(cmdDuplicate, 0, 1);
    listButtons->addWidget(cmdDelete, 0, 2);
    listButtons->addWidget(cmdUp, 1, 0);
    listButtons->addWidget(cmdDown, 1, 1);
    leftLayout->addLayout(listButtons);
    txtFind = new QLineEdit;
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("text to find"));
    cmdFind = MakeButton(QStringLiteral("&Find next"), QStringLiteral("cmdFind"), this);
    cmdFind->addAccessKey(QKeySequence(Qt::Key_F3));
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(FieldLabel(QStringLiteral("Find"), txtFind));
    findRow->addWidget(txtFind, 1);
    findRow->addWidget(cmdFind);
    leftLayout->addLayout(findRow);

    // The question's fields.
    txtQuestion = new QPlainTextEdit;
    txtQuestion->setObjectName(QStringLiteral("txtQuestion"));
    // Tab goes on to the next field instead of typing a tab character, so the window can be walked
    // through from the keyboard.
    txtQuestion->setTabChangesFocus(true);
    chkSeveral = new QCheckBox(QStringLiteral("Se&veral answers are correct (check boxes)"));
    chkSeveral->setObjectName(QStringLiteral("chkSeveral"));
    chkSeveral->setAccessibleName(QStringLiteral("Several answers"));
    // Column 0 holds the tick for a correct answer and column 1 its text. The itemChanged handler,
    // the insert button and fillAnswers all rely on these numbers.
    tblAnswers = new QTableWidget(0, 2);
    tblAnswers->setObjectName(QStringLiteral("tblAnswers"));
    tblAnswers->setHorizontalHeaderLabels({QStringLiteral("Correct"), QStringLiteral("Answer")});
    tblAnswers->horizontalHeader()->setStretchLastSection(true);
    tblAnswers->verticalHeader()->setVisible(false);
    // Tab leaves the table rather than stepping through its cells, in line with the text fields.
    tblAnswers->setTabKeyNavigation(false);
    // Typing edits the answer under the keyboard; arrows only move between answers.
    tblAnswers->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::DoubleClicked);
    tblAnswers->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 8);
    tblAnswers->setMinimumHeight(Twips(2400));
    cmdAddAnswer =
        MakeButton(QStringLiteral("&Insert answer"), QStringLiteral("cmdAddAnswer"), this);
    cmdRemoveAnswer =
        MakeButton(QStringLiteral("Rem&ove answer"), QStringLiteral("cmdRemoveAnswer"), this);
    cmdAnswerUp = MakeButton(QStringLiteral("Answer up"), QStringLiteral("cmdAnswerUp"), this);
    cmdAnswerDown =
        MakeButton(QStringLiteral("Answer down"), QStringLiteral("cmdAnswerDown"), this);
    cmdAnswerUp->addAccessKey(QKeySequence(Qt::CTRL | Qt::Key_Up));
    cmdAnswerDown->addAccessKey(QKeySequence(Qt::CTRL | Qt::Key_Down));
    auto* answerButtons = new QHBoxLayout;
    for (LabelButton* button : {cmdAddAnswer, cmdRemoveAnswer, cmdAnswerUp, cmdAnswerDown}) {
        answerButtons->addWidget(button);
    }
    answerButtons->addStretch();
    txtExhibit = new QLineEdit;
    txtExhibit->setObjectName(QStringLiteral("txtExhibit"));
    cmdChoosePicture =
        MakeButton(QStringLiteral("C&hoose picture..."), QStringLiteral("cmdChoosePicture"), this);
    picExhibit = new QLabel;
    picExhibit->setObjectName(QStringLiteral("picExhibit"));
    // The size is fixed because showPicture scales the picture to it; a label that grew with its
    // contents would change the layout with each question.
    picExhibit->setFixedSize(Twips(1800), Twips(900));
    picExhibit->setAlignment(Qt::AlignCenter);
    picExhibit->setAccessibleName(QStringLiteral("Exhibit preview"));
    txtDescription = new QLineEdit;
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtExplanationText = new QPlainTextEdit;
    txtExplanationText->setObjectName(QStringLiteral("txtExplanationText"));
    txtExplanationText->setTabChangesFocus(true);
    txtExplanationText->setMaximumHeight(Twips(1200));
    txtExplanation = new QLineEdit;
    txtExplanation->setObjectName(QStringLiteral("txtExplanation"));
    cboTopic = new QComboBox;
    cboTopic->setObjectName(QStringLiteral("cboTopic"));
    cboTopic->setEditable(true);
    // A topic can be typed that no question has yet. Without NoInsert, pressing Enter would add it
    // to the drop-down list, which fillQuestion fills from the topics in the model.
    cboTopic->setInsertPolicy(QComboBox::NoInsert);
    txtAuthor = new QLineEdit;
    txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    txtComment = new QLineEdit;
    txtComment->setObjectName(QStringLiteral("txtComment"));

    auto* right = new QWidget;
    auto* form = new QFormLayout(right);
    form->addRow(FieldLabel(QStringLiteral("Question &text"), txtQuestion), txtQuestion);
    form->addRow(QString(), chkSeveral);
    form->addRow(FieldLabel(QStringLiteral("Ans&wers"), tblAnswers), tblAnswers);
    form->addRow(QString(), answerButtons);
    auto* exhibitRow = new QHBoxLayout;
    exhibitRow->addWidget(txtExhibit, 1);
    exhibitRow->addWidget(cmdChoosePicture);
    exhibitRow->addWidget(picExhibit);
    // The row holds a layout of three widgets, so the label is tied to the text field by hand.
    form->addRow(FieldLabel(QStringLiteral("Exhibit &file"), txtExhibit), exhibitRow);
    form->addRow(FieldLabel(QStringLiteral("Exhi&bit description"), txtDescription),
                 txtDescription);
    form->addRow(FieldLabel(QStringLiteral("E&xplanation text"), txtExplanationText),
                 txtExplanationText);
    form->addRow(FieldLabel(QStringLiteral("Explanation pa&ge"), txtExplanation), txtExplanation);
    form->addRow(FieldLabel(QStringLiteral("Topi&c"), cboTopic), cboTopic);
    form->addRow(FieldLabel(QStringLiteral("Author"), txtAuthor), txtAuthor);
    form->addRow(FieldLabel(QStringLiteral("Comment"), txtComment), txtComment);

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);

    lstProblems = new QListWidget;
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setMaximumHeight(Twips(1100));

    auto* page = new QVBoxLayout;
    page->setContentsMargins(Twips(240), Twips(120), Twips(240), Twips(120));
    page->addLayout(moduleRow);
    page->addWidget(splitter, 1);
    page->addWidget(FieldLabel(QStringLiteral("Problems"), lstProblems));
    page->addWidget(lstProblems);
    auto* window = new QVBoxLayout(this);
    // No margins here, so that the strip reaches the window's edges; the page below it brings its
    // own.
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(strip);
    window->addLayout(page, 1);

    auto* hover = new HoverGroup(this);
    // Finds the buttons at any depth, those of the strip included. It has to run after all of them
    // are made, since a button made later would not join the hover group.
    for (LabelButton* button : findChildren<LabelButton*>()) {
        hover->addButton(button);
    }
    hover->addResetSurface(this);
    hover->addResetSurface(strip);

    // The stack enables and disables these two actions itself, as there is something to undo or
    // redo.
    QAction* undo = undo_->createUndoAction(this);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_->createRedoAction(this);
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // An action's shortcut works only once the action belongs to a widget, and no menu or toolbar
    // holds these two.
    addActions({undo, redo});
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, txtFind,
            [this] { txtFind->setFocus(); });

    resize(Twips(13500), Twips(9600));
}

// Joins both directions: first what the model, the list and the undo stack report to the window,
// then what the user enters. The circle of edit, model and refill ends because Show and the
// blockers keep filled values quiet, and because editQuestion and editFields push nothing when the
// value is the same.
void frmModuleEditor::connectFields()
{
    // Selecting a row, by the user or through showQuestion, arrives here. The selection model
    // belongs to the list's present model; another setModel call would make a new one and leave
    // this connection behind.
    connect(lstQuestions->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                current_ = index.isValid() ? index.row() : -1;
                fillQuestion();
            });
    connect(model_, &QuestionListModel::questionChanged, this, [this](int index) {
        // A change to a question that is not shown needs no refill; its row in the list is redrawn
        // by the model's dataChanged.
        if (index == current_) {
            fillQuestion();
        }
    });
    connect(model_, &QuestionListModel::fieldsChanged, this, &frmModuleEditor::fillFields);
    connect(model_, &QuestionListModel::problemsChanged, this, &frmModuleEditor::showProblems);
    // A question put back or moved by an undo is the one shown.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first) { showQuestion(first); });
    connect(model_, &QuestionListModel::questionMoved, this, &frmModuleEditor::showQuestion);
    // When rows go away the view's current index shifts with them without a currentChanged, so
    // current_ is read again. With row 2 of 5 deleted, the view first moves to row 3, which then
    // becomes row 2; current_ would otherwise stay at 3.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        const QModelIndex shown = lstQuestions->currentIndex();
        current_ = shown.isValid() ? shown.row() : -1;
        fillQuestion();
    });
    // The star in the title follows the stack's clean state: save sets it, and undoing back to the
    // saved point brings it back as well.
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        setWindowTitle(QStringLiteral("Module Editor - ") + FileName(path_) +
                       (clean ? QString() : QStringLiteral(" *")));
    });

    // textEdited is sent for the user's typing only, not for setText. The inner lambda may hold
    // references, because editFields calls it before returning.
    connect(txtExamName, &QLineEdit::textEdited, this, [this](const QString& text) {
        editFields(ExamNameField, [&](ModuleFields& f) { f.examName = Utf8Of(text); });
    });
    // valueChanged is also sent when the program sets the number, which is why fillFields blocks
    // the box.
    connect(spnPassMark, &QSpinBox::valueChanged, this, [this](int value) {
        editFields(PassMarkField, [&](ModuleFields& f) { f.passMark = value; });
    });
    connect(spnTimeLimit, &QSpinBox::valueChanged, this, [this](int value) {
        editFields(TimeLimitField, [&](ModuleFields& f) { f.timeLimit = value; });
    });
    connect(chkUtf8, &QCheckBox::toggled, this,
            [this](bool on) { editFields(NoMerge, [&](ModuleFields& f) { f.utf8 = on; }); });

    // Connects a line edit to one string of the question, named by a pointer to member. The inner
    // lambda must copy id, what and member: it runs on later keystrokes, long after this helper
    // has returned. Only the lambda handed to editQuestion, which is used at once, may take
    // references.
    const auto lineField = [this](QLineEdit* field, int id, const QString& what,
                                  std::string EditedQuestion::*member) {
        connect(field, &QLineEdit::textEdited, this, [this, id, what, member](const QString& text) {
            editQuestion(id, what, [&](EditedQuestion& q) { q.*member = Utf8Of(text); });
        });
    };
    lineField(txtExhibit, ExhibitField, QStringLiteral("exhibit"), &EditedQuestion::exhibit);
    lineField(txtDescription, DescriptionField, QStringLiteral("exhibit description"),
              &EditedQuestion::exhibitDescription);
    lineField(txtExplanation, ExplanationField, QStringLiteral("explanation page"),
              &EditedQuestion::explanation);
    lineField(txtAuthor, AuthorField, QStringLiteral("author"), &EditedQuestion::author);
    lineField(txtComment, CommentField, QStringLiteral("comment"), &EditedQuestion::comment);
    connect(txtExhibit, &QLineEdit::textEdited, this, &frmModuleEditor::showPicture);
    // Sent both for typing a topic and for picking one from the list, and also for changes made by
    // the program, so fillQuestion blocks it.
    connect(cboTopic, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        editQuestion(TopicField, QStringLiteral("topic"),
                     [&](EditedQuestion& q) { q.topic = Utf8Of(text); });
    });
    const auto textField = [this](QPlainTextEdit* field, int id, const QString& what,
                                  std::string EditedQuestion::*member) {
        // textChanged carries no text, so the handler keeps the field and reads it when called.
        // toPlainText gives "\n" for line breaks, the form the document uses.
        connect(field, &QPlainTextEdit::textChanged, this, [this, field, id, what, member] {
            editQuestion(id, what,
                         [&](EditedQuestion& q) { q.*member = Utf8Of(field->toPlainText()); });
        });
    };
    textField(txtQuestion, TextField, QStringLiteral("question text"), &EditedQuestion::text);
    textField(txtExplanationText, ExplanationTextField, QStringLiteral("explanation text"),
              &EditedQuestion::explanationText);
    connect(chkSeveral, &QCheckBox::toggled, this, [this](bool on) {
        editQuestion(NoMerge, QStringLiteral("several answers"),
                     [&](EditedQuestion& q) { SetSeveralAnswers(q, on); });
    });
    // One signal serves both columns: text in column 1 is typing and goes under AnswerField, a
    // tick in column 0 is an edit of its own.
    connect(tblAnswers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const int row = item->row();
        editQuestion(item->column() == 1 ? AnswerField : NoMerge, QStringLiteral("answer"),
                     [&](EditedQuestion& q) {
                         // A row with no answer behind it leaves the question as it is, and
                         // editQuestion then pushes nothing.
                         if (row >= static_cast<int>(q.answers.size())) {
                             return;
                         }
                         EditedAnswer& answer = q.answers[static_cast<std::size_t>(row)];
                         if (item->column() == 0) {
                             answer.correct = item->checkState() == Qt::Checked;
                         } else {
                             answer.text = Utf8Of(item->text());
                         }
                     });
    });

    connect(cmdSave, &LabelButton::clicked, this, &frmModuleEditor::save);
    connect(cmdTry, &LabelButton::clicked, this, &frmModuleEditor::tryModule);
    connect(cmdClose, &LabelButton::clicked, this, &QWidget::close);
    connect(cmdAddQuestion, &LabelButton::clicked, this, &frmModuleEditor::addQuestion);
    connect(cmdDuplicate, &LabelButton::clicked, this, &frmModuleEditor::duplicateQuestion);
    connect(cmdDelete, &LabelButton::clicked, this, &frmModuleEditor::deleteQuestion);
    connect(cmdUp, &LabelButton::clicked, this, [this] { moveQuestion(-1); });
    connect(cmdDown, &LabelButton::clicked, this, [this] { moveQuestion(1); });
    connect(cmdAnswerUp, &LabelButton::clicked, this, [this] { moveAnswer(-1); });
    connect(cmdAnswerDown, &LabelButton::clicked, this, [this] { moveAnswer(1); });
    connect(cmdAddAnswer, &LabelButton::clicked, this, [this] {
        // The new answer goes below the current one: with row 1 current it becomes row 2 and the
        // old row 2 moves down. With no current row, currentRow is -1 and the answer goes first.
        const int at = tblAnswers->currentRow() + 1;
        editQuestion(NoMerge, QStringLiteral("insert answer"), [at](EditedQuestion& q) {
            // AnswerSlots is the most answers a question can take here. When it is reached the
            // question stays unchanged, so no edit is made.
            if (q.answers.size() < static_cast<std::size_t>(AnswerSlots)) {
                q.answers.insert(q.answers.begin() + at, EditedAnswer{});
            }
        });
        // The table has been filled again by the edit, so the new row is there to be selected;
        // column 1 is where its text is typed.
        tblAnswers->setCurrentCell(at, 1);
        tblAnswers->setFocus();
    });
    connect(cmdRemoveAnswer, &LabelButton::clicked, this, [this] {
        const int at = tblAnswers->currentRow();
        editQuestion(NoMerge, QStringLiteral("remove answer"), [at](EditedQuestion& q) {
            // currentRow is -1 when no answer is selected, and erasing at such a place would be
            // undefined.
            if (at >= 0 && at < static_cast<int>(q.answers.size())) {
                q.answers.erase(q.answers.begin() + at);
            }
        });
    });
    connect(cmdChoosePicture, &LabelButton::clicked, this, &frmModuleEditor::choosePicture);
    connect(cmdFind, &LabelButton::clicked, this, &frmModuleEditor::findNext);
    connect(txtFind, &QLineEdit::returnPressed, this, &frmModuleEditor::findNext);
    connect(lstProblems, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The number counts from 1, as showProblems stored it. The "and ... more" line carries
        // none, which reads as 0, and activating it does nothing.
        const int question = item->data(Qt::UserRole).toInt();
        if (question > 0 && question <= model_->questionCount()) {
            showQuestion(question - 1);
            txtQuestion->setFocus();
        }
    });
}

// For a valid index it only moves the list's current row; the currentChanged handler does the
// rest, and is not called when that row is current already. Any index outside the list, such as
// the -1 after deleting the only question, clears the selection.
void frmModuleEditor::showQuestion(int index)
{
    if (index < 0 || index >= model_->questionCount()) {
        lstQuestions->setCurrentIndex({});
        // Set and filled here directly, because clearing a selection that is already empty sends
        // no currentChanged. The constructor needs this for a module without questions.
        current_ = -1;
        fillQuestion();
        return;
    }
    lstQuestions->setCurrentIndex(model_->index(index));
    lstQuestions->scrollTo(model_->index(index));
}

// Shows the module's own fields as the model has them, at the start and after each change, undone
// ones included.
void frmModuleEditor::fillFields()
{
    const ModuleFields& fields = model_->fields();
    Show(txtExamName, fields.examName);
    for (auto [box, value] :
         {std::pair{spnPassMark, fields.passMark}, std::pair{spnTimeLimit, fields.timeLimit}}) {
        // A box that already shows the value is left alone, so the one being typed into is not
        // disturbed by its own edit.
        if (box->value() != value) {
            const QSignalBlocker blocker(box);
            box->setValue(value);
        }
    }
    const QSignalBlocker blocker(chkUtf8);
    chkUtf8->setChecked(fields.utf8);
}

// Shows the question at current_, or blank disabled fields when there is none. It runs after each
// edit of that question too, so a widget being typed into must not be reset when it already holds
// the value.
void frmModuleEditor::fillQuestion()
{
    const bool shown = current_ >= 0;
    // These all act on the question shown. Adding a question is not among them, since it works
    // without one. Up and down stay enabled at the ends of the list, where moveQuestion does
    // nothing.
    for (QWidget* field : std::initializer_list<QWidget*>{
             txtQuestion, chkSeveral, tblAnswers, txtExhibit, txtDescription, txtExplanationText,
             txtExplanation, cboTopic, txtAuthor, txtComment, cmdAddAnswer, cmdRemoveAnswer,
             cmdAnswerUp, cmdAnswerDown, cmdChoosePicture, cmdDuplicate, cmdDelete, cmdUp,
             cmdDown}) {
        field->setEnabled(shown);
    }
    // A named object, because q refers to it for the rest of the method. Its default mode "0"
    // leaves the check box for several answers clear.
    const EditedQuestion empty;
    const EditedQuestion& q = shown ? model_->question(current_) : empty;
    Show(txtQuestion, q.text);
    {
        const QSignalBlocker blocker(chkSeveral);
        chkSeveral->setChecked(TakesSeveralAnswers(q));
    }
    fillAnswers(q);
    Show(txtExhibit, q.exhibit);
    Show(txtDescription, q.exhibitDescription);
    Show(txtExplanationText, q.explanationText);
    Show(txtExplanation, q.explanation);
    Show(txtAuthor, q.author);
    Show(txtComment, q.comment);
    // The list of topics is made again only when another topic has to be shown or the list is
    // empty. While a topic is being typed the text already equals the model's, so the box and its
    // cursor are left alone.
    if (cboTopic->currentText() != Utf8(q.topic) || cboTopic->count() == 0) {
        const QSignalBlocker blocker(cboTopic);
        cboTopic->clear();
        cboTopic->addItems(model_->topics());
        // Set after the items, since clear also empties the text. The box is editable, so this
        // works for a topic missing from the list as well.
        cboTopic->setCurrentText(Utf8(q.topic));
    }
    // Overrides the general enabling above once the question has AnswerSlots answers.
    cmdAddAnswer->setEnabled(shown && q.answers.size() < static_cast<std::size_t>(AnswerSlots));
    // Reads the name from txtExhibit, so it has to come after that field is filled.
    showPicture();
    markFields();
}

// Brings the table in line with the answers, using existing cells again and keeping the current
// cell where it can. Blocking the table silences itemChanged, which would otherwise take each cell
// filled here for an edit; the view still repaints, because the signals of its inner model are not
// blocked.
void frmModuleEditor::fillAnswers(const EditedQuestion& question)
{
    const QSignalBlocker blocker(tblAnswers);
    const auto rows = static_cast<int>(question.answers.size());
    // Another question's answers start at the first one.
    const int row = current_ == answersOf_ ? tblAnswers->currentRow() : 0;
    answersOf_ = current_;
    // The answer's text is where typing goes, unless the keyboard is on the correct marks.
    const int column = tblAnswers->currentColumn() == 0 ? 0 : 1;
    // Surplus rows go with their cells, and new rows start without any, so item() gives null for
    // them below.
    tblAnswers->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        const EditedAnswer& answer = question.answers[static_cast<std::size_t>(i)];
        auto* correct = tblAnswers->item(i, 0);
        if (!correct) {
            correct = new QTableWidgetItem;
            // ItemIsEditable is left out, so typing or double-clicking here opens no text editor;
            // the cell can only be ticked.
            correct->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tblAnswers->setItem(i, 0, correct);
        }
        correct->setCheckState(answer.correct ? Qt::Checked : Qt::Unchecked);
        // Gives the tick a word for a screen reader, as the cell has no text.
        correct->setData(Qt::AccessibleTextRole,
                         answer.correct ? QStringLiteral("correct") : QStringLiteral("wrong"));
        auto* text = tblAnswers->item(i, 1);
        if (!text) {
            text = new QTableWidgetItem;
            tblAnswers->setItem(i, 1, text);
        }
        if (text->text() != Utf8(answer.text)) {
            text->setText(Utf8(answer.text));
        }
    }
    // After the last of four answers is removed, row is 3 and rows is 3, so the current cell goes
    // to the first answer. Removing an earlier one keeps the row number, which is now the next
    // answer.
    if (row >= 0 && row < rows) {
        tblAnswers->setCurrentCell(row, column);
    } else if (rows > 0) {
        tblAnswers->setCurrentCell(0, column);
    }
}

// Puts each problem of the question shown on the widget it concerns: a red border, a tooltip and a
// description for screen readers. Problems of the module as a whole are not marked here.
void frmModuleEditor::markFields()
{
    const std::vector<Problem> none;
    // problemsOf throws on an index outside the list, so both ends are checked and a missing
    // question counts as one without problems.
    const bool shown = current_ >= 0 && current_ < model_->questionCount();
    const std::vector<Problem>& found = shown ? model_->problemsOf(current_) : none;
    // Pairs each widget with the field name the checks use. A further checked field needs a line
    // here to be marked.
    const struct
    {
        QWidget* widget;
        CheckedField field;
    } fields[] = {
        {txtQuestion, CheckedField::Text},
        {tblAnswers, CheckedField::Answers},
        {txtExhibit, CheckedField::Exhibit},
        {txtDescription, CheckedField::ExhibitDescription},
        {txtExplanationText, CheckedField::ExplanationText},
        {txtExplanation, CheckedField::Explanation},
        {cboTopic, CheckedField::Topic},
        {txtAuthor, CheckedField::Author},
        {txtComment, CheckedField::Comment},
    };
    for (const auto& field : fields) {
        QStringList messages;
        for (const Problem& problem : found) {
            if (problem.field == field.field) {
                messages << Utf8(problem.message);
            }
        }
        // Set without a condition, so that a mended field loses its old messages: joining an empty
        // list gives an empty text.
        field.widget->setAccessibleDescription(messages.join(QStringLiteral("; ")));
        field.widget->setToolTip(messages.join(QStringLiteral("\n")));
        const bool marked = !messages.isEmpty();
        // A new style sheet makes Qt work out the widget's look again, so it is set only when the
        // mark changes. The property remembers the last state; before it is first set it reads as
        // false.
        if (field.widget->property("marked").toBool() != marked) {
            field.widget->setProperty("marked", marked);
            field.widget->setStyleSheet(marked ? QStringLiteral("border: 2px solid #B00000;")
                                               : QString());
        }
    }
}

// Makes the problem list again from the model. At most ProblemsListed lines are shown: with 230
// problems there are 200 lines and then "and 30 more".
void frmModuleEditor::showProblems()
{
    lstProblems->clear();
    std::vector<Problem> all = model_->problems();
    const int shown = std::min(static_cast<int>(all.size()), ProblemsListed);
    for (int i = 0; i < shown; ++i) {
        const Problem& problem = all[static_cast<std::size_t>(i)];
        // Passing the list to the constructor adds the item to it, and the list then owns it.
        auto* item = new QListWidgetItem(Utf8(DescribeProblem(problem)), lstProblems);
        item->setData(Qt::UserRole, problem.question);
    }
    if (static_cast<int>(all.size()) > shown) {
        new QListWidgetItem(QStringLiteral("and %1 more").arg(all.size() - shown), lstProblems);
    }
    // Counts all problems, not only those listed.
    lstProblems->setAccessibleDescription(all.empty()
                                              ? QStringLiteral("no problems")
                                              : QStringLiteral("%1 problems").arg(all.size()));
    // A change of encoding can alter the problems of the question shown without a questionChanged,
    // so the marks are renewed from here as well.
    markFields();
}

void frmModuleEditor::showPicture()
{
    const QString name = txtExhibit->text();
    // A picture chosen from another folder is not beside the module until the next save, so the
    // preview takes it from where it was chosen. This comes first, before a file of that name in
    // the module's folder.
    QString file = picturesToCopy_.value(name);
    if (file.isEmpty() && !name.isEmpty()) {
        file = QFileInfo(path_).dir().filePath(name);
    }
    const QPixmap picture(file);
    // No name, a missing file and one that Qt cannot read all give a null picture; only the first
    // leaves the preview without words.
    if (picture.isNull()) {
        picExhibit->setPixmap({});
        picExhibit->setText(name.isEmpty() ? QString() : QStringLiteral("no picture"));
        return;
    }
    // Fits the whole picture in without distorting it: one of 400 by 400 in a box of 120 by 60
    // becomes 60 by 60.
    picExhibit->setPixmap(
        picture.scaled(picExhibit->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The one way the widgets change a question. change gets a copy, never the model's own question,
// and the command carries the complete new value. field is the number that typing merges by, or
// NoMerge, and text names the edit.
void frmModuleEditor::editQuestion(int field, const QString& text,
                                   const std::function<void(EditedQuestion&)>& change)
{
    if (current_ < 0) {
        return;
    }
    EditedQuestion question = model_->question(current_);
    change(question);
    // An edit without effect is dropped. Otherwise it would add an empty step to undo and mark the
    // module as changed.
    if (question == model_->question(current_)) {
        return;
    }
    // push runs the command at once, so the model is changed and the fields filled again by the
    // time this returns. Code after a call to editQuestion can count on that.
    undo_->push(new SetQuestionCommand(*model_, current_, std::move(question), field, text));
}

// The same for the module's own fields: copy, change, compare, push. It needs no current question.
void frmModuleEditor::editFields(int field, const std::function<void(ModuleFields&)>& change)
{
    ModuleFields fields = model_->fields();
    change(fields);
    if (fields == model_->fields()) {
        return;
    }
    undo_->push(new SetFieldsCommand(*model_, std::move(fields), field));
}

void frmModuleEditor::addQuestion()
{
    // Below the question shown: with index 2 current the new one gets 3. With none, current_ is -1
    // and it goes first.
    const int at = current_ + 1;
    DocumentQuestion question;
    // Starts with two empty answers, the first marked correct. The question has no source, so its
    // bytes are made from its fields on saving.
    question.question.answers = {EditedAnswer{{}, true}, EditedAnswer{}};
    undo_->push(new InsertQuestionCommand(*model_, at, std::move(question),
                                          QStringLiteral("add question")));
    showQuestion(at);
    txtQuestion->setFocus();
}

void frmModuleEditor::duplicateQuestion()
{
    if (current_ < 0) {
        return;
    }
    const int at = current_ + 1;
    // The whole entry is copied, its source included, so an unchanged duplicate still has the
    // bytes it was read from.
    undo_->push(new InsertQuestionCommand(*model_, at, model_->entry(current_),
                                          QStringLiteral("duplicate question")));
    showQuestion(at);
}

void frmModuleEditor::deleteQuestion()
{
    if (current_ < 0) {
        return;
    }
    // Kept in a variable because removing the row changes current_ through the signals.
    const int at = current_;
    undo_->push(new RemoveQuestionCommand(*model_, at));
    // The question that moved up is shown, or the new last one: deleting index 4 of 5 gives min(4,
    // 3) = 3. Deleting the only question gives -1, which blanks the fields.
    showQuestion(std::min(at, model_->questionCount() - 1));
}

void frmModuleEditor::moveQuestion(int by)
{
    const int to = current_ + by;
    // Moving the first up gives -1 and moving the last down gives the count, and both are ignored.
    // current_ is tested separately, since with no question -1 + 1 would give 0, a valid place.
    if (current_ < 0 || to < 0 || to >= model_->questionCount()) {
        return;
    }
    undo_->push(new MoveQuestionCommand(*model_, current_, to));
    showQuestion(to);
}

void frmModuleEditor::moveAnswer(int by)
{
    const int from = tblAnswers->currentRow();
    const int to = from + by;
    // The order of the tests matters: question() throws on -1, so current_ is checked before the
    // answers are counted. from is tested too, because without a current row moving down would
    // give 0.
    if (current_ < 0 || from < 0 || to < 0 ||
        to >= static_cast<int>(model_->question(current_).answers.size())) {
        return;
    }
    editQuestion(NoMerge, QStringLiteral("move answer"), [from, to](EditedQuestion& q) {
        std::swap(q.answers[static_cast<std::size_t>(from)],
                  q.answers[static_cast<std::size_t>(to)]);
    });
    // The selection follows the answer, so pressing the key again carries the same one further.
    tblAnswers->setCurrentCell(to, std::max(tblAnswers->currentColumn(), 0));
}

void frmModuleEditor::choosePicture()
{
    const FileDialogResult chosen =
        AskToOpen(dialog_, this,
                  QStringLiteral("Pictures (*.png;*.gif;*.jpg;*.jpeg;*.bmp)|*.png;*.gif;*.jpg;"
                                 "*.jpeg;*.bmp"),
                  QStringLiteral("Choose the exhibit"), QFileInfo(path_).path());
    if (!chosen.accepted) {
        return;
    }
    // The question names the file without its folder, since a module's pictures lie beside it.
    const QString name = chosen.fileTitle;
    // A picture already in the module's folder needs no copy. Any other is remembered under its
    // name, and writeModule copies it on the next save. This comes before the edit, whose refill
    // already looks the picture up for the preview.
    if (QFileInfo(chosen.fullPath).absolutePath() != QFileInfo(path_).absolutePath()) {
        picturesToCopy_.insert(name, chosen.fullPath);
    }
    editQuestion(NoMerge, QStringLiteral("exhibit"),
                 [&](EditedQuestion& q) { q.exhibit = Utf8Of(name); });
    // Needed when the new picture has the same name as the old one: the question is then
    // unchanged, no edit is pushed, and nothing else would renew the preview.
    showPicture();
}

// Searches the texts, topic, comment, author and answers of each question, ignoring case, and
// shows the next one that matches. The exhibit's file name and the explanation's address are not
// searched.
void frmModuleEditor::findNext()
{
    const QString wanted = txtFind->text();
    const int count = model_->questionCount();
    if (wanted.isEmpty() || count == 0) {
        return;
    }
    const auto holds = [&wanted](const std::string& text) {
        return Utf8(text).contains(wanted, Qt::CaseInsensitive);
    };
    for (int step = 1; step <= count; ++step) {
        // Begins after the current question and wraps round, coming to the current one last: with
        // 5 questions and index 3 current the order is 4, 0, 1, 2, 3. So repeated calls step
        // through all matches.
        const int index = (std::max(current_, 0) + step) % count;
        const EditedQuestion& q = model_->question(index);
        bool found = holds(q.text) || holds(q.explanationText) || holds(q.topic) ||
                     holds(q.exhibitDescription) || holds(q.comment) || holds(q.author);
        for (const EditedAnswer& answer : q.answers) {
            found = found || holds(answer.text);
        }
        if (found) {
            showQuestion(index);
            return;
        }
    }
    ShowMessage(state_, QStringLiteral("\"") + wanted + QStringLiteral("\" is not in the module."));
}

// Returns true only when the module file has been written; tryModule depends on that. Each way out
// with false has shown the user a message, here or in writeModule.
bool frmModuleEditor::save()
{
    const std::vector<Problem> problems = model_->problems();
    if (!problems.empty()) {
        QStringList lines;
        // Ten problems at most, to keep the message short: of 14, ten are named and "and 4 more"
        // follows.
        for (std::size_t i = 0; i < problems.size() && i < 10; ++i) {
            lines << Utf8(DescribeProblem(problems[i]));
        }
        if (problems.size() > 10) {
            lines << QStringLiteral("and %1 more").arg(problems.size() - 10);
        }
        ShowMessage(state_, QStringLiteral("The module cannot be saved until these are mended:\n") +
                                lines.join(QStringLiteral("\n")));
        return false;
    }
    // A module without problems can still be refused here, when it would grow past the size the
    // program loads.
    const ConversionResult bytes = DocumentModuleBytes(model_->document());
    if (!bytes.error.empty()) {
        ShowMessage(state_, QStringLiteral("The module cannot be saved: ") + Utf8(bytes.error));
        return false;
    }
    if (!writeModule(bytes.bytes)) {
        return false;
    }
    // Only after the file is written, so a failed save leaves the star in the title and the
    // question on closing. The undo steps remain, and edits can still be undone past the save.
    undo_->setClean();
    emit saved(path_);
    return true;
}

// Writes the chosen pictures and then the module, stopping at the first failure with a message.
// picturesToCopy_ is emptied only at the end, so another attempt goes through the same pictures
// again.
bool frmModuleEditor::writeModule(const std::string& bytes)
{
    const QDir folder = QFileInfo(path_).dir();
    const auto write = [this](const QString& file, const QByteArray& data) {
        // QSaveFile writes to a temporary file and puts it in place on commit. When opening,
        // writing or committing fails, the file that was there before stays as it was.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit()) {
            return true;
        }
        ShowMessage(state_, QStringLiteral("The file ") + file +
                                QStringLiteral(" could not be saved: ") + out.errorString() +
                                QStringLiteral(".\nYour changes are still here."));
        return false;
    };
    // The pictures first: a module is never saved naming one that is not beside it.
    for (auto picture = picturesToCopy_.cbegin(); picture != picturesToCopy_.cend(); ++picture) {
        // The key of an entry is the name beside the module, the value the path the picture was
        // chosen from.
        QFile source(picture.value());
        if (!source.open(QIODevice::ReadOnly)) {
            ShowMessage(state_, QStringLiteral("The picture ") + picture.value() +
                                    QStringLiteral(" could not be read: ") + source.errorString());
            return false;
        }
        const QByteArray picked = source.readAll();
        const QString target = folder.filePath(picture.key());
        // Another picture of that name beside the module is never replaced behind the user's back.
        if (QFile existing(target); existing.exists()) {
            // The same bytes are there already, for instance from an earlier attempt that failed
            // at the module file, so there is nothing to copy.
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == picked) {
                continue;
            }
            ShowMessage(state_, QStringLiteral("A different file named ") + picture.key() +
                                    QStringLiteral(" is already beside the module: choose the "
                                                   "picture under another name."));
            return false;
        }
        if (!write(target, picked)) {
            return false;
        }
    }
    // fromRawData does not copy, so a large module is not held twice. The array borrows the
    // string's memory, which lives until the write is done.
    if (!write(path_,
               QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())))) {
        return false;
    }
    picturesToCopy_.clear();
    return true;
}

void frmModuleEditor::tryModule()
{
    // The module is tried by its path, so the file has to hold what the editor shows. It is saved
    // when there are changes or when there is no file yet, and a save that fails or is refused
    // ends the attempt.
    if ((!undo_->isClean() || !QFileInfo::exists(path_)) && !save()) {
        return;
    }
    emit tryRequested(path_);
}

void frmModuleEditor::closeEvent(QCloseEvent* event)
{
    // Asks only when there is something to lose; any reply but yes keeps the window open with its
    // changes. The Close button and the window's own close both come through here.
    if (!undo_->isClean() &&
        ShowMessage(state_,
                    QStringLiteral("The module has changes that are not saved. Close it and "
                                   "lose them?"),
                    MessageButtons::ffYesNo, MessageIcon::ffQuestion) != MessageYes) {
        event->ignore();
        return;
    }
    // Accepting also destroys the window, because of WA_DeleteOnClose, and the undo steps go with
    // it.
    event->accept();
}
