/*
 * Tests the export page through its states: choosing an app, then a format if the app has more
 * than one, then a folder, then the running export and its report. The fixture adds two entries
 * and opens the page through its command. Tests tap the option views, drop folder URLs on the
 * location input and press the action button. They read the outcome from makeState and from the
 * files written to the fixture's folder. The same action button starts, repeats, cancels or
 * reports depending on the state, so its title is checked along with the state.
 */
#include "Tests/Corvendale/Screens/ImportExport/TransferPageFixture.hpp"

#include "Corvendale/Screens/ImportExport/ExportToFileC.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileV.ExportLocationV.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileV.FileFormatsV.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileV.ReportV.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileV.hpp"
#include "Corvendale/Screens/ImportExport/ReportFailureItemV.hpp"
#include "Corvendale/Screens/ImportExport/ReportItemV.hpp"

#include "Shared/Screens/FileURLInput.hpp"
#include "Shared/Transfer/URL.hpp"

#include "Basalwork/Interface/BorderShadowableTextView.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UITextView.hpp"

#include <sys/stat.h>

using Corvendale::ExportToFileC;
using Corvendale::ExportToFileV;
using Foundation::String;
using Shared::ExporterApp;
using Shared::ExporterFileFormat;
using PageState = Corvendale::ExportToFileVState;
namespace fs = std::filesystem;

namespace {

class ExportPage : public CorvendaleTests::TransferPageFixture {
protected:
    void SetUp() override
    {
        TransferPageFixture::SetUp();
        // Two entries, the exportedCount each format must report.
        add("Mail", "hunter2");
        add("Bank", "correct horse");
        page = open<ExportToFileC>("handleExportToFileCommand");
    }
    const std::shared_ptr<ExportToFileV>& view() const { return page->exportToFileVC(); }
    // Options are looked up by the enum's value, so the option views must be in enum order.
    void chooseApp(ExporterApp app) { driver.tap(view()->appsV()->optionVs()[static_cast<std::size_t>(app)]); }
    void chooseFormat(ExporterFileFormat format) { driver.tap(view()->fileFormatsV()->fileFormatsV()->optionVs()[static_cast<std::size_t>(format)]); }
    void pressAction()
    {
        view()->actionButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
        settle();
    }
    // Every entry directly in the folder, used to see what an export left behind.
    std::vector<fs::path> written() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
        return files;
    }

    // The page opened in SetUp; tests call its delegate methods directly.
    std::shared_ptr<ExportToFileC> page;
};

TEST_F(ExportPage, EachFormatIsWrittenOwnerOnlyAndTheReportSaysWhere)
{
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectApp {}));
    EXPECT_FALSE(view()->actionButton()->isEnabled());
    // Each format is exported in turn into an emptied folder; the loop relies on the page
    // returning to the format step after each export.
    for (auto format : {ExporterFileFormat::corvendaleJSON, ExporterFileFormat::corvendaleCSV, ExporterFileFormat::bitwardenCSV,
                        ExporterFileFormat::keePassXCCSV, ExporterFileFormat::plainText}) {
        SCOPED_TRACE(Shared::titleText(format).utf8());
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto app = Shared::app(format);
        // After the first round the page waits at the format step of the previous app; when the
        // app differs, the app choice is cleared and the new app tapped.
        if (page->makeState() != PageState(PageState::SelectFileFormat {app})) {
            page->didSelect(std::optional<ExporterApp>(), *view());
            chooseApp(app);
        }
        // Apps with a single format skip the format step, so a format is tapped only when there is
        // a choice.
        if (Shared::availableFileFormats(app).size() > 1)
            chooseFormat(format);
        ASSERT_EQ(page->makeState(), PageState(PageState::SelectLocationURL {format, std::nullopt}));
        EXPECT_FALSE(view()->actionButton()->isEnabled()) << "no folder yet";
        EXPECT_FALSE(Basalwork::isVisible(*view()->exportLocationV()->warningLabel()));
        view()->exportLocationV()->fileURLInput()->drop({url(folder, true)});
        settle();
        EXPECT_TRUE(Basalwork::isVisible(*view()->exportLocationV()->warningLabel())) << "the folder will hold plain text";
        pressAction();
        waitForTransfers();
        settle();
        ASSERT_TRUE(page->makeState().is<PageState::ExportComplete>());
        EXPECT_EQ(title(*view()->actionButton()), "Export To Another Location");

        const auto report = page->makeState().as<PageState::ExportComplete>()->report;
        EXPECT_EQ(report.exportedCount, 2);
        ASSERT_TRUE(report.fileURL.has_value());
        const auto message = view()->reportV()->successfullyExportedItemV()->messageTextView()->text().utf8();
        // The report message names where the file went, in the form locationText gives.
        EXPECT_NE(message.find(Shared::locationText(*report.fileURL).utf8()), std::string::npos) << message;
        struct stat status {};
        ASSERT_EQ(::stat(report.fileURL->path().utf8().c_str(), &status), 0);
        // Masking with 0777 keeps only the permission bits, and 0600 means read and write for the
        // owner and nothing for group or others.
        EXPECT_EQ(status.st_mode & 0777, 0600U);

        // Back to the format step, the app kept.
        pressAction();
        EXPECT_EQ(page->makeState(), PageState(PageState::SelectFileFormat {app}));
    }
}

