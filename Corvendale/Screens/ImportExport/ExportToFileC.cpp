/*
 * Drives the export page from a few optional choices and the exporter's shared status. makeState
 * derives one view state from them, and updateView pushes that state into the view, optionally
 * animated and scrolled to the end. View callbacks and the folder picker change the choices and
 * re-render. An observer registered in viewDidLoad re-renders whenever the exporter posts a status
 * change, and the destructor removes it. What the action button does follows from the current
 * state: start, cancel, return to the format step, or mail a failure report first.
 */
#include "Corvendale/Screens/Details/MailCoordinator.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileC.hpp"

#include "Corvendale/Screens/ImportExport/ExportToFileCDelegate.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileV.hpp"

#include "Shared/Model/Global.hpp"
#include "Shared/Screens/UIViewController.hpp"
#include "Shared/Transfer/Exporter.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"

namespace Corvendale {

using State = ExportToFileVState;

// The delegate is stored in a weak_ptr, so this controller never keeps its owner alive; delegate()
// returns null once the owner is gone.
ExportToFileC::ExportToFileC(const std::shared_ptr<ExportToFileCDelegate>& delegate, std::optional<Shared::ExporterFileFormat> fileFormat)
    : UIViewController(std::nullopt, nullptr)
    , m_delegate(delegate)
    , m_selectedFileFormat(fileFormat)
{
}

ExportToFileC::~ExportToFileC()
{
    // Only a controller whose view loaded has an observer, so one that never appeared has nothing
    // to remove.
    if (m_observer)
        dependencies().notificationCenter->removeObserver(m_observer.get());
}

void ExportToFileC::loadView()
{
    // The view gets this controller as its delegate and is kept in m_exportToFileVC, which
    // updateView, the button handler and the failure report all read later.
    m_exportToFileVC = Foundation::make<ExportToFileV>(std::static_pointer_cast<ExportToFileVDelegate>(sharedSelf(this)));
    setView(m_exportToFileVC);
}

void ExportToFileC::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Each load starts with no format and no folder, so unless the exporter's status says
    // otherwise, makeState lands on a selection step.
    m_selectedFileFormat.reset();
    m_selectedLocationURL.reset();
    // Leaves a running export alone, so that the page shows it with its Cancel rather than a second start.
    dependencies().exporter->resetStatus();
    // The first render is unanimated, so the page appears already showing the current state,
    // including a running export.
    updateView(false, false);
    startObservingExporter();
}

void ExportToFileC::startObservingExporter()
{
    // The block holds only a weak reference, so a notification delivered after the controller is
    // gone does nothing; delivery is on the main queue, where view updates belong.
    std::weak_ptr<ExportToFileC> weak = sharedSelf(this);
    m_observer = dependencies().notificationCenter->addObserver(Shared::Exporter::exporterDidUpdateExportStatus(), dependencies().exporter,
                                                                Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                                                                    if (auto self = weak.lock())
                                                                        self->updateView(true, false);
                                                                });
}

State ExportToFileC::makeState() const
{
    using Status = Shared::Exporter::Status;
    // The exporter's status outranks the choices. A running, completed or failed export decides
    // the state whatever app, format or folder is set, and only otherwise do the choices pick the
    // step. For example, an app with no format gives SelectFileFormat for that app.
    const auto& status = dependencies().exporter->status();
    if (const auto* running = status.as<Status::InProgress>())
        return State::ExportInProgress {running->fileFormat, running->progress};
    if (const auto* completed = status.as<Status::Completed>()) {
        // A completed export with an empty failure list is clean; any failure selects the state
        // whose button mails a report.
        if (completed->report.failures.empty())
            return State::ExportComplete {completed->report};
        return State::ExportCompleteWithFailures {completed->report};
    }
    if (const auto* failed = status.as<Status::Failed>())
        return State::ExportFailed {failed->fileFormat, Foundation::String(failed->error ? failed->error->description() : std::string())};
    if (!m_selectedApp)
        return State::SelectApp {};
    if (!m_selectedFileFormat)
        return State::SelectFileFormat {*m_selectedApp};
    // The folder is passed even when unset, and didSelectActionButton starts an export only once
    // it holds a value.
    return State::SelectLocationURL {*m_selectedFileFormat, m_selectedLocationURL};
}

