/*
 * Follows a web page from its address to the browser: the address is built from the site address
 * and aid value in ExamState, then passed to the program in BrowserPath, or a message appears
 * instead. FindBrowser picks that program from $BROWSER, then from xdg-open on the PATH, and
 * otherwise answers "None". RecordingBrowser lists the arguments of each launch and
 * MessageAnswerer keeps the text of each message box. A launch is recorded apart from the call
 * that caused it, so the tests wait for the expected count before they read the arguments.
 */
#include "widgets/WebLinks.h"

#include "core/ExamState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/RecordingBrowser.h"
#include "widgets/CodePageText.h"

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

class WebLinksTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        state_.AppFolder = ToFileSystem(appFolder_.path());
        state_.SiteUrl = "http://site.test";
        state_.AidValue = "0";
        // Has to come after SiteUrl and AidValue are set, since the page addresses are made from
        // them; a test that changes either one calls it again.
        SetWebAddresses(state_);
    }

    QTemporaryDir appFolder_;
    RecordingBrowser browser_;
    ExamState state_;
};

TEST_F(WebLinksTest, EveryPageOpensItsAddressThroughTheBrowser)
{
    state_.BrowserPath = FindBrowser(state_.AppFolder);
    ASSERT_EQ(FromFileSystem(state_.BrowserPath), browser_.path());
    int opened = 0;
    for (const WebPage page :
         {WebPage::Home, WebPage::About, WebPage::Resources, WebPage::BulletinBoard,
          WebPage::Downloads, WebPage::Guide, WebPage::MctsCtecs, WebPage::SponsorInfo,
          WebPage::SignUp, WebPage::Site}) {
        // Taken from the same state as the launch, so this test shows that the two agree, not what
        // each address should be.
        const QString address = QString::fromStdString(WebPageAddress(state_, page));
        OpenWebPage(state_, page);
        ASSERT_TRUE(browser_.waitForLaunches(++opened)) << address.toStdString();
        EXPECT_EQ(browser_.launches().last(), QStringList{address});
    }
}

TEST_F(WebLinksTest, SharedShortcutsOpenTheSponsorAndSignUpPages)
{
    state_.BrowserPath = ToFileSystem(browser_.path());
    state_.AidValue = "17";
    SetWebAddresses(state_);
    OpenSponsorPage(state_);
    ASSERT_TRUE(browser_.waitForLaunches(1));
    OpenSignUpPage(state_);
    ASSERT_TRUE(browser_.waitForLaunches(2));
    EXPECT_EQ(browser_.launches(),
              (QList<QStringList>{{QStringLiteral("http://site.test/sponsor/info.asp?aid=17")},
                                  {QStringLiteral("http://site.test/signup.asp?aid=17")}}));
}

TEST_F(WebLinksTest, AddressesGoUnchangedAsOneArgument)
{
    state_.BrowserPath = ToFileSystem(browser_.path());
    // A shell would split the first address at its space and run the commands in $( ) and
    // backticks. Arriving as one unchanged argument shows that no shell takes it apart.
    const std::string addresses[] = {
        "http://x.test/a b.asp?q=\"1\";$(touch /tmp/no)&r=`id`",
        "http://x.test/caf\xe9.asp",
    };
    int opened = 0;
    for (const std::string& address : addresses) {
        OpenWebPage(state_, address);
        ASSERT_TRUE(browser_.waitForLaunches(++opened));
        // The address bytes are in the code page, so \xe9 must reach the browser as é.
        EXPECT_EQ(browser_.launches().last(), QStringList{FromCodePage(address)});
    }
    // A local report keeps a folder name the code page lacks.
    const QString report =
        appFolder_.path() + QStringLiteral("/\u041e\u0442\u0447\u0451\u0442 \u20ac.htm");
    // The path goes through the file system conversion; by way of the code page its Cyrillic
    // letters would turn into question marks.
    OpenLocalPage(state_, ToFileSystem(report));
    ASSERT_TRUE(browser_.waitForLaunches(++opened));
    EXPECT_EQ(browser_.launches().last(), QStringList{report});
}

