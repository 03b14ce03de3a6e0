/*
 * Drives the import page from optional choices (app, format, file, attachments folder, tags text)
 * and the importer's shared status. makeState turns these into one view state, and updateView
 * renders it. View callbacks, the two document pickers and the outside entry points select and
 * selectAttachmentsURL change the choices and re-render. An observer set up in viewDidLoad
 * re-renders on every importer status change and is removed in the destructor. Both pickers report
 * to one delegate method, so m_documentPickerContext records which picker was presented last.
 */
#include "Corvendale/Screens/Details/MailCoordinator.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileC.hpp"

#include "Corvendale/Screens/ImportExport/ImportFromFileCDelegate.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.hpp"

#include "Shared/Model/Global.hpp"
#include "Shared/Screens/UIViewController.hpp"
#include "Shared/Transfer/Importer.hpp"

#include "Basalwork/Base/Bundle.hpp"
#include "Basalwork/Base/CSVParserError.hpp"
#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"

namespace Corvendale {

using State = ImportFromFileVState;

// A file URL given here is not cleared by viewDidLoad; it is shown once an app and format are
// chosen.
ImportFromFileC::ImportFromFileC(const std::shared_ptr<ImportFromFileCDelegate>& delegate, std::optional<Foundation::URL> fileURL)
    : UIViewController(std::nullopt, nullptr)
    , m_delegate(delegate)
    , m_selectedFileURL(std::move(fileURL))
{
}

ImportFromFileC::~ImportFromFileC()
{
    // Only a controller whose view loaded registered an observer to remove.
    if (m_observer)
        dependencies().notificationCenter->removeObserver(m_observer.get());
}

void ImportFromFileC::loadView()
{
    // The view is kept in m_customView, which updateView, the button handler and the failure
    // report read.
    m_customView = Foundation::make<ImportFromFileV>(std::static_pointer_cast<ImportFromFileVDelegate>(sharedSelf(this)));
    setView(m_customView);
}

void ImportFromFileC::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Leaves a running import alone, so that the page shows it with its Cancel rather than a second start.
    dependencies().importer->resetStatus();
    // The first render is unanimated, so the page opens on the current step or on a running
    // import.
    updateView(false, false);
    startObservingImporter();
}

void ImportFromFileC::select(const Foundation::URL& fileURL, bool animated)
{
    // Replaces the file and leaves the other choices as they are, then scrolls so the next step is
    // in view.
    m_selectedFileURL = fileURL;
    updateView(animated, true);
}

void ImportFromFileC::selectAttachmentsURL(const Foundation::URL& attachmentsURL, bool animated)
{
    // Same as select, but for the attachments folder.
    m_selectedAttachmentsURL = attachmentsURL;
    updateView(animated, true);
}

void ImportFromFileC::startObservingImporter()
{
    // A weak capture means a late notification does nothing once the controller is gone; updates
    // run on the main queue.
    std::weak_ptr<ImportFromFileC> weak = sharedSelf(this);
    m_observer = dependencies().notificationCenter->addObserver(Shared::Importer::importerDidUpdateImportStatus(), dependencies().importer,
                                                                Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                                                                    if (auto self = weak.lock())
                                                                        self->updateView(true, false);
                                                                });
}

