#pragma once

#include <QGenericPlugin>

// Watches the real windows from inside an unchanged program: Qt loads it when started with
// QT_PLUGIN_PATH naming this plugin's folder and QT_QPA_GENERIC_PLUGINS=proctora-probe:MODE:FILE.
// Once the awaited window shows, it writes what it saw to FILE and ends the program; after 30
// seconds without it, it writes "timeout" and ends the program with 1. Modes:
// - options-screen: the options screen shows; writes "exam=" its exam name, "splash=" shown or
//   gone, "active=" the main window's active child.
// - open-dialog: the Active Menu shows; runs the Open command and writes "folder=" the folder
//   the file dialog starts in.
class ProgramProbe : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramProbe.json")

public:
    QObject* create(const QString& key, const QString& parameters) override;
};
