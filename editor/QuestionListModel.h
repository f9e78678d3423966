#pragma once

#include "editor/ModuleChecks.h"
#include "editor/ModuleDocument.h"

#include <QAbstractListModel>
#include <vector>

// The module being edited, as the question list shows it: one row per question (number, topic,
// the first line of its text, a mark when it has a problem), read by a screen reader with its
// problems. Every change goes through here, so the checks of a question are made again only when
// it changes; the edits that can be undone (EditCommands) are its only callers besides reading.
class QuestionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit QuestionListModel(ModuleDocument document, QObject* parent = nullptr);

    const ModuleDocument& document() const { return document_; }
    int questionCount() const { return static_cast<int>(document_.questions.size()); }
    const EditedQuestion& question(int index) const;
    const ModuleFields& fields() const { return document_.fields; }
    // The problems of one question, and of the whole module (its own first).
    const std::vector<Problem>& problemsOf(int index) const;
    std::vector<Problem> problems() const;
    // The topics the module's questions name, sorted.
    QStringList topics() const;

    void setQuestion(int index, const EditedQuestion& question);
    void setFields(const ModuleFields& fields);
    void insertQuestion(int index, DocumentQuestion question);
    DocumentQuestion removeQuestion(int index);
    void moveQuestion(int from, int to);
    const DocumentQuestion& entry(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void questionChanged(int index);
    // A question now stands at `index`, moved there.
    void questionMoved(int index);
    void fieldsChanged();
    // The list of problems of the module may have changed.
    void problemsChanged();

private:
    void checkAll();
    void renumberFrom(int index);

    ModuleDocument document_;
    std::vector<std::vector<Problem>> problems_; // by question
    std::vector<Problem> moduleProblems_;
};
