/*
 * Serves the exam's questions to a view as a flat, read-only table and works out each cell when
 * the view asks for it. The state and the question count come from the session, the text from the
 * question table. Both objects are held by reference and must outlive the model.
 */
#include "exam/OverviewModel.h"

#include "core/ExamState.h"
#include "exam/ExamSession.h"
#include "exam/OverviewText.h"
#include "widgets/CodePageText.h"

OverviewModel::OverviewModel(const ExamState& state, const ExamSession& session, QObject* parent)
    : QAbstractTableModel(parent), state_(state), session_(session)
{
}

int OverviewModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell of the table, and cells have no children; only the invisible root
    // has rows.
    return parent.isValid() ? 0 : session_.questionCount();
}

int OverviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    const int question = index.row();
    switch (index.column()) {
    case Number:
        // Rows count from 0, so row 0 is listed as "1".
        return QString::number(question + 1);
    case State:
        return QString::fromStdString(StatusWords(session_.status(question)));
    case Text: {
        const auto row = static_cast<size_t>(question);
        // The row count comes from the session but the text from the state, so a row beyond the
        // table gives an empty cell instead of a read past its end.
        if (row >= state_.QuestionTable.size()) {
            return {};
        }
        return FromModuleText(FirstLine(state_.QuestionTable[row].text), state_.ModuleEncoding);
    }
    default:
        return {};
    }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case Number:
        return QStringLiteral("Question");
    case State:
        return QStringLiteral("State");
    case Text:
        return QStringLiteral("Text");
    default:
        return {};
    }
}

Qt::ItemFlags OverviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !session_.mayGoTo(index.row())) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
