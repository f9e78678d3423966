/*
 * Carries out the editor's edits as Qt undo commands that change the question list through its
 * model. QUndoStack::push calls redo() at once, so building a command changes nothing and pushing
 * it makes the edit. The commands that set a question or the module's fields keep whole values
 * from before and after; the others keep positions and, where one goes in or out, the question.
 * Positions stay right because the stack undoes and redoes in strict order.
 */
#include "editor/EditCommands.h"

#include "editor/QuestionListModel.h"

SetQuestionCommand::SetQuestionCommand(QuestionListModel& model, int index, EditedQuestion after,
                                       EditField field, const QString& text)
    : QUndoCommand(text), model_(model), index_(index), before_(model.question(index)),
      after_(std::move(after)), field_(field)
{
}

void SetQuestionCommand::undo()
{
    model_.setQuestion(index_, before_);
}

void SetQuestionCommand::redo()
{
    model_.setQuestion(index_, after_);
}

bool SetQuestionCommand::mergeWith(const QUndoCommand* other)
{
    // The cast holds because QUndoStack tries a merge only between commands of equal id().
    const auto* next = static_cast<const SetQuestionCommand*>(other);
    if (field_ == 0 || next->field_ != field_ || next->index_ != index_) {
        return false;
    }
    // before_ stays as it was, so one undo goes back past the whole run of typing.
    after_ = next->after_;
    return true;
}

SetFieldsCommand::SetFieldsCommand(QuestionListModel& model, ModuleFields after, EditField field)
    : QUndoCommand(QStringLiteral("module fields")), model_(model), before_(model.fields()),
      after_(std::move(after)), field_(field)
{
}

void SetFieldsCommand::undo()
{
    model_.setFields(before_);
}

void SetFieldsCommand::redo()
{
    model_.setFields(after_);
}

bool SetFieldsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const SetFieldsCommand*>(other);
    if (field_ == 0 || next->field_ != field_) {
        return false;
    }
    after_ = next->after_;
    return true;
}

InsertQuestionCommand::InsertQuestionCommand(QuestionListModel& model, int index,
                                             DocumentQuestion question, const QString& text)
    : QUndoCommand(text), model_(model), index_(index), question_(std::move(question))
{
}

void InsertQuestionCommand::undo()
{
    // Takes the question back from the model, so that a later redo() has it to insert.
    question_ = model_.removeQuestion(index_);
}

void InsertQuestionCommand::redo()
{
    model_.insertQuestion(index_, question_);
}

RemoveQuestionCommand::RemoveQuestionCommand(QuestionListModel& model, int index)
    : QUndoCommand(QStringLiteral("delete question")), model_(model), index_(index)
{
}

void RemoveQuestionCommand::undo()
{
    // removed_ was filled by redo(), which has run before undo() can.
    model_.insertQuestion(index_, removed_);
}

void RemoveQuestionCommand::redo()
{
    removed_ = model_.removeQuestion(index_);
}

MoveQuestionCommand::MoveQuestionCommand(QuestionListModel& model, int from, int to)
    : QUndoCommand(QStringLiteral("move question")), model_(model), from_(from), to_(to)
{
}

void MoveQuestionCommand::undo()
{
    model_.moveQuestion(to_, from_);
}

void MoveQuestionCommand::redo()
{
    model_.moveQuestion(from_, to_);
}