void ExportToFileC::updateView(bool animated, bool scrollToBottom)
{
    // Loading first guarantees m_exportToFileVC exists, even when a selection or notification
    // arrives before the page is shown.
    loadViewIfNeeded();
    const auto state = makeState();
    std::weak_ptr<ExportToFileC> weak = sharedSelf(this);
    Shared::perform(
        *this, [this, &state] { m_exportToFileVC->update(state); }, animated, animationDuration,
        [weak, scrollToBottom, animated] {
            // Scrolling happens only on request and only while the controller is alive, typically
            // after a choice that reveals the next step.
            if (auto self = weak.lock(); self && scrollToBottom)
                self->m_exportToFileVC->scrollToBottom(animated);
        });
}

void ExportToFileC::didSelect(const std::optional<Shared::ExporterApp>& app, ExportToFileV&)
{
    if (app) {
        m_selectedApp = app;
        const auto formats = Shared::availableFileFormats(*app);
        // An app with exactly one format gets it picked automatically, so makeState goes straight
        // to the folder step. For example, a list of one format gives SelectLocationURL without a
        // format tap.
        if (formats.size() == 1)
            m_selectedFileFormat = formats.front();
        return updateView(true, true);
    }
    // Clearing the app clears the format and folder too, since both are chosen within that app.
    m_selectedApp.reset();
    m_selectedFileFormat.reset();
    m_selectedLocationURL.reset();
    updateView(true, false);
}

void ExportToFileC::didSelect(const std::optional<Shared::ExporterFileFormat>& fileFormat, ExportToFileVFileFormatsV&)
{
    if (fileFormat) {
        m_selectedFileFormat = fileFormat;
        return updateView(true, true);
    }
    // Clearing the format also drops the folder, so the page returns to SelectFileFormat.
    m_selectedFileFormat.reset();
    m_selectedLocationURL.reset();
    updateView(true, false);
}

void ExportToFileC::didSelect(const std::optional<Foundation::URL>& locationURL, ExportToFileVExportLocationV&)
{
    m_selectedLocationURL = locationURL;
    // The page scrolls only when a folder was set, to bring the start button into view.
    updateView(true, locationURL.has_value());
}

void ExportToFileC::didFailToSelectLocationURL(const Foundation::ErrorPtr& error, ExportToFileVExportLocationV&)
{
    // A callback without an error object is ignored; otherwise the shared unexpected-error handler
    // gets it, with this callback's name as context.
    if (error)
        handleUnexpectedError(*error, Foundation::String("didFailToSelectLocationURL(error:exportLocationV:)"));
}

void ExportToFileC::didRequestLocationURLPicker(ExportToFileVExportLocationV&)
{
    // The picker accepts folders only, and its result comes back through documentPicker.
    auto picker = Foundation::make<UIKit::UIDocumentPickerViewController>(std::vector {UniformTypeIdentifiers::UTType::folder()});
    picker->setDelegate(std::static_pointer_cast<UIKit::UIDocumentPickerDelegate>(sharedSelf(this)));
    present(picker, true);
}

void ExportToFileC::documentPicker(UIKit::UIDocumentPickerViewController&, const std::vector<Foundation::URL>& urls)
{
    // The first URL is taken; an empty result leaves the current folder as it was.
    if (urls.empty())
        return;
    m_selectedLocationURL = urls.front();
    updateView(true, false);
}

void ExportToFileC::didSelectDone(SettingsVHeaderV&)
{
    if (auto delegate = this->delegate())
        delegate->didSelectDone(*this);
}

