/*
 * Tests the import page step by step: an app, a format if the app has several, a file, an optional
 * attachments folder and tags, then the import, its report and the mailed failure report. The
 * fixture opens the page through its command. Its helpers tap options, drop URLs on the file or
 * attachments input, answer the document picker by hand and capture the mail the action button
 * sends. Tests read the page through makeState, the visibility of its parts, and the entries the
 * store holds once waitForTransfers and settle return. Standalone tests check the report view and
 * the static label and subject helpers.
 */
#include "Tests/Corvendale/Screens/ImportExport/TransferPageFixture.hpp"

#include "Corvendale/Screens/ImportExport/ImportFromFileC.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.AttachmentsToImportV.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.FileFormatsV.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.FileToImportV.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.ReportV.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.TagsToAddV.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.hpp"
#include "Corvendale/Screens/ImportExport/ReportFailureItemV.hpp"
#include "Corvendale/Screens/ImportExport/ReportItemV.hpp"
#include "Corvendale/Screens/ImportExport/TransferInProgressV.hpp"

#include "Shared/Screens/FileURLInput.hpp"

#include "Basalwork/Base/CSVParserError.hpp"
#include "Basalwork/Interface/BorderShadowableTextView.hpp"
#include "Basalwork/Interface/MultilineTextInput.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIContentSizeCategory.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"
#include "Platform/UIKit/UIFont.hpp"
#include "Platform/UIKit/UILabel.hpp"

using Corvendale::ImportFromFileC;
using Corvendale::ImportFromFileV;
using Foundation::String;
using Shared::ImporterApp;
using Shared::ImporterFileFormat;
using PageState = Corvendale::ImportFromFileVState;

namespace {

class ImportPage : public CorvendaleTests::TransferPageFixture {
protected:
    void SetUp() override
    {
        TransferPageFixture::SetUp();
        page = open<ImportFromFileC>("handleImportFromFileCommand");
    }
    const std::shared_ptr<ImportFromFileV>& view() const { return page->customView(); }
    // The option index is the enum value cast to size_t, so option views must be in enum order.
    void chooseApp(ImporterApp app) { driver.tap(view()->appsV()->optionVs()[static_cast<std::size_t>(app)]); }
    // The button sits at the foot of the page, which the driver need not scroll to.
    void pressAction()
    {
        view()->actionButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
        settle();
    }
    // Dropped on the file input, or on the attachments input for a folder.
    void drop(const std::filesystem::path& path, bool isDirectory = false)
    {
        // isDirectory chooses both the input and the URL's directory flag.
        const auto& input = isDirectory ? view()->attachmentsToImportV()->fileURLInput() : view()->fileToImportV()->fileURLInput();
        input->drop({url(path, isDirectory)});
        settle();
    }
    // Chosen in the document picker the page presents.
    void pick(const std::filesystem::path& path)
    {
        // The picker is requested through the file view's delegate call.
        page->didRequestFileURLPicker(*view()->fileToImportV());
        settle();
        auto picker = std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(page->presentedViewController());
        ASSERT_NE(picker, nullptr);
        // Dismissed before the answer is given, then the delegate receives the single URL.
        picker->dismiss(false);
        page->documentPicker(*picker, {url(path)});
        settle();
    }
    bool shows(const UIKit::UIView& part) const { return Basalwork::isVisible(part); }
    // The report mail the action button hands to the mail program, decoded; empty when none or several.
    std::string mailedByPressingAction()
    {
        std::vector<Foundation::URL> mailed;
        // This handler accepts every URL, records it and reports success to the page.
        UIKit::UIApplication::setExternalURLHandler({[](const Foundation::URL&) { return true; },
                                                     [&mailed](const Foundation::URL& url, std::function<void(bool)> done) {
                                                         mailed.push_back(url);
                                                         done(true);
                                                     }});
        pressAction();
        // Reset, so that no later test uses this handler.
        UIKit::UIApplication::setExternalURLHandler({});
        EXPECT_EQ(mailed.size(), 1U);
        // Decoded, so that searches can use plain text such as "subject=" and the ===== rules.
        return mailed.size() == 1 ? Foundation::percentDecoded(mailed.front().absoluteString().utf8()) : std::string();
    }

