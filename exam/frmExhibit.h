#pragma once

#include <QDialog>
#include <string>

class QLabel;
struct ExamState;

// "Exhibit": the exhibit picture of the question on screen at its own size, the window fitted
// around it and centred on the screen. Escape, Enter and the close box close it. Having no
// button, the window itself has the focus.
class frmExhibit : public QDialog
{
    Q_OBJECT

public:
    explicit frmExhibit(QWidget* parent = nullptr);

    // Puts the picture file at path into imgExhibit and fits the window to it; false, and the
    // window unchanged, when the file is missing, is no regular file, is larger than 64 MiB or
    // is no picture that can be read within the decoding's memory bound.
    bool LoadPicture(const QString& path);

    // Names the picture by the module's description of it and shows that as a caption under it;
    // an empty description leaves the window as it is.
    void setDescription(const QString& description);

    // Why the picture file at path cannot be shown, or empty once LoadPicture has put it in. A
    // picture larger than the screen is scaled to fit it.
    QString WhyNotShown(const QString& path);

    // The refusal of an exhibit named `name` in the module's folder that leaves the folder (an
    // absolute name, "..", a link leading out), or empty.
    static QString OutsideItsFolder(const QString& folder, const QString& name);

    // The picture of the module's folder named `text`, or by the name's very `bytes` when only
    // that file is there, in a window of its own over parent, until closed. Instead, when it is
    // not there, the message "Picture not found:" with the path; when it is there but cannot be
    // shown, why; when it leaves the folder, OutsideItsFolder.
    static void ShowExhibit(ExamState& state, const QString& folder, const QString& text,
                            const std::string& bytes, QWidget* parent,
                            const QString& description = QString());

    // The window's outer size (frame and title bar included) for a picture, both in twips.
    static QSize OuterSizeFor(QSize pictureTwips);

    QLabel* imgExhibit;
    QLabel* lblCaption;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives the window the outer size outerTwips_ and centres it.
    void fitAndCentre();

    QSize outerTwips_;
};