TEST_F(ExportPage, TheFormatNotesAndTheFolderQuestionFollowTheFormat)
{
    using Config = Corvendale::ExportToFileVFileFormatsV::Config;
    using V = Corvendale::ExportToFileVFileFormatsV;
    // warningText gives nothing for the program's own JSON format or when no format is chosen, and
    // a note on the format's limits for the two others checked.
    EXPECT_FALSE(V::warningText(Config {ExporterApp::corvendale, ExporterFileFormat::corvendaleJSON}));
    EXPECT_NE(V::warningText(Config {ExporterApp::keePassXC, ExporterFileFormat::keePassXCCSV})->utf8().find("supported by KeePassXC"),
              std::string::npos);
    EXPECT_NE(V::warningText(Config {ExporterApp::textFile, ExporterFileFormat::plainText})->utf8().find("cannot be re-imported"), std::string::npos);
    EXPECT_FALSE(V::warningText(Config {ExporterApp::textFile, std::nullopt}));

    chooseApp(ExporterApp::corvendale);
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectFileFormat {ExporterApp::corvendale}));
    chooseFormat(ExporterFileFormat::corvendaleCSV);
    // A format of the program's own app asks for a place for the file and its attachments.
    EXPECT_EQ(view()->exportLocationV()->titleLabel()->text(), String("Where would you like to save the exported file and attachments?"));
    // Clearing the format and then the app returns the page to app selection, so another app can
    // be chosen.
    page->didSelect(std::optional<ExporterFileFormat>(), *view()->fileFormatsV());
    page->didSelect(std::optional<ExporterApp>(), *view());
    chooseApp(ExporterApp::bitwarden);
    // The single format of that app asks only about the exported file.
    EXPECT_EQ(view()->exportLocationV()->titleLabel()->text(), String("Where would you like to save the exported file?"));
}

// Of several folders the picker returns the export goes to the first; a picker that returns none
// keeps the folder chosen.
TEST_F(ExportPage, ThePickerChoosesTheFirstFolderItReturnsAndNoneKeepsTheFolder)
{
    chooseApp(ExporterApp::bitwarden);
    const auto first = folder / "first";
    const auto second = folder / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    // The picker is requested through the location view's delegate call.
    page->didRequestLocationURLPicker(*view()->exportLocationV());
    settle();
    auto picker = std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(page->presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->dismiss(false);
    settle();
    // The delegate is called by hand with two folders; only the first is taken.
    page->documentPicker(*picker, {url(first, true), url(second, true)});
    settle();
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectLocationURL {ExporterFileFormat::bitwardenCSV, url(first, true)}));
    // An empty answer leaves the chosen folder as it was.
    page->documentPicker(*picker, {});
    settle();
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectLocationURL {ExporterFileFormat::bitwardenCSV, url(first, true)}));

    pressAction();
    waitForTransfers();
    settle();
    ASSERT_TRUE(page->makeState().is<PageState::ExportComplete>());
    const auto report = page->makeState().as<PageState::ExportComplete>()->report;
    ASSERT_TRUE(report.fileURL.has_value());
    // The file lands in the first folder, and the second stays empty.
    EXPECT_EQ(fs::path(report.fileURL->path().utf8()).parent_path(), first);
    EXPECT_TRUE(fs::is_empty(second));
}

