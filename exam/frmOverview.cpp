/*
 * Lists the exam's questions in a dialog, with the work left above them and the buttons below. The
 * dialog only reports a choice and leaves acting on it to its caller: goTo stores the row in
 * chosen_ and ends with GoTo, the end button ends with EndExam, and the close button rejects. The
 * counts are taken once, while the window is built, whereas the rows are read through the model as
 * they are shown.
 */
#include "exam/frmOverview.h"

#include "exam/ExamSession.h"
#include "exam/OverviewModel.h"
#include "exam/OverviewText.h"
#include "widgets/DesignLabel.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

frmOverview::frmOverview(const ExamState& state, const ExamSession& session, Purpose purpose,
                         QWidget* parent)
    : QDialog(parent), model_(new OverviewModel(state, session, this))
{
    setObjectName("frmOverview");
    setWindowTitle(QStringLiteral("Exam overview"));
    SetBackColour(this, WindowWhite);
    resize(Twips(9000), Twips(6000));

    const ExamSession::WorkLeft left = session.workLeft();
    lblCounts = WrappedDesignLabel(this, QStringLiteral("lblCounts"),
                                   QString::fromStdString(WorkLeftText(left)),
                                   VerdanaFont(9.75, true), NavyText);

    lstQuestions = new QTreeView(this);
    lstQuestions->setObjectName("lstQuestions");
    lstQuestions->setRootIsDecorated(false);
    lstQuestions->setItemsExpandable(false);
    // Rows of one height and columns of set widths: nothing is measured row by row.
    lstQuestions->setUniformRowHeights(true);
    lstQuestions->setAllColumnsShowFocus(true);
    lstQuestions->setFont(VerdanaFont(8.25));
    lstQuestions->setModel(model_);
    lstQuestions->header()->setStretchLastSection(true);
    lstQuestions->setColumnWidth(OverviewModel::Number, Twips(1100));
    lstQuestions->setColumnWidth(OverviewModel::State, Twips(2300));
    // Takes the title set above, so the title has to be set first.
    lstQuestions->setAccessibleName(windowTitle());
    lstQuestions->setAccessibleDescription(lblCounts->text());
    connect(lstQuestions, &QTreeView::activated, this, &frmOverview::goTo);

    hover_ = new HoverGroup(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Stays null unless the window is opened before the end of the exam, so code using it must
    // check.
    cmdEndExam = nullptr;
    if (purpose == Purpose::BeforeEnd) {
        cmdEndExam = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&End exam"),
                                     this, QStringLiteral("cmdEndExam"));
        cmdEndExam->setFixedSize(Twips(1200), Twips(285));
        // Only closes the window with this result; the exam itself is not ended here.
        connect(cmdEndExam, &LabelButton::clicked, this, [this] { done(EndExam); });
        hover_->addButton(cmdEndExam);
        buttons->addWidget(cmdEndExam);
    }
    cmdClose = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Close"), this,
                               QStringLiteral("cmdClose"));
    cmdClose->setFixedSize(Twips(1200), Twips(285));
    connect(cmdClose, &LabelButton::clicked, this, &QDialog::reject);
    hover_->addButton(cmdClose);
    buttons->addWidget(cmdClose);
    hover_->addResetSurface(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCounts);
    // The stretch of 1 gives the list the spare height when the window grows.
    layout->addWidget(lstQuestions, 1);
    layout->addLayout(buttons);

    // The question on screen is where the list starts.
    const QModelIndex current = model_->index(session.currentQuestion(), 0);
    lstQuestions->setCurrentIndex(current);
    lstQuestions->scrollTo(current, QAbstractItemView::PositionAtCenter);
    lstQuestions->setFocus();
    // A screen reader reads what is left as the window opens.
    setAccessibleDescription(lblCounts->text());
}

void frmOverview::goTo(const QModelIndex& index)
{
    // Asks the model again at this moment, so a question the exam may not go to is not chosen even
    // if its row is activated.
    if (!index.isValid() || !(model_->flags(index) & Qt::ItemIsEnabled)) {
        return;
    }
    // Stored before done(), which ends a running exec(), so the row is in place when the caller
    // sees GoTo.
    chosen_ = index.row();
    done(GoTo);
}
