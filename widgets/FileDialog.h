#pragma once

#include <QString>

class QWidget;

struct FileDialogRequest
{
    QString filter; // pairs, "|" between all parts: "Desc (*.ext)|*.ext"
    QString title;
    QString initialFolder;
    QString fileName;  // preset file name; callers set it empty
    bool save = false; // a save dialog, else an open dialog
};

struct FileDialogResult
{
    bool accepted = false; // false: the user cancelled
    QString fullPath;      // the chosen file
    QString fileTitle;     // its name without the folder
};

// The common file dialog behind an interface, so tests can script it. main creates the Qt dialog
// and hands it to the windows that ask for files; a test hands them a scripted one instead.
class FileDialog
{
public:
    virtual ~FileDialog() = default;

    // Modal; returns the chosen file or the cancel.
    virtual FileDialogResult run(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The dialog as an open dialog with an empty file name.
FileDialogResult AskToOpen(FileDialog& dialog, QWidget* parent, const QString& filter,
                           const QString& title, const QString& initialFolder);
// The chosen file's folder, ending with "/": its path without as many characters as its name.
QString ChosenFolder(const FileDialogResult& chosen);

// "Desc (*.ext)|*.ext|Other (*.a;*.b)|*.a;*.b" to Qt's name filters
// "Desc (*.ext);;Other (*.a *.b)". A description that already ends with its patterns in
// parentheses is not given them twice.
QString ToQtNameFilter(const QString& pipeFilter);