State ImportFromFileC::makeState() const
{
    // The importer's status outranks the choices. A running, finished or failed import decides the
    // state, and the choices pick the step only when none of these applies.
    const auto& status = dependencies().importer->status();
    using Status = Shared::Importer::Status;
    if (const auto* running = status.as<Status::InProgress>())
        return State::ImportInProgress {running->fileFormat, running->progress};
    if (const auto* completed = status.as<Status::Completed>()) {
        if (completed->report.failures.empty())
            return State::ImportComplete {completed->report};
        return State::ImportCompleteWithFailures {completed->report};
    }
    if (const auto* failed = status.as<Status::Failed>()) {
        // dynamic_cast yields null for a null error or a non-CSV one. Only a CSV error naming a
        // missing required column gets its own state, with the label. Every other failure becomes
        // ImportFailed, with its description or an empty string.
        const auto* csvError = dynamic_cast<const Basalwork::CSVParserError*>(failed->error.get());
        if (csvError)
            if (const auto* missing = csvError->as<Basalwork::CSVParserError::FailedToAccessRequiredColumnLabel>())
                return State::ImportFailedToAccessRequiredColumnLabel {failed->fileFormat, missing->label};
        return State::ImportFailed {failed->fileFormat, Foundation::String(failed->error ? failed->error->description() : std::string())};
    }
    if (!m_selectedApp)
        return State::SelectApp {};
    if (!m_selectedFileFormat)
        return State::SelectFileFormat {*m_selectedApp};
    // Reaching this step means no file is set, so the state carries none.
    if (!m_selectedFileURL)
        return State::SelectFileURL {*m_selectedFileFormat, std::nullopt};
    // Once a file is set, one step holds the file, the optional attachments folder and the tags
    // text, all of which startImport passes on.
    return State::SelectAttachmentsURL {*m_selectedFileFormat, m_selectedFileURL, m_selectedAttachmentsURL, m_tagsToAddText};
}

void ImportFromFileC::updateView(bool animated, bool scrollToBottom)
{
    loadViewIfNeeded();
    const auto state = makeState();
    std::weak_ptr<ImportFromFileC> weak = sharedSelf(this);
    Shared::perform(
        *this, [this, &state] { m_customView->update(state); }, animated, animationDuration,
        [weak, scrollToBottom, animated] {
            if (auto self = weak.lock(); self && scrollToBottom)
                self->m_customView->scrollToBottom(animated);
        });
}

// MARK: - The page's choices

void ImportFromFileC::didSelect(const std::optional<Shared::ImporterApp>& app, ImportFromFileV&)
{
    if (app) {
        m_selectedApp = app;
        const auto formats = Shared::availableFileFormats(*app);
        // An app with a single format gets it picked automatically, so the page moves straight to
        // the file step.
        if (formats.size() == 1)
            m_selectedFileFormat = formats.front();
        return updateView(true, true);
    }
    // Clearing the app clears every later choice, since all of them are made within it.
    m_selectedApp.reset();
    m_selectedFileFormat.reset();
    m_selectedFileURL.reset();
    m_selectedAttachmentsURL.reset();
    m_tagsToAddText.reset();
    updateView(true, false);
}

void ImportFromFileC::didSelect(const std::optional<Shared::ImporterFileFormat>& fileFormat, ImportFromFileVFileFormatsV&)
{
    if (fileFormat) {
        m_selectedFileFormat = fileFormat;
        return updateView(true, true);
    }
    // Clearing the format clears the file, attachments and tags chosen for it.
    m_selectedFileFormat.reset();
    m_selectedFileURL.reset();
    m_selectedAttachmentsURL.reset();
    m_tagsToAddText.reset();
    updateView(true, false);
}

void ImportFromFileC::didSelect(const std::optional<Foundation::URL>& fileURL, ImportFromFileVFileToImportV&)
{
    if (fileURL) {
        m_selectedFileURL = fileURL;
        return updateView(true, true);
    }
    // Clearing the file also clears the attachments folder and tags.
    m_selectedFileURL.reset();
    m_selectedAttachmentsURL.reset();
    m_tagsToAddText.reset();
    updateView(true, false);
}

void ImportFromFileC::didFailToSelectFileURL(const Foundation::ErrorPtr& error, ImportFromFileVFileToImportV&)
{
    // A callback without an error object is ignored; otherwise the unexpected-error handler gets
    // it, with this callback's name.
    if (error)
        handleUnexpectedError(*error, Foundation::String("didFailToSelectFileURL(error:fileToImportV:)"));
}

