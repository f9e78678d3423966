/*
 * Answers file dialogs from a queue filled beforehand by choose() and cancel(), noting each
 * request on the way; a default-made result stands for a cancel.
 */
#include "tests/support/ScriptedFileDialog.h"

#include <QFileInfo>

void ScriptedFileDialog::choose(const QString& fullPath)
{
    results_.push({true, fullPath, QFileInfo(fullPath).fileName()});
}

void ScriptedFileDialog::cancel()
{
    results_.push({});
}

FileDialogResult ScriptedFileDialog::run(QWidget*, const FileDialogRequest& request)
{
    requests_.append(request);
    if (results_.empty()) {
        return {};
    }
    const FileDialogResult result = results_.front();
    results_.pop();
    return result;
}