void ExportToFileC::didSelectActionButton(ExportToFileV&)
{
    // The state is computed at tap time, so the button acts on the exporter's status as it is now.
    const auto state = makeState();
    // Shared by both failure states. It dismisses the keyboard so the typed failure text is
    // settled, mails the report, and returns to the format step only if the mail was handed over.
    auto reportAndExportAgain = [this](Shared::ExporterFileFormat format, bool isError) {
        if (auto responder = Basalwork::findFirstResponder(*m_exportToFileVC))
            responder->resignFirstResponder();
        std::weak_ptr<ExportToFileC> weak = sharedSelf(this);
        presentFailureReport(format, isError, true, [weak](bool handedOver) {
            // A report no mail took stays, with what was typed into it, to be sent another way.
            if (auto self = weak.lock(); self && handedOver)
                self->exportAgain();
        });
    };
    if (const auto* locationStep = state.as<State::SelectLocationURL>()) {
        // Without a folder the tap does nothing.
        if (locationStep->locationURL)
            startExport();
    } else if (const auto* running = state.as<State::ExportInProgress>()) {
        // Cancelling goes through the export's Progress object, if the exporter supplied one.
        if (running->progress)
            running->progress->cancel();
    } else if (state.is<State::ExportComplete>()) {
        exportAgain();
    } else if (const auto* withFailures = state.as<State::ExportCompleteWithFailures>()) {
        reportAndExportAgain(withFailures->report.fileFormat, false);
    } else if (const auto* failed = state.as<State::ExportFailed>()) {
        reportAndExportAgain(failed->fileFormat, true);
    }
}

void ExportToFileC::startExport()
{
    if (m_selectedFileFormat && m_selectedLocationURL)
        return dependencies().exporter->exportItems(*m_selectedFileFormat, *m_selectedLocationURL);
    updateView(true, true);
}

// Back to the format step with the app kept.
void ExportToFileC::exportAgain()
{
    m_selectedFileFormat.reset();
    m_selectedLocationURL.reset();
    // Resetting the status lets makeState fall through to the choices again; without it, the
    // completed or failed state would keep winning.
    dependencies().exporter->resetStatus();
    updateView(true, false);
}

void ExportToFileC::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                          std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

Foundation::String ExportToFileC::failureReportSubject(Shared::ExporterFileFormat fileFormat, bool isError)
{
    // For example, isError true gives "<app name> export error" and false gives "<app name> export
    // failures".
    return Foundation::String(Shared::associatedAppName(fileFormat).utf8() + " export " + (isError ? "error" : "failures"));
}

Foundation::String ExportToFileC::failureReportBody(Shared::ExporterFileFormat fileFormat, bool isError, const Foundation::String& failureText)
{
    // The user's failure text sits between two "=====" lines, apart from the greeting that names
    // the app, file extension and kind of problem.
    return Foundation::String("Hello,\n\n" + Shared::Global::corvendale().utf8() + " encountered the following " + (isError ? "error" : "failures")
                              + " while attempting export to " + Shared::associatedAppName(fileFormat).utf8() + " "
                              + Shared::pathExtension(fileFormat).utf8()
                              + ". Please let me know as soon as this is resolved. Thanks in advance!\n\n=====\n\n" + failureText.utf8() + "\n\n=====");
}

void ExportToFileC::presentFailureReport(Shared::ExporterFileFormat fileFormat, bool isError, bool animated,
                                         std::function<void(bool handedOver)> handedOver)
{
    // The view's current failure text goes into the body, and handedOver is passed on unchanged to
    // MailCoordinator.
    MailCoordinator::compose(Shared::Global::Contact::infoEmailAddress(), failureReportSubject(fileFormat, isError),
                             failureReportBody(fileFormat, isError, m_exportToFileVC->failureText()), std::nullopt, Foundation::String("Reporting errors"), *this,
                             animated, std::move(handedOver));
}

} // namespace Corvendale
