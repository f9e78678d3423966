#pragma once

#include "widgets/FileDialog.h"

// The real dialog: QFileDialog; open insists on an existing file, save confirms overwriting.
class QtFileDialog : public FileDialog
{
public:
    FileDialogResult run(QWidget* parent, const FileDialogRequest& request) override;
};
