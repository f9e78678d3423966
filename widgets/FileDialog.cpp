/*
 * Small helpers around the file dialog interface: they translate filters to Qt's form, fill in a
 * request to open a file, and take the folder from a result.
 */
#include "widgets/FileDialog.h"

#include <QStringList>

QString ToQtNameFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // A description without its pattern is dropped: Qt would read the description as patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1].trimmed();
        // Skipping empty parts lets a pattern with a trailing ";" pass without a stray space.
        const QString patterns = pattern.split(u';', Qt::SkipEmptyParts).join(u' ');
        QString description = parts[i].trimmed();
        if (!description.endsWith(QStringLiteral("(%1)").arg(patterns)) &&
            !description.endsWith(QStringLiteral("(%1)").arg(pattern))) {
            // An empty description gives " (*.txt)" at first, and trimming removes the leading
            // space.
            description = QStringLiteral("%1 (%2)").arg(description, patterns).trimmed();
        }
        filters.append(description);
    }
    return filters.join(QStringLiteral(";;"));
}

FileDialogResult AskToOpen(FileDialog& dialog, QWidget* parent, const QString& filter,
                           const QString& title, const QString& initialFolder)
{
    FileDialogRequest request;
    request.filter = filter;
    request.title = title;
    request.initialFolder = initialFolder;
    return dialog.run(parent, request);
}

QString ChosenFolder(const FileDialogResult& chosen)
{
    // "C:/exams/a.txt" with the name "a.txt" keeps 14 - 5 = 9 characters, "C:/exams/". This relies
    // on fullPath ending with fileTitle.
    return chosen.fullPath.left(chosen.fullPath.size() - chosen.fileTitle.size());
}