    // The page opened in SetUp; tests call its delegate methods directly.
    std::shared_ptr<ImportFromFileC> page;
};

TEST_F(ImportPage, ABrowserExportGoesInThroughEveryStepAndThePageStartsOverAfterTheReport)
{
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectApp {}));
    EXPECT_TRUE(shows(*view()->appsV()));
    EXPECT_FALSE(shows(*view()->fileFormatsV()));
    EXPECT_EQ(title(*view()->actionButton()), "Start Import");
    EXPECT_FALSE(view()->actionButton()->isEnabled());

    // An app with a single format skips the format step.
    chooseApp(ImporterApp::brave);
    // The single format is filled in, and there is no file yet.
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectFileURL {ImporterFileFormat::braveCSV, std::nullopt}));
    EXPECT_TRUE(shows(*view()->fileToImportV()));
    EXPECT_FALSE(view()->actionButton()->isEnabled());
    // The press is sent even though the button is disabled; the importer must stay idle.
    pressAction();
    EXPECT_TRUE(dependencies().importer->status().is<Shared::Importer::Status::Idle>()) << "no file, no import";

    // The count of 25 is the number of entries the store must hold after the import.
    pick(browserExport(25));
    // With a file chosen, the page moves to the attachments step, which also holds the tags.
    EXPECT_TRUE(page->makeState().is<PageState::SelectAttachmentsURL>());
    EXPECT_TRUE(shows(*view()->tagsToAddV()));
    EXPECT_FALSE(shows(*view()->attachmentsToImportV())) << "only this program's own exports come with attachments";
    EXPECT_TRUE(view()->actionButton()->isEnabled());

    // Running until the main loop hears of its end, which it may do while the press settles.
    view()->actionButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
    // Read before any settle, so the import still counts as running.
    EXPECT_TRUE(page->makeState().is<PageState::ImportInProgress>());
    waitForTransfers();
    settle();
    ASSERT_TRUE(page->makeState().is<PageState::ImportComplete>());
    EXPECT_TRUE(shows(*view()->reportV()));
    EXPECT_EQ(view()->reportV()->titleLabel()->text(), String("Success!"));
    EXPECT_EQ(title(*view()->actionButton()), "Import From Another File");
    EXPECT_EQ(store->allEntries().size(), 25U);

    // After a report, the action starts the page over at app selection.
    pressAction();
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectApp {}));
    EXPECT_FALSE(shows(*view()->reportV()));
}

// Clearing the attachments keeps the file and the tags. Clearing the file drops back to file
// selection, and the tags go with it. Clearing the format returns to the format choice.
TEST_F(ImportPage, ClearingAChoiceClearsWhatDependsOnItOnly)
{
    chooseApp(ImporterApp::corvendale);
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectFileFormat {ImporterApp::corvendale}));
    EXPECT_TRUE(shows(*view()->fileFormatsV()->exportRequirementLabel()));
    driver.tap(view()->fileFormatsV()->fileFormatsV()->optionVs()[static_cast<std::size_t>(ImporterFileFormat::corvendaleJSON)]);
    EXPECT_FALSE(shows(*view()->fileFormatsV()->exportRequirementLabel())) << "the instructions go once a format is chosen";
    // Content of just {}; the file is never imported here.
    TestSupport::writeText(folder / "export.json", "{}");
    drop(folder / "export.json");
    drop(folder, true);
    view()->tagsToAddV()->valueTextInput()->textView()->becomeFirstResponder();
    driver.type("work");
    ASSERT_EQ(page->makeState(),
              PageState(PageState::SelectAttachmentsURL {ImporterFileFormat::corvendaleJSON, url(folder / "export.json"), url(folder, true), String("work")}));
    EXPECT_TRUE(shows(*view()->attachmentsToImportV()));

    page->didSelect(std::optional<Foundation::URL>(), *view()->attachmentsToImportV());
    EXPECT_EQ(page->makeState(),
              PageState(PageState::SelectAttachmentsURL {ImporterFileFormat::corvendaleJSON, url(folder / "export.json"), std::nullopt, String("work")}));
    page->didSelect(std::optional<Foundation::URL>(), *view()->fileToImportV());
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectFileURL {ImporterFileFormat::corvendaleJSON, std::nullopt}));
    // The file is dropped again, so the format can be cleared from the file step.
    drop(folder / "export.json");
    page->didSelect(std::optional<ImporterFileFormat>(), *view()->fileFormatsV());
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectFileFormat {ImporterApp::corvendale}));
    page->didSelect(std::optional<ImporterApp>(), *view());
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectApp {}));
}