void ImportFromFileC::didRequestFileURLPicker(ImportFromFileVFileToImportV&)
{
    // Without a format there is no type to filter by, so no picker opens; the picker offers only
    // files of that format's type.
    if (!m_selectedFileFormat)
        return;
    auto picker = Foundation::make<UIKit::UIDocumentPickerViewController>(std::vector {Shared::utType(*m_selectedFileFormat)});
    picker->setDelegate(std::static_pointer_cast<UIKit::UIDocumentPickerDelegate>(sharedSelf(this)));
    // Set before presenting, so documentPicker stores the returned URL as the file.
    m_documentPickerContext = DocumentPickerContext::selectFileURL;
    present(picker, true);
}

void ImportFromFileC::didSelect(const std::optional<Foundation::URL>& attachmentsURL, ImportFromFileVAttachmentsToImportV&)
{
    m_selectedAttachmentsURL = attachmentsURL;
    // A nullopt clears the folder; the page scrolls only when one was set.
    updateView(true, attachmentsURL.has_value());
}

void ImportFromFileC::didFailToSelectAttachmentsURL(const Foundation::ErrorPtr& error, ImportFromFileVAttachmentsToImportV&)
{
    if (error)
        handleUnexpectedError(*error, Foundation::String("didFailToSelectAttachmentsURL(error:attachmentsToImportV:)"));
}

void ImportFromFileC::didRequestAttachmentsURLPicker(ImportFromFileVAttachmentsToImportV&)
{
    presentAttachmentsURLPicker(true);
}

void ImportFromFileC::didUpdate(const Foundation::String& tagsToAddText, ImportFromFileV&)
{
    // An empty string is stored as a value, not as no tags, and is passed to the importer that
    // way.
    m_tagsToAddText = tagsToAddText;
    updateView(true, true);
}

void ImportFromFileC::didSelectDone(SettingsVHeaderV&)
{
    if (auto delegate = this->delegate())
        delegate->didSelectDone(*this);
}

// MARK: - The button

void ImportFromFileC::didSelectActionButton(ImportFromFileV&)
{
    const auto state = makeState();
    // Shared by both failure states. It resigns first responder so the failure text is settled,
    // mails the report, and starts over with a re-render only if the mail was handed over.
    auto reportAndStartOver = [this](Shared::ImporterFileFormat format, bool isError) {
        if (auto responder = Basalwork::findFirstResponder(*m_customView))
            responder->resignFirstResponder();
        std::weak_ptr<ImportFromFileC> weak = sharedSelf(this);
        presentFailureReport(format, isError, true, [weak](bool handedOver) {
            // A report no mail took stays, with what was typed into it, to be sent another way.
            if (auto self = weak.lock(); self && handedOver) {
                self->startOver();
                self->updateView(true, false);
            }
        });
    };
    if (const auto* fileStep = state.as<State::SelectFileURL>()) {
        if (fileStep->fileURL)
            startImport();
    } else if (state.is<State::SelectAttachmentsURL>()) {
        // At this step a file is already set, so the tap starts the import; attachments and tags
        // are optional.
        startImport();
    } else if (const auto* running = state.as<State::ImportInProgress>()) {
        // Cancelling goes through the import's Progress object, when one exists.
        if (running->progress)
            running->progress->cancel();
    } else if (state.is<State::ImportComplete>() || state.is<State::ImportFailedToAccessRequiredColumnLabel>()) {
        // A missing required column offers no report, only a fresh start, like a clean completion;
        // startOver does not render, so updateView follows.
        startOver();
        updateView(true, false);
    } else if (const auto* withFailures = state.as<State::ImportCompleteWithFailures>()) {
        reportAndStartOver(withFailures->report.fileFormat, false);
    } else if (const auto* failed = state.as<State::ImportFailed>()) {
        reportAndStartOver(failed->fileFormat, true);
    }
}

void ImportFromFileC::startImport()
{
    if (m_selectedFileFormat && m_selectedFileURL)
        return dependencies().importer->startImport(*m_selectedFileFormat, *m_selectedFileURL, m_selectedAttachmentsURL, m_tagsToAddText);
    updateView(true, true);
}

