/*
 * Writes a shell script into a temporary folder and points $BROWSER at it. Each start leaves one
 * file there, which launches() turns back into an argument list. A record gets its launch- name
 * only once complete, so a reader needs no lock to avoid half-written ones.
 */
#include "tests/support/RecordingBrowser.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Each start writes its arguments, NUL-terminated, to a file of its own, renamed into place
// when complete.
constexpr char Script[] = R"(#!/bin/sh
dir=$(dirname "$0")
part=$(mktemp "$dir/part.XXXXXX") || exit 1
for argument in "$@"; do printf '%s\0' "$argument"; done > "$part"
mv "$part" "$dir/launch-$(date +%s%N)-$$"
)";

} // namespace

RecordingBrowser::RecordingBrowser()
    : previousBrowser_(qgetenv("BROWSER")), hadBrowser_(qEnvironmentVariableIsSet("BROWSER"))
{
    QFile script(path());
    if (script.open(QIODevice::WriteOnly)) {
        script.write(Script);
        script.close();
    }
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", QFile::encodeName(path()));
}

RecordingBrowser::~RecordingBrowser()
{
    // A variable set to nothing differs from an unset one, so the flag decides, not the saved
    // value.
    if (hadBrowser_) {
        qputenv("BROWSER", previousBrowser_);
    } else {
        qunsetenv("BROWSER");
    }
}

QString RecordingBrowser::path() const
{
    return dir_.filePath(QStringLiteral("browser"));
}

QList<QStringList> RecordingBrowser::launches() const
{
    QList<QStringList> result;
    const QDir dir(dir_.path());
    // The names begin with the time in nanoseconds, so sorting by name sorts by time.
    for (const QString& name :
         dir.entryList({QStringLiteral("launch-*")}, QDir::Files, QDir::Name)) {
        QFile record(dir.filePath(name));
        if (!record.open(QIODevice::ReadOnly)) {
            continue;
        }
        QStringList arguments;
        // Splitting gives one piece more than there are terminators: "a" and "b", each terminated,
        // give "a", "b" and an empty piece.
        for (const QByteArray& argument : record.readAll().split('\0')) {
            arguments.append(QString::fromUtf8(argument));
        }
        arguments.removeLast(); // after the last terminator
        result.append(arguments);
    }
    return result;
}

bool RecordingBrowser::waitForLaunches(int count) const
{
    return QTest::qWaitFor([&] { return launches().size() >= count; }, 5000);
}
