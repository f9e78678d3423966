#pragma once

#include <QDialog>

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

    // The picture at path in a window of its own over parent, until closed; when it cannot be
    // shown, the message "Picture not found:" with the path instead.
    static void ShowExhibit(ExamState& state, const QString& path, QWidget* parent,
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