TEST_F(ImportPage, AFileOpenedFromOutsideWaitsForItsAppAndAFolderBecomesTheAttachments)
{
    // The opened file waits until an app and a format are chosen, then appears as the file to
    // import.
    const auto file = browserExport(1, "Corvendale.json");
    coordinator->openImportableFile(url(file));
    settle();
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectApp {}));
    chooseApp(ImporterApp::corvendale);
    driver.tap(view()->fileFormatsV()->fileFormatsV()->optionVs()[static_cast<std::size_t>(ImporterFileFormat::corvendaleJSON)]);
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectAttachmentsURL {ImporterFileFormat::corvendaleJSON, url(file), std::nullopt, std::nullopt}));
    // A directory opened from outside becomes the attachments folder of the page already open.
    coordinator->openImportableFile(url(folder, true));
    settle();
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectAttachmentsURL {ImporterFileFormat::corvendaleJSON, url(file), url(folder, true), std::nullopt}));
    EXPECT_EQ(coordinator->presentedViewController(), page) << "the open page took both; no second page";
}

// What the page gathered reaches the import: the typed tags land on every item it brings in.
TEST_F(ImportPage, TheTypedTagsGoOnEveryImportedItem)
{
    chooseApp(ImporterApp::brave);
    // Three entries, so exactly three items must carry the tags.
    drop(browserExport(3));
    view()->tagsToAddV()->valueTextInput()->textView()->becomeFirstResponder();
    // Typed as one comma-separated line; each entry must get both tags in the typed order.
    driver.type("work, travel");
    pressAction();
    waitForTransfers();
    settle();
    ASSERT_TRUE(page->makeState().is<PageState::ImportComplete>());
    const auto entries = store->allEntries();
    ASSERT_EQ(entries.size(), 3U);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.tags, (std::vector<String> {"work", "travel"})) << entry.title.utf8();
}

// Each picker's answer goes to its own choice: a folder picked for the attachments never replaces the
// file to import, and a picker that returns nothing changes nothing.
TEST_F(ImportPage, EachPickerFillsOnlyItsOwnChoice)
{
    chooseApp(ImporterApp::corvendale);
    driver.tap(view()->fileFormatsV()->fileFormatsV()->optionVs()[static_cast<std::size_t>(ImporterFileFormat::corvendaleJSON)]);
    TestSupport::writeText(folder / "export.json", "{}");
    // The file is picked first, so the attachments picker can start beside it.
    pick(folder / "export.json");
    const auto attachments = folder / "export";
    std::filesystem::create_directories(attachments);

    page->didRequestAttachmentsURLPicker(*view()->attachmentsToImportV());
    settle();
    auto picker = std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(page->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->directoryURL(), url(folder / "export")) << "it starts in the folder named like the export";
    picker->dismiss(false);
    settle();
    // An empty answer sets no attachments and keeps the file.
    page->documentPicker(*picker, {});
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectAttachmentsURL {ImporterFileFormat::corvendaleJSON, url(folder / "export.json"), std::nullopt, std::nullopt}));
    page->documentPicker(*picker, {url(attachments, true)});
    settle();
    EXPECT_EQ(page->makeState(),
              PageState(PageState::SelectAttachmentsURL {ImporterFileFormat::corvendaleJSON, url(folder / "export.json"), url(attachments, true), std::nullopt}));

    TestSupport::writeText(folder / "other.json", "{}");
    // A new file from the file picker replaces only the file; the attachments folder stays.
    pick(folder / "other.json");
    EXPECT_EQ(page->makeState(),
              PageState(PageState::SelectAttachmentsURL {ImporterFileFormat::corvendaleJSON, url(folder / "other.json"), url(attachments, true), std::nullopt}));
}

TEST_F(ImportPage, TagsAreReportedAsTypedAndReturnEndsEditing)
{
    chooseApp(ImporterApp::brave);
    drop(browserExport(1));
    auto input = view()->tagsToAddV()->valueTextInput()->textView();
    input->becomeFirstResponder();
    // The two pieces join into one text, which the state keeps as typed without splitting it at
    // commas.
    driver.type("a");
    driver.type("b, c");
    EXPECT_EQ(page->makeState().as<PageState::SelectAttachmentsURL>()->tagsToAddText, String("ab, c"));
    // Return ends editing instead of adding a line.
    driver.press("Return");
    EXPECT_FALSE(input->isFirstResponder());
    EXPECT_EQ(input->text(), String("ab, c")) << "Return adds no line";
}

