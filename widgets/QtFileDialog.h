#pragma once

#include "widgets/FileDialog.h"

// The real dialog: QFileDialog; open insists on an existing file, save confirms overwriting.
// Each dialog is deleted, and so saves its own settings, once control is back in the event loop.
class QtFileDialog : public FileDialog
{
public:
    FileDialogResult run(QWidget* parent, const FileDialogRequest& request) override;
};
