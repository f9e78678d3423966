#pragma once

#include "editor/ModuleDocument.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>

class FileDialog;
class LabelButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QUndoStack;
class QuestionListModel;
struct ExamState;
struct Problem;

// A module file read for the editor, or why it cannot be edited ("path: why").
DocumentRead ReadModuleFile(const QString& path);

// "Module Editor - <file name>": the question list on the left, the chosen question's fields and
// the module's own on the right, the problems of the module below. Every change can be undone;
// Save refuses a module with a problem, and writes the module atomically with the module tool's
// encoder, the exhibits chosen elsewhere copied beside it. Closing with unsaved changes asks
// first. Deleted when closed.
class frmModuleEditor : public QWidget
{
    Q_OBJECT

public:
    // The editor of `document`, saved to `path` (file system text).
    frmModuleEditor(ExamState& state, FileDialog& dialog, const QString& path,
                    ModuleDocument document, QWidget* parent = nullptr);
    ~frmModuleEditor() override;

    const QString& path() const { return path_; }
    QuestionListModel& model() { return *model_; }
    QUndoStack& undoStack() { return *undo_; }
    // The question at `index` (from 0) chosen in the list; -1 when none is.
    void showQuestion(int index);
    int currentQuestion() const { return current_; }
    // False when the module was not saved; the user was told why.
    bool save();

    QLineEdit* txtExamName;
    QSpinBox* spnPassMark;
    QSpinBox* spnTimeLimit;
    QCheckBox* chkUtf8;
    QListView* lstQuestions;
    QPlainTextEdit* txtQuestion;
    QCheckBox* chkSeveral;
    QTableWidget* tblAnswers;
    QLineEdit* txtExhibit;
    QLabel* picExhibit;
    QLineEdit* txtDescription;
    QPlainTextEdit* txtExplanationText;
    QLineEdit* txtExplanation;
    QComboBox* cboTopic;
    QLineEdit* txtAuthor;
    QLineEdit* txtComment;
    QLineEdit* txtFind;
    QListWidget* lstProblems;
    LabelButton* cmdSave;
    LabelButton* cmdTry;
    LabelButton* cmdClose;
    LabelButton* cmdAddQuestion;
    LabelButton* cmdDuplicate;
    LabelButton* cmdDelete;
    LabelButton* cmdUp;
    LabelButton* cmdDown;
    LabelButton* cmdAddAnswer;
    LabelButton* cmdRemoveAnswer;
    LabelButton* cmdAnswerUp;
    LabelButton* cmdAnswerDown;
    LabelButton* cmdChoosePicture;
    LabelButton* cmdFind;

signals:
    void saved(const QString& path);
    // "Try this module": the saved module is to be opened as an exam.
    void tryRequested(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void connectFields();
    void fillQuestion();
    void fillAnswers(const EditedQuestion& question);
    void fillFields();
    void showProblems();
    void markFields();
    void showPicture();
    // One change of the question on screen; `field` merges typing into one edit.
    void editQuestion(int field, const QString& text,
                      const std::function<void(EditedQuestion&)>& change);
    void editFields(int field, const std::function<void(ModuleFields&)>& change);
    void addQuestion();
    void duplicateQuestion();
    void deleteQuestion();
    void moveQuestion(int by);
    void moveAnswer(int by);
    void choosePicture();
    void findNext();
    void tryModule();
    bool writeModule(const std::string& bytes);

    ExamState& state_;
    FileDialog& dialog_;
    QString path_;
    QuestionListModel* model_;
    QUndoStack* undo_;
    int current_ = -1;
    int answersOf_ = -1; // the question whose answers the table shows
    // Exhibits chosen outside the module's folder: by name, the file to copy beside it.
    QMap<QString, QString> picturesToCopy_;
};
