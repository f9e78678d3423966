/*
 * Checks how web addresses are built, which browser is found and what reaches it. The fixture
 * fills `state` with a site and an aid value, and the functions under test read their addresses
 * and the browser path from it. A recording browser notes the arguments of each launch, so a test
 * can compare them with the address it asked for. Launches arrive with a delay and add up over a
 * test, so a test waits for the running total before it reads the last one. Where nothing can be
 * opened, the message windows are checked instead.
 */
#include "shell/WebLinks.h"

#include "core/ExamState.h"
#include "shell/CodePageText.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/RecordingBrowser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString InstallMessage = QStringLiteral("Proctora Gold has not found a\n"
                                              "compatible browser for this operation\n"
                                              "\n"
                                              "You need to install either:\n"
                                              "Microsoft Internet Explorer\n"
                                              "Netscape Navigator\n"
                                              "to use this feature");

QString NotOpenedMessage(const QString& address)
{
    return QStringLiteral("Web Page not opened\nPlease try again or manually open:\n") + address +
           QStringLiteral("in your web-browser");
}

} // namespace

// Gives each test its own program folder, recording browser and state. BrowserPath is left for the
// test to set, since finding it is one of the things tested.
class WebLinksTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        state.AppFolder = ToFileSystem(appFolder.path());
        state.SiteUrl = "http://site.test";
        state.AidValue = "0";
        // Builds the page addresses from SiteUrl and AidValue, so it must come after both are set
        // and be called again when either changes.
        SetWebAddresses(state);
    }

    QTemporaryDir appFolder;
    RecordingBrowser browser;
    ExamState state;
};

TEST_F(WebLinksTest, EveryPageOpensItsAddressThroughTheBrowser)
{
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
    // Nothing in the test names the browser: FindBrowser has to come up with the recording one by
    // itself.
    state.BrowserPath = FindBrowser(state);
    ASSERT_EQ(FromFileSystem(state.BrowserPath), browser.path());
    int opened = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(WebPageAddress(state, c.page), c.address);
        OpenWebPage(state, c.page);
        // The count goes up by one per page, because earlier launches stay in the record.
        ASSERT_TRUE(browser.waitForLaunches(++opened)) << c.address;
        EXPECT_EQ(browser.launches().last(), QStringList{QString::fromLatin1(c.address)});
    }
}

TEST_F(WebLinksTest, SharedShortcutsAndOtherAddresses)
{
    state.BrowserPath = ToFileSystem(browser.path());
    state.AidValue = "17";
    // Without this second call the stored addresses would still carry aid=0.
    SetWebAddresses(state);
    EXPECT_EQ(state.SponsorInfoUrl, "http://site.test/sponsor/info.asp?aid=17");
    // The sign-up address is stored without the aid value, which is added when the page is opened,
    // as the launch below shows. The sponsor address already contains it and must not get it
    // twice.
    EXPECT_EQ(state.SignUpUrl, "http://site.test/signup.asp");
    EXPECT_EQ(ExplanationAddress(state, "http://x.test/q1.asp"), "http://x.test/q1.asp?aid=17");
    EXPECT_EQ(ResultsReportPath(state), state.AppFolder + "/Results.htm");

    OpenSponsorPage(state);
    ASSERT_TRUE(browser.waitForLaunches(1));
    OpenSignUpPage(state);
    ASSERT_TRUE(browser.waitForLaunches(2));
    EXPECT_EQ(browser.launches(),
              (QList<QStringList>{{QStringLiteral("http://site.test/sponsor/info.asp?aid=17")},
                                  {QStringLiteral("http://site.test/signup.asp?aid=17")}}));
}

// Spaces, quotes, $(...) and backquotes must reach the browser literally and as a single argument,
// which would fail if the command went through a shell or were split at spaces.
TEST_F(WebLinksTest, AddressesGoUnchangedAsOneArgument)
{
    state.BrowserPath = ToFileSystem(browser.path());
    const std::string addresses[] = {
        "http://x.test/a b.asp?q=\"1\";$(touch /tmp/no)&r=`id`",
        "http://x.test/caf\xe9.asp",
    };
    int opened = 0;
    for (const std::string& address : addresses) {
        OpenWebPage(state, address);
        ASSERT_TRUE(browser.waitForLaunches(++opened));
        EXPECT_EQ(browser.launches().last(), QStringList{FromCodePage(address)});
    }
    // A local report keeps a folder name the code page lacks.
    const QString report =
        appFolder.path() + QStringLiteral("/\u041e\u0442\u0447\u0451\u0442 \u20ac.htm");
    // The path is passed in the file system's encoding. Going through the code page would lose the
    // Cyrillic letters of the name.
    OpenLocalPage(state, ToFileSystem(report));
    ASSERT_TRUE(browser.waitForLaunches(++opened));
    EXPECT_EQ(browser.launches().last(), QStringList{report});
}

