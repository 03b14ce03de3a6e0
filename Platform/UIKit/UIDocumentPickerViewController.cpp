/*
 * A picker that lets the user type a path to open a file or folder, or to choose the folder that
 * exported files go into. loadView builds the path field, a completions label, a message label and
 * the two buttons; edits to the field, the buttons and the Return, Escape and Tab key commands all
 * lead to pathDidChange, open, cancel or complete. open checks the typed path, then either reports
 * it directly or runs exportInto first. finish sets m_hasFinished, dismisses the picker and tells
 * the delegate afterwards; viewDidDisappear checks that same flag, so a picker dismissed some
 * other way still reports a cancel, but only once.
 */
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIControl.Event.hpp"
#include "Platform/UIKit/UIDocumentPickerDelegate.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>

namespace UIKit {

namespace fs = std::filesystem;

UIDocumentPickerViewController::UIDocumentPickerViewController(std::vector<UniformTypeIdentifiers::UTType> contentTypes)
    : m_contentTypes(std::move(contentTypes))
{
    registerMethods();
}

UIDocumentPickerViewController::UIDocumentPickerViewController(std::vector<Foundation::URL> forExporting, bool asCopy)
    : m_urlsToExport(std::move(forExporting))
    , m_exportsAsCopy(asCopy)
{
    registerMethods();
}

void UIDocumentPickerViewController::registerMethods()
{
    static std::once_flag registered;
    // The selector table is shared by every picker, so the three selectors that keyCommands names
    // are added once, the first time any picker is built.
    std::call_once(registered, [] {
        Foundation::MethodTable::add(Foundation::Selector("openDocumentPickerPath"), &UIDocumentPickerViewController::open);
        Foundation::MethodTable::add(Foundation::Selector("cancelDocumentPicker"), &UIDocumentPickerViewController::cancel);
        Foundation::MethodTable::add(Foundation::Selector("completeDocumentPickerPath"), &UIDocumentPickerViewController::complete);
    });
}

bool UIDocumentPickerViewController::takesFolders() const
{
    // A picker for exporting always takes a folder, since that is where the files go; an opening
    // picker takes folders only if its types include the folder type.
    return !m_urlsToExport.empty() || std::ranges::find(m_contentTypes, UniformTypeIdentifiers::UTType::folder()) != m_contentTypes.end();
}

void UIDocumentPickerViewController::setDirectoryURL(std::optional<Foundation::URL> directoryURL)
{
    m_directoryURL = std::move(directoryURL);
    // Before the view is loaded there is no field to update; loadView reads m_directoryURL itself
    // when it builds the field.
    if (m_pathField && m_directoryURL) {
        m_pathField->setText(m_directoryURL->path() + "/");
        updateCompletions();
    }
}

void UIDocumentPickerViewController::loadView()
{
    constexpr CGFloat width = 480;
    constexpr CGFloat margin = 16;
    const bool exporting = !m_urlsToExport.empty();
    auto view = Foundation::make<UIView>();
    view->setAccessibilityIdentifier(Foundation::String("UIDocumentPickerViewController"));
    auto title = Foundation::make<UILabel>();
    title->setText(Foundation::String(exporting ? "Choose where to save" : takesFolders() ? "Choose a folder" : "Choose a file"));
    title->setFrame({margin, margin, width - 2 * margin, 20});
    view->addSubview(title);
    m_pathField = Foundation::make<UITextField>();
    m_pathField->setAccessibilityIdentifier(Foundation::String(pathFieldIdentifier));
    m_pathField->setPlaceholder(Foundation::String("Path"));
    if (m_directoryURL)
        m_pathField->setText(m_directoryURL->path() + "/");
    m_pathField->setFrame({margin, margin + 28, width - 2 * margin, 20});
    // The controls' actions capture a weak pointer, so the views the picker owns do not keep the
    // picker alive, and a dead picker ignores them.
    std::weak_ptr<UIDocumentPickerViewController> weak = sharedSelf(this);
    m_pathField->addAction(
        [weak] {
            if (auto self = weak.lock())
                self->pathDidChange();
        },
        UIControl::Event::editingChanged());
    view->addSubview(m_pathField);
    m_completionsLabel = Foundation::make<UILabel>();
    m_completionsLabel->setAccessibilityIdentifier(Foundation::String(completionsIdentifier));
    m_completionsLabel->setNumberOfLines(0);
    m_completionsLabel->setFrame({margin, margin + 56, width - 2 * margin, 20 * 4});
    view->addSubview(m_completionsLabel);
    m_messageLabel = Foundation::make<UILabel>();
    m_messageLabel->setFrame({margin, margin + 140, width - 2 * margin, 20});
    view->addSubview(m_messageLabel);
    // Buttons are placed from the right edge leftwards: with x starting at 464, Open or Save lands
    // at 364 and Cancel at 264.
    CGFloat x = width - margin;
    for (const auto& [label, opens] : {std::pair {exporting ? "Save" : "Open", true}, std::pair {"Cancel", false}}) {
        auto button = Foundation::make<UIButton>();
        button->setTitle(Foundation::String(label), UIControl::State::normal());
        x -= 100;
        button->setFrame({x, margin + 168, 90, 20});
        button->addAction(
            [weak, opens = opens] {
                if (auto self = weak.lock())
                    opens ? self->open() : self->cancel();
            },
            UIControl::Event::primaryActionTriggered());
        view->addSubview(button);
    }
    view->setFrame({0, 0, width, margin * 2 + 188});
    setPreferredContentSize({width, margin * 2 + 188});
    setView(view);
    updateCompletions();
}

void UIDocumentPickerViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    m_pathField->becomeFirstResponder();
}

void UIDocumentPickerViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    // Only a dismissal the picker did not start through finish is reported here; finish sets
    // m_hasFinished first, so the delegate never hears twice.
    if (!isBeingDismissed() || m_hasFinished)
        return;
    m_hasFinished = true;
    if (auto delegate = this->delegate())
        delegate->documentPickerWasCancelled(*this);
}

std::optional<std::vector<std::shared_ptr<UIKeyCommand>>> UIDocumentPickerViewController::keyCommands() const
{
    auto open = Foundation::make<UIKeyCommand>("\r", UIKeyModifierFlags {}, Foundation::Selector("openDocumentPickerPath"));
    auto cancel = Foundation::make<UIKeyCommand>(UIKeyCommand::inputEscape(), UIKeyModifierFlags {}, Foundation::Selector("cancelDocumentPicker"));
    auto complete = Foundation::make<UIKeyCommand>("\t", UIKeyModifierFlags {}, Foundation::Selector("completeDocumentPickerPath"));
    // The path field would take these keys otherwise.
    for (const auto& command : {open, cancel, complete})
        command->setWantsPriorityOverSystemBehavior(true);
    return std::vector {open, cancel, complete};
}

std::vector<Foundation::String> UIDocumentPickerViewController::completions() const
{
    if (!m_pathField)
        return {};
    const auto typed = m_pathField->text().utf8();
    const auto slash = typed.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/home/u/Do" the folder is "/home/u/" and the prefix is "Do"; a path with no slash has
    // no folder to list and yields nothing.
    const auto folder = typed.substr(0, slash + 1);
    const auto prefix = typed.substr(slash + 1);
    std::vector<Foundation::String> names;
    std::error_code error;
    // A folder that cannot be read ends the listing quietly, so no completions are shown rather
    // than an error.
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        auto name = entries->path().filename().string();
        // Hidden entries only when asked for by their dot.
        if (!name.starts_with(prefix) || (name.starts_with(".") && !prefix.starts_with(".")))
            continue;
        std::error_code ignored;
        const bool isFolder = entries->is_directory(ignored);
        // A folder-taking picker lists only folders; a file picker lists both, so the user can
        // still walk down through folders.
        if (takesFolders() && !isFolder)
            continue;
        names.emplace_back(isFolder ? name + "/" : name);
    }
    // Sorting compares UTF-8 bytes, so upper-case names come before lower-case ones.
    std::ranges::sort(names, [](const auto& a, const auto& b) { return a.utf8() < b.utf8(); });
    return names;
}

void UIDocumentPickerViewController::updateCompletions()
{
    if (!m_completionsLabel)
        return;
    const auto names = completions();
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < shownCompletions; ++i)
        text += (i ? "  " : "") + names[i].utf8();
    // With 11 matches the label shows the first 8, separated by two spaces, followed by "… 3
    // more".
    if (names.size() > shownCompletions)
        text += "  … " + std::to_string(names.size() - shownCompletions) + " more";
    m_completionsLabel->setText(Foundation::String(text));
}

