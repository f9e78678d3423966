#pragma once

#include <string>
#include <string_view>

struct ExamState;

// The vendor site when the settings name none (a reserved example domain).
inline constexpr std::string_view DefaultSiteUrl = "http://www.proctora.example";

// The SiteUrl a stored setting gives: without trailing "/", since every address appends its own
// "/..."; the default when the value is empty or has no scheme ("scheme://...").
std::string SiteUrlFromSetting(std::string_view value);

// True for an address the browser may be handed as a web page: "http://" or "https://" in any
// letter case. Anything else in a module's ~W field could name a local program or file.
bool IsWebAddress(std::string_view address);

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
std::string ExplanationAddress(const ExamState& state, std::string_view explanation);

// The results report that Analyze writes and opens: AppFolder + "/Results.htm".
std::string ResultsReportPath(const ExamState& state);
