#include "widgets/WebLinks.h"

#include "core/ExamState.h"
#include "widgets/CodePageText.h"
#include "widgets/ShowMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The program the desktop opens HTML pages with: $BROWSER's first entry when it can be found,
// else xdg-open; empty when there is none.
QString HtmlPageProgram()
{
    const QString browser = qEnvironmentVariable("BROWSER").section(u':', 0, 0).trimmed();
    if (!browser.isEmpty()) {
        if (browser.contains(u'/')) {
            const QFileInfo file(browser);
            if (file.isFile() && file.isExecutable()) {
                return file.absoluteFilePath();
            }
        } else if (const QString found = QStandardPaths::findExecutable(browser);
                   !found.isEmpty()) {
            return found;
        }
    }
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace

std::string FindBrowser(const std::string& appFolder)
{
    // The lookup needs no file here; the scratch page is still written and removed, and a
    // program folder that cannot take it does not cost the browser.
    QFile scratch(FromFileSystem(appFolder) + QStringLiteral("/prgweb.htm"));
    if (scratch.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        scratch.write("\"<HTML><\\HTML>\"\r\n");
        scratch.close();
    }
    const QString program = HtmlPageProgram();
    scratch.remove();
    return program.isEmpty() ? std::string("None") : ToFileSystem(program);
}

namespace {

QString PageNotOpened(const QString& address)
{
    return QStringLiteral("Web Page not opened\r\n"
                          "Please try again or manually open:\r\n") +
           address + QStringLiteral("in your web-browser");
}

void OpenInBrowser(ExamState& state, const QString& address)
{
    QString error;
    if (!StartBrowser(state.BrowserPath, address, &error)) {
        ShowMessage(state, error);
    }
}

} // namespace

bool StartBrowser(const std::string& browserPath, const QString& address, QString* error)
{
    if (browserPath == "None") {
        *error = QStringLiteral("Proctora Gold has not found a\r\n"
                                "compatible browser for this operation\r\n"
                                "\r\n"
                                "You need to install either:\r\n"
                                "Microsoft Internet Explorer\r\n"
                                "Netscape Navigator\r\n"
                                "to use this feature");
        return false;
    }
    // One argument and no shell; an address that looks like an option is never passed on.
    if (address.startsWith(u'-') ||
        !QProcess::startDetached(FromFileSystem(browserPath), {address})) {
        *error = PageNotOpened(address);
        return false;
    }
    return true;
}

void OpenWebPage(ExamState& state, const std::string& address)
{
    OpenInBrowser(state, FromCodePage(address));
}

void OpenExplanationPage(ExamState& state, std::string_view explanation)
{
    const std::string address = ExplanationAddress(state, explanation);
    // The address comes from the module: only a web page may reach the browser, never a local
    // file or another program's URL handler.
    if (!IsWebAddress(address)) {
        ShowMessage(state, PageNotOpened(FromCodePage(address)));
        return;
    }
    OpenWebPage(state, address);
}

void OpenLocalPage(ExamState& state, const std::string& path)
{
    OpenInBrowser(state, FromFileSystem(path));
}

void OpenWebPage(ExamState& state, WebPage page)
{
    OpenWebPage(state, WebPageAddress(state, page));
}

void OpenSignUpPage(ExamState& state)
{
    OpenWebPage(state, WebPage::SignUp);
}

void OpenSponsorPage(ExamState& state)
{
    OpenWebPage(state, WebPage::SponsorInfo);
}
