/*
 * Keeps the module being edited together with the problems found in it, and serves both to a list
 * view. The questions and problems_ run in parallel, so whatever inserts, removes or moves a
 * question does the same to both before the end call that lets the view read them again. An edit
 * checks the question it touches and the module as a whole; only a change of encoding checks all
 * questions again. Problems carry question numbers from 1, while indexes count from 0.
 */
#include "editor/QuestionListModel.h"

#include <QColor>
#include <QSet>
#include <algorithm>

namespace {

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QuestionListModel::QuestionListModel(ModuleDocument document, QObject* parent)
    : QAbstractListModel(parent), document_(std::move(document))
{
    checkAll();
}

const EditedQuestion& QuestionListModel::question(int index) const
{
    return entry(index).question;
}

const DocumentQuestion& QuestionListModel::entry(int index) const
{
    // at() throws on an index outside the list; -1, used elsewhere for no question, turns into a
    // huge unsigned number and throws as well.
    return document_.questions.at(static_cast<std::size_t>(index));
}

const std::vector<Problem>& QuestionListModel::problemsOf(int index) const
{
    return problems_.at(static_cast<std::size_t>(index));
}

std::vector<Problem> QuestionListModel::problems() const
{
    std::vector<Problem> all = moduleProblems_;
    for (const std::vector<Problem>& found : problems_) {
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

QStringList QuestionListModel::topics() const
{
    // The set drops exact repeats only, so "Net" and "net" both stay. It has no order of its own,
    // hence the sort.
    QSet<QString> seen;
    for (const DocumentQuestion& entry : document_.questions) {
        if (!entry.question.topic.empty()) {
            seen.insert(Utf8(entry.question.topic));
        }
    }
    QStringList topics(seen.begin(), seen.end());
    topics.sort(Qt::CaseInsensitive);
    return topics;
}

void QuestionListModel::checkAll()
{
    problems_.clear();
    problems_.reserve(document_.questions.size());
    for (std::size_t i = 0; i < document_.questions.size(); ++i) {
        problems_.push_back(CheckQuestion(document_.questions[i].question, static_cast<int>(i + 1),
                                          document_.fields.utf8));
    }
    moduleProblems_ =
        CheckModule(document_.fields, document_.questions.size(), AnswerLineCount(document_));
}

// Question numbers after a change of the list: each problem names its question's place.
void QuestionListModel::renumberFrom(int index)
{
    for (auto i = static_cast<std::size_t>(index); i < problems_.size(); ++i) {
        for (Problem& problem : problems_[i]) {
            problem.question = static_cast<int>(i + 1);
        }
    }
    moduleProblems_ =
        CheckModule(document_.fields, document_.questions.size(), AnswerLineCount(document_));
    // Each row's text starts with its number, so all rows from here on are redrawn. After the last
    // question is removed, or one is added at the end, index equals the count and there is no row
    // to redraw.
    if (index < questionCount()) {
        emit dataChanged(this->index(index), this->index(questionCount() - 1));
    }
    emit problemsChanged();
}

void QuestionListModel::setQuestion(int index, const EditedQuestion& question)
{
    auto& entry = document_.questions.at(static_cast<std::size_t>(index));
    // Only the question is replaced. Its source stays, so the fields can still be compared with
    // those read.
    entry.question = question;
    problems_[static_cast<std::size_t>(index)] =
        CheckQuestion(question, index + 1, document_.fields.utf8);
    moduleProblems_ =
        CheckModule(document_.fields, document_.questions.size(), AnswerLineCount(document_));
    emit dataChanged(this->index(index), this->index(index));
    emit questionChanged(index);
    emit problemsChanged();
}

void QuestionListModel::setFields(const ModuleFields& fields)
{
    // The check of a question depends on the encoding, so a switch makes all of them stale; a new
    // name, pass mark or time limit touches the module's own problems only.
    const bool encodingChanged = fields.utf8 != document_.fields.utf8;
    document_.fields = fields;
    if (encodingChanged) {
        checkAll();
        if (questionCount() > 0) {
            emit dataChanged(index(0), index(questionCount() - 1));
        }
    } else {
        moduleProblems_ =
            CheckModule(document_.fields, document_.questions.size(), AnswerLineCount(document_));
    }
    emit fieldsChanged();
    emit problemsChanged();
}

void QuestionListModel::insertQuestion(int index, DocumentQuestion question)
{
    beginInsertRows({}, index, index);
    // Checked before the question is moved from in the next statement. Both lists must have grown
    // before endInsertRows, whose signal makes the window read the new row and its problems.
    problems_.insert(problems_.begin() + index,
                     CheckQuestion(question.question, index + 1, document_.fields.utf8));
    document_.questions.insert(document_.questions.begin() + index, std::move(question));
    endInsertRows();
    renumberFrom(index + 1);
}

DocumentQuestion QuestionListModel::removeQuestion(int index)
{
    beginRemoveRows({}, index, index);
    DocumentQuestion removed = std::move(document_.questions[static_cast<std::size_t>(index)]);
    document_.questions.erase(document_.questions.begin() + index);
    problems_.erase(problems_.begin() + index);
    endRemoveRows();
    renumberFrom(index);
    return removed;
}

void QuestionListModel::moveQuestion(int from, int to)
{
    if (from == to) {
        return;
    }
    // Qt names the row before which the moved one lands.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // Moving 1 to 3 turns A B C D E into A C D B E; moving 3 to 1 gives A D B C E. The questions
    // between shift by one and keep their order.
    const auto rotate = [from, to](auto& items) {
        if (from < to) {
            std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
        } else {
            std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
        }
    };
    rotate(document_.questions);
    rotate(problems_);
    endMoveRows();
    renumberFrom(std::min(from, to));
    emit questionMoved(to);
}

int QuestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : questionCount();
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= questionCount()) {
        return {};
    }
    const EditedQuestion& q = question(index.row());
    const std::vector<Problem>& found = problemsOf(index.row());
    QStringList messages;
    for (const Problem& problem : found) {
        messages << Utf8(problem.message);
    }
    const QString problems = messages.join(QStringLiteral("; "));
    QString row = QString::number(index.row() + 1) + QStringLiteral(". ");
    if (!q.topic.empty()) {
        row += QStringLiteral("[") + Utf8(q.topic) + QStringLiteral("] ");
    }
    // Without a line break find gives npos, and substr then takes the whole text. A first question
    // "Which port?" with topic Net reads "1. [Net] Which port?".
    row += Utf8(q.text.substr(0, q.text.find('\n')));
    switch (role) {
    case Qt::DisplayRole:
        return found.empty() ? row : QStringLiteral("(!) ") + row;
    case Qt::AccessibleTextRole:
        return found.empty() ? row : row + QStringLiteral(", problem: ") + problems;
    case Qt::ForegroundRole:
        return found.empty() ? QVariant() : QVariant(QColor(176, 0, 0));
    case Qt::ToolTipRole:
        return found.empty() ? QVariant() : QVariant(problems);
    default:
        return {};
    }
}