TEST_F(WebLinksTest, NoBrowserGivesTheInstallMessageAndStartsNothing)
{
    // The same value that FindBrowser returns when it finds nothing.
    state.BrowserPath = "None";
    MessageAnswerer answers;
    // Two answers for two pages: each attempt must show the message again.
    answers.key(Qt::Key_Return).key(Qt::Key_Return);
    OpenWebPage(state, WebPage::Home);
    OpenSponsorPage(state);
    EXPECT_EQ(answers.texts(), (QStringList{InstallMessage, InstallMessage}));
    EXPECT_TRUE(browser.launches().isEmpty());
}

// These values are not the exact marker "None", so a start is attempted and its failure gives the
// other message, with the address to open by hand. Lower-case "none" counts as a path, too.
TEST_F(WebLinksTest, BrowserThatCannotStartGivesTheNotOpenedMessage)
{
    const struct
    {
        const char* browserPath;
    } cases[] = {{"/nonexistent/browser"}, {""}, {"none"}};
    for (const auto& c : cases) {
        state.BrowserPath = c.browserPath;
        MessageAnswerer answers(Qt::Key_Return);
        OpenWebPage(state, WebPage::Home);
        EXPECT_EQ(answers.texts(), QStringList{NotOpenedMessage(
                                       QStringLiteral("http://site.test/default.asp?aid=0"))})
            << c.browserPath;
    }
}

// A browser would read an argument with leading dashes as an option, so such an address is
// reported as not opened and never passed on.
TEST_F(WebLinksTest, AddressThatLooksLikeAnOptionIsRefused)
{
    state.BrowserPath = ToFileSystem(browser.path());
    MessageAnswerer answers(Qt::Key_Return);
    OpenWebPage(state, "--new-window?aid=0");
    EXPECT_EQ(answers.texts(), QStringList{NotOpenedMessage(QStringLiteral("--new-window?aid=0"))});
    EXPECT_TRUE(browser.launches().isEmpty());
}

// Goes down the order of choice one step at a time: $BROWSER, the first entry of a $BROWSER list,
// xdg-open on the PATH, and at last "None".
TEST_F(WebLinksTest, FindBrowserUsesBrowserThenXdgOpenAndRemovesItsScratchPage)
{
    const QString scratch = appFolder.filePath(QStringLiteral("prgweb.htm"));
    // A page left over from an earlier run must not get in the way, and must be gone afterwards.
    QFile old(scratch);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_EQ(FromFileSystem(FindBrowser(state)), browser.path());
    EXPECT_FALSE(QFile::exists(scratch));

    // A $BROWSER list: its first entry counts.
    qputenv("BROWSER", QFile::encodeName(browser.path()) + ":/usr/bin/other");
    EXPECT_EQ(FromFileSystem(FindBrowser(state)), browser.path());

    // A $BROWSER that is not there falls back to xdg-open; with neither there is none.
    QTemporaryDir bin;
    QFile xdgOpen(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(xdgOpen.open(QIODevice::WriteOnly));
    xdgOpen.write("#!/bin/sh\n");
    xdgOpen.close();
    // Without the execute permission the stub would not count as a program on the PATH.
    xdgOpen.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("BROWSER", "no-such-browser-here");
    // The PATH now holds only the stub's folder, so an xdg-open installed on the machine cannot be
    // found in its place.
    qputenv("PATH", QFile::encodeName(bin.path()));
    EXPECT_EQ(FromFileSystem(FindBrowser(state)), xdgOpen.fileName());
    // The program folder contains no xdg-open, which leaves nothing to fall back on.
    qputenv("PATH", QFile::encodeName(appFolder.path()));
    EXPECT_EQ(FindBrowser(state), "None");
    // The environment belongs to the whole process, so later tests would otherwise run with the
    // narrowed PATH.
    qputenv("PATH", path);
}

TEST_F(WebLinksTest, FindBrowserStillFindsOneWhenTheProgramFolderIsReadOnly)
{
    // The folder does not exist, so no scratch page can be written there. Unlike a permission bit,
    // this also holds when the tests run as root.
    state.AppFolder = ToFileSystem(appFolder.path()) + "/missing";
    EXPECT_EQ(FromFileSystem(FindBrowser(state)), browser.path());
}