TEST_F(WebLinksTest, NoBrowserGivesTheInstallMessageAndStartsNothing)
{
    state_.BrowserPath = "None";
    MessageAnswerer answers;
    // Two keys, one for the message box of each call below.
    answers.key(Qt::Key_Return).key(Qt::Key_Return);
    OpenWebPage(state_, WebPage::Home);
    OpenSponsorPage(state_);
    EXPECT_EQ(answers.texts(), (QStringList{InstallMessage, InstallMessage}));
    EXPECT_TRUE(browser_.launches().isEmpty());
}

TEST_F(WebLinksTest, BrowserThatCannotStartGivesTheNotOpenedMessage)
{
    const struct
    {
        const char* browserPath;
    } cases[] = {{"/nonexistent/browser"}, {""}, {"none"}};
    for (const auto& c : cases) {
        state_.BrowserPath = c.browserPath;
        MessageAnswerer answers(Qt::Key_Return);
        OpenWebPage(state_, WebPage::Home);
        EXPECT_EQ(answers.texts(), QStringList{NotOpenedMessage(
                                       QStringLiteral("http://site.test/default.asp?aid=0"))})
            << c.browserPath;
    }
}

TEST_F(WebLinksTest, AddressThatLooksLikeAnOptionIsRefused)
{
    state_.BrowserPath = ToFileSystem(browser_.path());
    MessageAnswerer answers(Qt::Key_Return);
    // A browser would take the leading dashes for an option. BrowserPath is valid here, so the
    // message comes from the address alone and nothing is launched.
    OpenWebPage(state_, "--new-window?aid=0");
    EXPECT_EQ(answers.texts(), QStringList{NotOpenedMessage(QStringLiteral("--new-window?aid=0"))});
    EXPECT_TRUE(browser_.launches().isEmpty());
}

TEST_F(WebLinksTest, FindBrowserUsesBrowserThenXdgOpenAndRemovesItsScratchPage)
{
    // A page left in the program folder under the scratch name must be gone after the search, even
    // though this one was there before it.
    const QString scratch = appFolder_.filePath(QStringLiteral("prgweb.htm"));
    QFile old(scratch);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_EQ(FromFileSystem(FindBrowser(state_.AppFolder)), browser_.path());
    EXPECT_FALSE(QFile::exists(scratch));

    // A $BROWSER list: its first entry counts.
    qputenv("BROWSER", QFile::encodeName(browser_.path()) + ":/usr/bin/other");
    EXPECT_EQ(FromFileSystem(FindBrowser(state_.AppFolder)), browser_.path());

    // A $BROWSER that is not there falls back to xdg-open; with neither there is none.
    QTemporaryDir bin;
    QFile xdgOpen(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(xdgOpen.open(QIODevice::WriteOnly));
    xdgOpen.write("#!/bin/sh\n");
    xdgOpen.close();
    // The search wants a program it can execute, so the script gets the execute bit.
    xdgOpen.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // The PATH belongs to the whole process, so it is kept here and put back at the end.
    const QByteArray path = qgetenv("PATH");
    qputenv("BROWSER", "no-such-browser-here");
    // With this folder as the whole PATH, an xdg-open installed on the machine cannot be found
    // instead.
    qputenv("PATH", QFile::encodeName(bin.path()));
    EXPECT_EQ(FromFileSystem(FindBrowser(state_.AppFolder)), xdgOpen.fileName());
    // The program folder holds no xdg-open and $BROWSER still names a missing program, so both
    // sources fail.
    qputenv("PATH", QFile::encodeName(appFolder_.path()));
    EXPECT_EQ(FindBrowser(state_.AppFolder), "None");
    qputenv("PATH", path);
}

TEST_F(WebLinksTest, FindBrowserStillFindsOneWhenTheProgramFolderIsReadOnly)
{
    // A folder that does not exist refuses the scratch page even to root, who could still write
    // into a read-only one.
    state_.AppFolder = ToFileSystem(appFolder_.path()) + "/missing";
    EXPECT_EQ(FromFileSystem(FindBrowser(state_.AppFolder)), browser_.path());
}