// The tags question and what is typed under it grow with the person's text size, and shrink back.
TEST_F(ImportPage, TheTagsFollowTheTextSize)
{
    chooseApp(ImporterApp::brave);
    drop(browserExport(1));
    const auto& tags = *view()->tagsToAddV();
    auto input = tags.valueTextInput()->textView();
    // Point sizes at the starting text size.
    const auto question = tags.titleLabel()->font()->pointSize();
    const auto typed = input->font()->pointSize();
    // The largest accessibility size must enlarge both; back at large, the starting sizes must
    // return exactly.
    UIKit::UIApplication::shared()->setPreferredContentSizeCategory(UIKit::UIContentSizeCategory::accessibilityExtraExtraExtraLarge());
    settle();
    EXPECT_GT(tags.titleLabel()->font()->pointSize(), question);
    EXPECT_GT(input->font()->pointSize(), typed);
    UIKit::UIApplication::shared()->setPreferredContentSizeCategory(UIKit::UIContentSizeCategory::large());
    settle();
    EXPECT_EQ(tags.titleLabel()->font()->pointSize(), question);
    EXPECT_EQ(input->font()->pointSize(), typed);
}

TEST_F(ImportPage, AMissingColumnNamesItAndTheLabelsTheFormatNeeds)
{
    chooseApp(ImporterApp::brave);
    // The header lacks the username column, so the state names "username" as the missing label.
    TestSupport::writeText(folder / "broken.csv", "name,url,password\nSite,https://a.example,secret\n");
    drop(folder / "broken.csv");
    pressAction();
    waitForTransfers();
    settle();
    ASSERT_EQ(page->makeState(), PageState(PageState::ImportFailedToAccessRequiredColumnLabel {ImporterFileFormat::braveCSV, String("username")}));
    EXPECT_EQ(view()->reportV()->titleLabel()->text(), String("Oops! Something went wrong"));
    const auto& failures = *view()->reportV()->failuresItemV();
    // The message lists every label the format needs, in order.
    EXPECT_NE(failures.messageTextView()->text().utf8().find("name, url, username, password"), std::string::npos);
    EXPECT_FALSE(Basalwork::isVisible(*failures.failureTextView())) << "nothing to report by mail";
    EXPECT_EQ(title(*view()->actionButton()), "Import From Another File");
    // Nothing goes in when a required column is missing.
    EXPECT_TRUE(store->allEntries().empty());
}

TEST_F(ImportPage, AReportMailCarriesTheEditedFailureTextAndAReportNoMailTookStaysAsTyped)
{
    chooseApp(ImporterApp::brave);
    // Neither a CSV file nor any other: the import fails as a whole.
    TestSupport::writeText(folder / "empty.csv", "");
    drop(folder / "empty.csv");
    pressAction();
    waitForTransfers();
    settle();
    ASSERT_TRUE(page->makeState().is<PageState::ImportFailed>());
    EXPECT_EQ(title(*view()->actionButton()), "Report Error");
    auto& failureText = *view()->reportV()->failuresItemV()->failureTextView();
    failureText.setText(String("edited ***"));

    // No program takes mail, or the one that does fails: the alert says so, and the report stays with
    // what was typed into it.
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
        EXPECT_TRUE(page->makeState().is<PageState::ImportFailed>());
        EXPECT_EQ(view()->reportV()->failureText(), String("edited ***"));
        page->dismiss(false);
        settle();
    }

    const auto mail = mailedByPressingAction();
    // The subject and the body name the app and the file kind, and the edited text sits between
    // the ===== rules.
    EXPECT_NE(mail.find("subject=Brave import error"), std::string::npos) << mail;
    EXPECT_NE(mail.find("import from Brave csv."), std::string::npos) << mail;
    EXPECT_NE(mail.find("=====\n\nedited ***\n\n====="), std::string::npos) << mail;
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectApp {})) << "once mailed, the page starts over";
}

TEST_F(ImportPage, APageReopenedDuringAnImportShowsItWithCancelAndCannotStartASecond)
{
    chooseApp(ImporterApp::brave);
    // The full count of 300 is one of the two outcomes accepted at the end.
    drop(browserExport(300));
    // The importer announces the outcome on the main loop, which does not turn until the test says so.
    view()->actionButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
    ASSERT_TRUE(page->makeState().is<PageState::ImportInProgress>());
    // Closing the first page with Done leaves the import running, as the reopened page shows.
    page->didSelectDone(*view()->headerV());
    auto reopened = Foundation::make<ImportFromFileC>(coordinator, std::nullopt);
    reopened->loadViewIfNeeded();
    const auto state = reopened->makeState();
    ASSERT_TRUE(state.is<PageState::ImportInProgress>()) << "opening the page left the running import alone";
    EXPECT_EQ(title(*reopened->customView()->actionButton()), "Cancel Import");
    EXPECT_TRUE(Basalwork::isVisible(*reopened->customView()->importInProgressV()));

    // Cancel asks the running import to stop; whether it stopped in time or had finished, the vault holds
    // all of the file or none of it.
    reopened->didSelectActionButton(*reopened->customView());
    // The cancel sets the flag on the very progress object the reopened state holds.
    EXPECT_TRUE(state.as<PageState::ImportInProgress>()->progress->isCancelled());
    waitForTransfers();
    settle();
    const auto count = store->allEntries().size();
    // All or nothing: no partial count is accepted.
    EXPECT_TRUE(count == 0 || count == 300) << count;
}

