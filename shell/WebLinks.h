#pragma once

#include <string>

struct ExamState;

// Every page of the vendor site the program opens, built from SiteUrl and AidValue.
enum class WebPage
{
    Home,          // /default.asp?aid=   mnuWeb, lblLink 0 "Visit Proctora", About lblHelp 2
    About,         // /about.asp?aid=     lblLink 1 "About Proctora"
    Resources,     // /resources.asp?aid= mnuTWeb
    BulletinBoard, // /discussion/discussion.asp?aid=  mnuBB, Active Menu tile 4
    Downloads,     // /software.asp?aid=  mnuDownLoadExam, tile 3, About lblHelp 3
    Guide,         // /proctora/guide.asp?aid=  mnuGuide, About lblHelp 0
    MctsCtecs,     // /images/aid/pg7.asp?aid=  mnuMCT, tile 5
    SponsorInfo,   // SponsorInfoUrl: both "&Trellisweb" entries, "Trellisweb Sign-Up", tile 1
    SignUp,        // SignUpUrl + "?aid=": "Proctora Sign-Up", tile 2
    Site           // SiteUrl alone, no query: the Active Menu's logo (Sponsor_Link)
};

// The address of page. SponsorInfo and SignUp read SponsorInfoUrl and SignUpUrl.
std::string WebPageAddress(const ExamState& state, WebPage page);

// For startup: SponsorInfoUrl and SignUpUrl from SiteUrl and AidValue.
void SetWebAddresses(ExamState& state);

// A question's explanation page: its ~W address + "?aid=" + AidValue.
std::string ExplanationAddress(const ExamState& state, const std::string& explanation);

// The results report that Analyze writes and opens: AppFolder + "/Results.htm".
std::string ResultsReportPath(const ExamState& state);

// The browser's full path, or "None" when there is none: the first entry of $BROWSER if it is
// found, else xdg-open on PATH. Writes and deletes the scratch page AppFolder + "/prgweb.htm";
// a folder that cannot take it does not change the answer. Startup stores the result in
// state.BrowserPath.
std::string FindBrowser(const ExamState& state);

// Starts state.BrowserPath with address (code page text: a web address, or a local file named
// in a module) as its one argument, without a shell and without waiting. Reports its failures with
// ShowMessage: the install message when BrowserPath is "None"; "Web Page not opened" when the
// browser does not start or the address begins with "-" (it would be read as an option).
void OpenWebPage(ExamState& state, const std::string& address);

// The same for a local HTML file given by its path (file system bytes), such as a results report.
void OpenLocalPage(ExamState& state, const std::string& path);

// OpenWebPage(state, WebPageAddress(state, page)).
void OpenWebPage(ExamState& state, WebPage page);

void OpenSignUpPage(ExamState& state);  // WebPage::SignUp
void OpenSponsorPage(ExamState& state); // WebPage::SponsorInfo