void UIDocumentPickerViewController::complete()
{
    // Tab can arrive through the key command before the view exists, and the field must exist
    // before it can be read.
    loadViewIfNeeded();
    const auto names = completions();
    if (names.empty())
        return;
    auto shared = names.front().utf8();
    // Keeps the longest prefix that every name shares: "Documents/" and "Downloads/" give "Do". A
    // single match fills in the whole name, so a folder gets its "/" and pathDidChange then lists
    // what is inside it.
    for (const auto& name : names) {
        const auto& other = name.utf8();
        std::size_t length = 0;
        while (length < shared.size() && length < other.size() && shared[length] == other[length])
            ++length;
        shared.resize(length);
    }
    const auto typed = m_pathField->text().utf8();
    // Every name begins with the typed prefix, so the text only grows; the part up to the last
    // slash is kept as typed.
    m_pathField->setText(Foundation::String(typed.substr(0, typed.rfind('/') + 1) + shared));
    pathDidChange();
}

void UIDocumentPickerViewController::pathDidChange()
{
    // What was said was said of the path before.
    m_messageLabel->setText(std::nullopt);
    updateCompletions();
}

void UIDocumentPickerViewController::open()
{
    loadViewIfNeeded();
    // Leading and trailing whitespace is dropped, and an empty path leaves the picker as it is,
    // with nothing shown.
    auto path = m_pathField->text().trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines());
    if (path.isEmpty())
        return;
    bool isDirectory = false;
    if (!Foundation::FileManager::defaultManager()->fileExists(path, isDirectory)) {
        m_messageLabel->setText(Foundation::String("There is no file or folder at this path."));
        return;
    }
    // When exporting, takesFolders is true, so a file path is refused with "Choose a folder, not a
    // file."
    if (isDirectory != takesFolders()) {
        m_messageLabel->setText(takesFolders() ? Foundation::String("Choose a folder, not a file.") : Foundation::String("Choose a file, not a folder."));
        return;
    }
    if (m_urlsToExport.empty())
        return finish({Foundation::URL::fileURLWithPath(path, isDirectory)});
    // On failure, exportInto has already set the message, so the picker stays open for another
    // folder.
    if (auto saved = exportInto(path.utf8()))
        finish(*saved);
}

std::optional<std::vector<Foundation::URL>> UIDocumentPickerViewController::exportInto(const std::string& folder)
{
    // Nothing is written unless every name is free, so a refusal leaves the folder as it was.
    std::vector<fs::path> destinations;
    for (const auto& url : m_urlsToExport) {
        // Each file keeps its own name: "/home/a/report.txt" exported into "/tmp/out" goes to
        // "/tmp/out/report.txt".
        auto destination = fs::path(folder) / fs::path(url.path().utf8()).filename();
        std::error_code error;
        // symlink_status makes a link that already has that name count as taken, even when its
        // target is missing.
        if (fs::exists(fs::symlink_status(destination, error))) {
            m_messageLabel->setText(Foundation::String("\"" + destination.filename().string() + "\" is already there: choose another folder."));
            return std::nullopt;
        }
        destinations.push_back(std::move(destination));
    }
    std::vector<Foundation::URL> saved;
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const fs::path source(m_urlsToExport[i].path().utf8());
        std::error_code error;
        // A copy that fails stops the export at that file; the files already saved stay, and the
        // source is removed only after its own copy succeeded.
        fs::copy(source, destinations[i], fs::copy_options::recursive, error);
        if (!error && !m_exportsAsCopy)
            fs::remove_all(source, error);
        if (error) {
            m_messageLabel->setText(Foundation::String("Could not save \"" + destinations[i].filename().string() + "\": " + error.message()));
            return std::nullopt;
        }
        // What is saved out of the program is its owner's alone, like everything it writes.
        ::chmod(destinations[i].c_str(), fs::is_directory(destinations[i]) ? 0700 : 0600);
        saved.push_back(Foundation::URL::fileURLWithPath(Foundation::String(destinations[i].string()), fs::is_directory(destinations[i])));
    }
    return saved;
}

void UIDocumentPickerViewController::cancel()
{
    finish({});
}

void UIDocumentPickerViewController::finish(const std::vector<Foundation::URL>& picked)
{
    if (m_hasFinished)
        return;
    m_hasFinished = true;
    std::weak_ptr<UIDocumentPickerViewController> weak = sharedSelf(this);
    // The delegate is looked up only once the dismissal has finished; if the picker or its
    // delegate has gone by then, nothing is reported. An empty list means cancel, and open never
    // finishes with one.
    dismiss(true, [weak, picked] {
        auto self = weak.lock();
        auto delegate = self ? self->delegate() : nullptr;
        if (!delegate)
            return;
        if (!picked.empty())
            delegate->documentPicker(*self, picked);
        else
            delegate->documentPickerWasCancelled(*self);
    });
}

} // namespace UIKit