TEST_F(ExportPage, AReopenedPageShowsTheRunningExportAndACancelledOneLeavesNoFile)
{
    chooseApp(ExporterApp::bitwarden);
    view()->exportLocationV()->fileURLInput()->drop({url(folder, true)});
    settle();
    // No settle follows, so the state is read while the export still counts as in progress.
    pressAction();
    // The exporter announces the outcome on the main loop, which does not turn until the test says so.
    ASSERT_TRUE(page->makeState().is<PageState::ExportInProgress>());
    // A second page on the same coordinator shows the export already running rather than starting
    // fresh.
    auto reopened = Foundation::make<ExportToFileC>(coordinator, std::nullopt);
    reopened->loadViewIfNeeded();
    const auto state = reopened->makeState();
    ASSERT_TRUE(state.is<PageState::ExportInProgress>()) << "opening the page left the running export alone";
    EXPECT_EQ(title(*reopened->exportToFileVC()->actionButton()), "Cancel Export");
    // Cancel on the reopened page reaches the very progress object its state holds.
    reopened->didSelectActionButton(*reopened->exportToFileVC());
    EXPECT_TRUE(state.as<PageState::ExportInProgress>()->progress->isCancelled());
    waitForTransfers();
    settle();
    // Cancelled in time, nothing is left; finished first, the one whole file.
    if (reopened->makeState().is<PageState::ExportFailed>()) {
        EXPECT_TRUE(written().empty());
        EXPECT_EQ(title(*reopened->exportToFileVC()->actionButton()), "Report Error");
    } else {
        EXPECT_EQ(written().size(), 1U);
    }
}

TEST_F(ExportPage, AReportNoMailTookStaysAsTypedUntilOneTakesIt)
{
    chooseApp(ExporterApp::bitwarden);
    // The chosen folder goes before the export starts: the export fails.
    view()->exportLocationV()->fileURLInput()->drop({url(folder, true)});
    settle();
    // Removing the folder after it was chosen makes the write fail.
    fs::remove_all(folder);
    pressAction();
    waitForTransfers();
    settle();
    fs::create_directories(folder);
    ASSERT_TRUE(page->makeState().is<PageState::ExportFailed>());
    auto& failureText = *view()->reportV()->failuresItemV()->failureTextView();
    // The failure text is edited, so the test can see the edit survive failed mails and reach the
    // mail that is sent.
    failureText.setText(String("edited ***"));

    using Handler = UIKit::UIApplication::ExternalURLHandler;
    // Two ways mail can fail: the handler refuses the URL, or it accepts the URL and then reports
    // failure through done(false).
    for (const auto& [way, handler] : {std::pair {"no mail program", Handler {[](const Foundation::URL&) { return false; }, nullptr}},
                                       std::pair {"the mail program failed",
                                                  Handler {[](const Foundation::URL&) { return true; },
                                                           [](const Foundation::URL&, std::function<void(bool)> done) { done(false); }}}}) {
        SCOPED_TRACE(way);
        UIKit::UIApplication::setExternalURLHandler(handler);
        pressAction();
        auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(page->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), std::optional(String("Unable to Send Mail")));
        EXPECT_TRUE(page->makeState().is<PageState::ExportFailed>());
        EXPECT_EQ(view()->reportV()->failureText(), String("edited ***"));
        // The alert is dismissed before the next round.
        page->dismiss(false);
        settle();
    }

    std::vector<Foundation::URL> mailed;
    // This handler accepts every URL, records it and reports success.
    UIKit::UIApplication::setExternalURLHandler({[](const Foundation::URL&) { return true; },
                                                 [&mailed](const Foundation::URL& url, std::function<void(bool)> done) {
                                                     mailed.push_back(url);
                                                     done(true);
                                                 }});
    pressAction();
    // Reset, so that no later test uses this handler.
    UIKit::UIApplication::setExternalURLHandler({});
    ASSERT_EQ(mailed.size(), 1U);
    // The mail URL is percent-encoded, so it is decoded before the edited text is searched for.
    EXPECT_NE(Foundation::percentDecoded(mailed.front().absoluteString().utf8()).find("edited ***"), std::string::npos);
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectFileFormat {ExporterApp::bitwarden})) << "once mailed, the page starts again";
}

TEST(ExportFailureReport, NamesTheAppAndTheFileKind)
{
    // The subject names the format's app.
    EXPECT_EQ(ExportToFileC::failureReportSubject(ExporterFileFormat::bitwardenCSV, false), String("Bitwarden export failures"));
    const auto body = ExportToFileC::failureReportBody(ExporterFileFormat::plainText, true, String("edited")).utf8();
    // The body names the app and the file kind, then puts the given text between ===== rules with
    // a blank line on each side.
    EXPECT_NE(body.find("following error while attempting export to Text File txt."), std::string::npos) << body;
    EXPECT_NE(body.find("=====\n\nedited\n\n====="), std::string::npos);
}

} // namespace
