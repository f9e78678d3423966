#pragma once

#include "widgets/FileDialog.h"

#include <QList>
#include <queue>

// Stands in for the common file dialog: it records each request and returns the queued results
// in order (a cancel when none is left).
class ScriptedFileDialog : public FileDialog
{
public:
    // The user picks this file.
    void choose(const QString& fullPath);
    // The user cancels.
    void cancel();

    FileDialogResult run(QWidget* parent, const FileDialogRequest& request) override;

    const QList<FileDialogRequest>& requests() const { return requests_; }

private:
    std::queue<FileDialogResult> results_;
    QList<FileDialogRequest> requests_;
};
