#pragma once

#include "core/WebAddresses.h"

#include <QString>
#include <string>
#include <string_view>

struct ExamState;

// Finding the browser and starting it; the addresses themselves are built in core.

// The browser's full path, or "None" when there is none: the first entry of $BROWSER if it is
// found, else xdg-open on PATH. Writes and deletes the scratch page appFolder + "/prgweb.htm";
// a folder that cannot take it does not change the answer. Startup stores the result in
// state.BrowserPath.
std::string FindBrowser(const std::string& appFolder);

// Starts the browser at browserPath with address as its one argument, without a shell and
// without waiting. False, with the message to show in `error`, when there is no browser
// ("None"), it does not start, or the address begins with "-" (it would be read as an option).
bool StartBrowser(const std::string& browserPath, const QString& address, QString* error);

// StartBrowser on state.BrowserPath with address (code page text: a web address, or a local
// file named in a module); a failure is told with ShowMessage.
void OpenWebPage(ExamState& state, const std::string& address);

// The same for a local HTML file given by its path (file system bytes), such as a results report.
void OpenLocalPage(ExamState& state, const std::string& path);

// A question's explanation page, its ~W address + "?aid=" + AidValue, when that is an http or
// https address; any other gets "Web Page not opened".
void OpenExplanationPage(ExamState& state, std::string_view explanation);

// OpenWebPage(state, WebPageAddress(state, page)).
void OpenWebPage(ExamState& state, WebPage page);

void OpenSignUpPage(ExamState& state);  // WebPage::SignUp
void OpenSponsorPage(ExamState& state); // WebPage::SponsorInfo
