#pragma once

#include "editor/ModuleDocument.h"

#include <QUndoCommand>

class QuestionListModel;

// The edits of a module, each undone and redone on the model. Typing into one field of one
// question (or of the module) merges into one edit.

// Which field an edit typed into, for merging; 0 never merges.
using EditField = int;

class SetQuestionCommand : public QUndoCommand
{
public:
    SetQuestionCommand(QuestionListModel& model, int index, EditedQuestion after, EditField field,
                       const QString& text);
    void undo() override;
    void redo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    QuestionListModel& model_;
    int index_;
    EditedQuestion before_;
    EditedQuestion after_;
    EditField field_;
};

class SetFieldsCommand : public QUndoCommand
{
public:
    SetFieldsCommand(QuestionListModel& model, ModuleFields after, EditField field);
    void undo() override;
    void redo() override;
    int id() const override { return 2; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    QuestionListModel& model_;
    ModuleFields before_;
    ModuleFields after_;
    EditField field_;
};

// Adds a question at `index` (a new one, or a duplicate).
class InsertQuestionCommand : public QUndoCommand
{
public:
    InsertQuestionCommand(QuestionListModel& model, int index, DocumentQuestion question,
                          const QString& text);
    void undo() override;
    void redo() override;

private:
    QuestionListModel& model_;
    int index_;
    DocumentQuestion question_;
};

class RemoveQuestionCommand : public QUndoCommand
{
public:
    RemoveQuestionCommand(QuestionListModel& model, int index);
    void undo() override;
    void redo() override;

private:
    QuestionListModel& model_;
    int index_;
    DocumentQuestion removed_;
};

class MoveQuestionCommand : public QUndoCommand
{
public:
    MoveQuestionCommand(QuestionListModel& model, int from, int to);
    void undo() override;
    void redo() override;

private:
    QuestionListModel& model_;
    int from_;
    int to_;
};
