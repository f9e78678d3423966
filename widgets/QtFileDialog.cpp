#include "widgets/QtFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

FileDialogResult QtFileDialog::run(QWidget* parent, const FileDialogRequest& request)
{
    auto* dialog = new QFileDialog(parent, request.title, request.initialFolder,
                                   ToQtNameFilter(request.filter));
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.fileName.isEmpty()) {
        dialog->selectFile(request.fileName);
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QStringList chosen = dialog->selectedFiles();
    // Destroyed, the dialog saves its own settings (its last folder, its history) and syncs them
    // to disk: not before the command that asked has done its work, which the user waits for.
    dialog->deleteLater();
    if (!accepted || chosen.isEmpty()) {
        return {};
    }
    const QString path = chosen.constFirst();
    return {true, path, QFileInfo(path).fileName()};
}
