/*
 * The tests check how page addresses are built from a site address and an aid value, how a
 * configured site address is accepted or replaced by the default, and which addresses count as web
 * addresses. The page tests start from a state that SiteState fills, then compare stored addresses
 * with ones built on request. The other two need no state: they run tables of text through a
 * single function.
 */
#include "core/WebAddresses.h"

#include "core/ExamState.h"

#include <gtest/gtest.h>

namespace {

// The three fields are set before SetWebAddresses runs, because the addresses it stores are made
// from them: with aid "17" the stored sponsor address ends in "?aid=17".
ExamState SiteState(const char* aid)
{
    ExamState state;
    state.AppFolder = "/opt/proctora";
    state.SiteUrl = "http://site.test";
    state.AidValue = aid;
    SetWebAddresses(state);
    return state;
}

} // namespace

TEST(WebAddresses, EveryPageOfTheSite)
{
    const ExamState state = SiteState("0");
    // WebPage::Site is the one row without an aid: it is the bare site address.
    const struct
    {
        WebPage page;
        const char* address;
    } cases[] = {
        {WebPage::Home, "http://site.test/default.asp?aid=0"},
        {WebPage::About, "http://site.test/about.asp?aid=0"},
        {WebPage::Resources, "http://site.test/resources.asp?aid=0"},
        {WebPage::BulletinBoard, "http://site.test/discussion/discussion.asp?aid=0"},
        {WebPage::Downloads, "http://site.test/software.asp?aid=0"},
        {WebPage::Guide, "http://site.test/proctora/guide.asp?aid=0"},
        {WebPage::MctsCtecs, "http://site.test/images/aid/pg7.asp?aid=0"},
        {WebPage::SponsorInfo, "http://site.test/sponsor/info.asp?aid=0"},
        {WebPage::SignUp, "http://site.test/signup.asp?aid=0"},
        {WebPage::Site, "http://site.test"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebPageAddress(state, c.page), c.address);
    }
}

TEST(WebAddresses, SharedShortcutsAndOtherAddresses)
{
    const ExamState state = SiteState("17");
    EXPECT_EQ(state.SponsorInfoUrl, "http://site.test/sponsor/info.asp?aid=17");
    // The stored sign-up address has no aid, while WebPageAddress adds it. Appending the aid to
    // the stored text in both places would double it.
    EXPECT_EQ(state.SignUpUrl, "http://site.test/signup.asp");
    EXPECT_EQ(WebPageAddress(state, WebPage::SignUp), "http://site.test/signup.asp?aid=17");
    EXPECT_EQ(ExplanationAddress(state, "http://x.test/q1.asp"), "http://x.test/q1.asp?aid=17");
    EXPECT_EQ(ResultsReportPath(state), "/opt/proctora/Results.htm");
}

TEST(WebAddresses, SiteUrlFromSetting)
{
    // Trailing slashes are cut first, so "/" becomes empty and falls back to the default like "".
    // What is left needs a scheme, "://" and something after it. The scheme may hold a plus sign
    // but not a leading digit or a blank.
    const struct
    {
        const char* value;
        std::string siteUrl;
    } cases[] = {
        {"http://x.example", "http://x.example"},
        {"http://x.example/", "http://x.example"},
        {"https://x.example/mirror//", "https://x.example/mirror"},
        {"ftp+s://x.example", "ftp+s://x.example"},
        {"", std::string(DefaultSiteUrl)},
        {"/", std::string(DefaultSiteUrl)},
        {"x.example", std::string(DefaultSiteUrl)},
        {"http://", std::string(DefaultSiteUrl)},
        {"://x.example", std::string(DefaultSiteUrl)},
        {"1http://x.example", std::string(DefaultSiteUrl)},
        {"ht tp://x.example", std::string(DefaultSiteUrl)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SiteUrlFromSetting(c.value), c.siteUrl) << c.value;
    }
    // The default itself must not be refused.
    EXPECT_EQ(SiteUrlFromSetting(DefaultSiteUrl), DefaultSiteUrl);
}

TEST(WebAddresses, OnlyHttpAndHttpsAreWebAddresses)
{
    for (const char* address : {"http://x.example/q1.asp", "HTTPS://x.example", "Http://x"}) {
        EXPECT_TRUE(IsWebAddress(address)) << address;
    }
    // The match is made from the first character and needs the whole "://": a leading blank, a
    // single slash or one more letter in the scheme is enough to be refused. A scheme that
    // SiteUrlFromSetting accepts, such as ftp, can still be refused here.
    for (const char* address :
         {"", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http:/x.example",
          " http://x.example", "-http://x", "httpx://x", "ftp://x.example"}) {
        EXPECT_FALSE(IsWebAddress(address)) << address;
    }
}