void ImportFromFileC::startOver()
{
    // Returns to the very first step, the app choice included.
    m_selectedApp.reset();
    m_selectedFileFormat.reset();
    m_selectedFileURL.reset();
    m_selectedAttachmentsURL.reset();
    m_tagsToAddText.reset();
    // Resetting the importer lets makeState reach the choices instead of the finished status.
    dependencies().importer->resetStatus();
}

// MARK: - Pickers

void ImportFromFileC::presentAttachmentsURLPicker(bool animated)
{
    auto picker = Foundation::make<UIKit::UIDocumentPickerViewController>(std::vector {UniformTypeIdentifiers::UTType::folder()});
    // The folder named like the export file, beside it.
    if (m_selectedFileURL)
        picker->setDirectoryURL(m_selectedFileURL->deletingPathExtension());
    // For example, a file at /x/backup.csv opens the picker at /x/backup.
    picker->setDelegate(std::static_pointer_cast<UIKit::UIDocumentPickerDelegate>(sharedSelf(this)));
    // Lets documentPicker store the result as the attachments folder.
    m_documentPickerContext = DocumentPickerContext::selectAttachmentsURL;
    present(picker, animated);
}

void ImportFromFileC::documentPicker(UIKit::UIDocumentPickerViewController&, const std::vector<Foundation::URL>& urls)
{
    // With no recorded context the URL has no slot, so it is dropped, as is an empty selection.
    if (urls.empty() || !m_documentPickerContext)
        return;
    // Any context other than attachments means the file picker.
    if (*m_documentPickerContext == DocumentPickerContext::selectAttachmentsURL)
        m_selectedAttachmentsURL = urls.front();
    else
        m_selectedFileURL = urls.front();
    updateView(true, false);
}

void ImportFromFileC::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                            std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

// MARK: - Failure report

Foundation::String ImportFromFileC::fileFormatLabel(Shared::ImporterFileFormat fileFormat)
{
    // Switches on the enum's underlying integer. Several values share a label, and every value not
    // listed gets "csv".
    switch (static_cast<int>(fileFormat)) {
    case 0:
        return "1pux";
    case 1:
        return "1pif";
    case 5:
    case 10:
    case 13:
    case 15:
    case 17:
        return "json";
    case 12:
        return "elpassexport";
    case 31:
    case 33:
        return "xml";
    case 32:
        return "spef";
    default:
        return "csv";
    }
}

Foundation::String ImportFromFileC::failureReportSubject(Shared::ImporterFileFormat fileFormat, bool isError)
{
    // The app is the one the format belongs to, for example "<app> import failures" when isError
    // is false.
    return Foundation::String(Shared::name(Shared::app(fileFormat)).utf8() + " import " + (isError ? "error" : "failures"));
}

Foundation::String ImportFromFileC::failureReportBody(Shared::ImporterFileFormat fileFormat, bool isError, const Foundation::String& failureText)
{
    // The app's compact version and build go into the body when the main bundle provides them;
    // otherwise an empty string stands there.
    const auto version = Basalwork::versionAndBuildCompact(*Foundation::Bundle::main()).value_or(Foundation::String());
    return Foundation::String("Hello,\n\n" + Shared::Global::corvendale().utf8() + " " + version.utf8() + " encountered the following "
                              + (isError ? "error" : "failures") + " while attempting to import from " + Shared::name(Shared::app(fileFormat)).utf8()
                              + " " + fileFormatLabel(fileFormat).utf8()
                              + ". Please let me know as soon as this is resolved. Thanks in advance!\n\n=====\n\n" + failureText.utf8() + "\n\n=====");
}

void ImportFromFileC::presentFailureReport(Shared::ImporterFileFormat fileFormat, bool isError, bool animated,
                                           std::function<void(bool handedOver)> handedOver)
{
    // The view's current failure text fills the body, and handedOver goes through unchanged to
    // MailCoordinator.
    MailCoordinator::compose(Shared::Global::Contact::infoEmailAddress(), failureReportSubject(fileFormat, isError),
                             failureReportBody(fileFormat, isError, m_customView->failureText()), std::nullopt, Foundation::String("Reporting errors"), *this,
                             animated, std::move(handedOver));
}

} // namespace Corvendale
