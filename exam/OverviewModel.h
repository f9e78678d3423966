#pragma once

#include <QAbstractTableModel>

class ExamSession;
struct ExamState;

// Every question of the running exam as the overview lists it: its number, its state in words
// and the first line of its text. Rows are read from the session as they are shown, so that an
// exam of any size opens at once. A question the exam may not go to is listed disabled.
class OverviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Number,
        State,
        Text,
        ColumnCount
    };

    OverviewModel(const ExamState& state, const ExamSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const ExamState& state_;
    const ExamSession& session_;
};