TEST(ImportFailureReport, NamesTheFileKindByFormat)
{
    // Each label is a lowercase file kind, the one the mail body puts after the app name.
    EXPECT_EQ(ImportFromFileC::fileFormatLabel(ImporterFileFormat::elpassExport), String("elpassexport"));
    EXPECT_EQ(ImportFromFileC::fileFormatLabel(ImporterFileFormat::onePasswordCSV), String("csv"));
    EXPECT_EQ(ImportFromFileC::fileFormatLabel(ImporterFileFormat::onePassword1PUX), String("1pux"));
    EXPECT_EQ(ImportFromFileC::fileFormatLabel(ImporterFileFormat::keePassXML), String("xml"));
    EXPECT_EQ(ImportFromFileC::failureReportSubject(ImporterFileFormat::bitwardenJSON, false), String("Bitwarden import failures"));
}

TEST(ImportReport, NumbersTheFailuresAndHidesWhatDidNotHappen)
{
    // The report view is built on its own and given states through update.
    auto report = Foundation::make<Corvendale::ImportFromFileVReportV>();
    // With both counts zero and no failures, the skipped and failures items stay hidden.
    report->update(Corvendale::ImportFromFileVReportV::Completed {{ImporterFileFormat::braveCSV, 0, 0, {}}});
    EXPECT_EQ(report->titleLabel()->text(), String("Success!"));
    EXPECT_EQ(report->successfullyImportedItemV()->titleLabel()->text(), String("0 items successfully imported."));
    EXPECT_FALSE(Basalwork::isVisible(*report->skippedItemV()));
    EXPECT_FALSE(Basalwork::isVisible(*report->failuresItemV()));

    // Two failures switch the title to partial success. Each failure is numbered from 1 as
    // "Failure n:" followed by its text, with a blank line between failures.
    report->update(Corvendale::ImportFromFileVReportV::Completed {{ImporterFileFormat::braveCSV, 3, 2, {String("row 4"), String("row 9")}}});
    EXPECT_EQ(report->titleLabel()->text(), String("Success... well mostly"));
    EXPECT_TRUE(Basalwork::isVisible(*report->skippedItemV()));
    EXPECT_EQ(report->failureText(), String("Failure 1:\nrow 4\n\nFailure 2:\nrow 9"));

    // A blank error hides the box, but keeps what it held.
    report->update(Corvendale::ImportFromFileVReportV::Failed {String("  ")});
    EXPECT_FALSE(Basalwork::isVisible(*report->failuresItemV()->failureTextView()));
    // A failed report hides the success item.
    EXPECT_FALSE(Basalwork::isVisible(*report->successfullyImportedItemV()));
}

TEST_F(ImportPage, RowsThatCannotBeReadAreReportedAndTheOthersGoIn)
{
    chooseApp(ImporterApp::brave);
    // The middle row has one field too many, so it fails while the two other rows import.
    TestSupport::writeText(folder / "some.csv",
                           "name,url,username,password\nSite,https://a.example,alice,secret\nOdd,https://b.example,bob,secret,extra\n"
                           "Other,https://c.example,carol,secret\n");
    pick(folder / "some.csv");
    pressAction();
    waitForTransfers();
    settle();
    ASSERT_TRUE(page->makeState().is<PageState::ImportCompleteWithFailures>());
    EXPECT_EQ(view()->reportV()->titleLabel()->text(), String("Success... well mostly"));
    EXPECT_EQ(view()->reportV()->successfullyImportedItemV()->titleLabel()->text(), String("2 items successfully imported."));
    EXPECT_TRUE(view()->reportV()->failureText().utf8().starts_with("Failure 1:\n")) << view()->reportV()->failureText().utf8();
    // With failures, the action offers to report them.
    EXPECT_EQ(title(*view()->actionButton()), "Report Failures");
    EXPECT_EQ(store->allEntries().size(), 2U);

    // The failures mail has its own subject and wording, unlike the mail for an import that failed
    // as a whole.
    const auto mail = mailedByPressingAction();
    EXPECT_NE(mail.find("subject=Brave import failures"), std::string::npos) << mail;
    EXPECT_NE(mail.find("the following failures while attempting to import from Brave csv."), std::string::npos) << mail;
    EXPECT_EQ(page->makeState(), PageState(PageState::SelectApp {})) << "started over";
}

} // namespace
