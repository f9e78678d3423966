#pragma once

#include "shell/FileDialog.h"

// The real dialog: QFileDialog; open insists on an existing file, save confirms overwriting.
class QtFileDialog : public FileDialog
{
public:
    FileDialogResult run(QWidget* parent, const FileDialogRequest& request) override;
};
