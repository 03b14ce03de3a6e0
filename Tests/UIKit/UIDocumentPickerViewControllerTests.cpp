/*
 * Drives a document picker presented over a root view controller and checks what its delegate
 * hears as paths are typed into its path field and confirmed. The fixture shows the presenter in a
 * key window and prepares a temporary folder holding an "inner" subfolder and a backup file.
 * present() opens the picker at that folder, hooks up the shared Recorder and waits for the
 * presentation. Each test then sets the field text, calls open() or presses keys, and asserts on
 * the recorder, the presenter's presented controller and any message shown.
 */
#include "Platform/UIKit/UIDocumentPickerDelegate.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"
#include "Tests/Support/Driver.hpp"
#include "Tests/Support/Files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

using namespace UIKit;
using Foundation::make;
using Foundation::String;
using UniformTypeIdentifiers::UTType;

namespace {

// Each successful choice appends all its URLs as one entry, so picks.size() counts choices, not
// files.
struct Recorder : UIDocumentPickerDelegate {
    std::vector<std::vector<Foundation::URL>> picks;
    int cancellations = 0;
    void documentPicker(UIDocumentPickerViewController&, const std::vector<Foundation::URL>& urls) override { picks.push_back(urls); }
    void documentPickerWasCancelled(UIDocumentPickerViewController&) override { ++cancellations; }
};

class DocumentPicker : public testing::Test {
protected:
    // The presenter is the window's root, so present() has a visible controller to present from.
    // The folder gives each test both a file and a folder to point the picker at.
    void SetUp() override
    {
        window->setFrame({0, 0, 800, 600});
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        std::filesystem::create_directories(folder / "inner");
        TestSupport::writeText(folder / "backup.corvendalebackup", "contents");
    }

    // The directory URL is marked as a directory, so the path field opens at the folder with a
    // trailing slash, as the first test expects. The wait lets the animated presentation finish
    // before the field is looked up.
    std::shared_ptr<UIDocumentPickerViewController> present(const UTType& type)
    {
        auto picker = make<UIDocumentPickerViewController>(std::vector {type});
        picker->setDirectoryURL(Foundation::URL::fileURLWithPath(String(folder.string()), true));
        picker->setDelegate(recorder);
        presenter->present(picker, true);
        driver.wait(1);
        return picker;
    }
    std::shared_ptr<UITextField> pathField() { return driver.find<UITextField>(String(UIDocumentPickerViewController::pathFieldIdentifier)); }

    // Nothing removes the folder, so entries made by one test, such as "invoices", stay for the
    // tests that run after it.
    std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "DocumentPicker";
    std::shared_ptr<UIWindowScene> scene = make<UIWindowScene>();
    std::shared_ptr<UIWindow> window = make<UIWindow>(scene);
    std::shared_ptr<UIViewController> presenter = make<UIViewController>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Members are built in declaration order, so scene already exists when the driver is
    // constructed from it.
    TestSupport::Driver driver {scene};
};

TEST_F(DocumentPicker, StartsInItsDirectoryAndTakesOnlyAnExistingFileOfTheKindAsked)
{
    auto picker = present(UTType {String("com.corvendale.backup")});
    auto field = pathField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), String(folder.string() + "/"));

    // Two paths are refused: one that does not exist and one that is a folder. Neither reaches the
    // delegate, and the picker stays presented.
    field->setText(String((folder / "missing").string()));
    picker->open();
    field->setText(String((folder / "inner").string()));
    picker->open();
    driver.wait(1);
    EXPECT_TRUE(recorder->picks.empty()) << "nothing there, or a folder: the picker stays";
    EXPECT_EQ(presenter->presentedViewController(), picker);
    EXPECT_NE(driver.core().find(String("Choose a file, not a folder.")), nullptr);

    field->setText(String((folder / "backup.corvendalebackup").string()));
    // Return in the path field confirms the path, just as open() does.
    driver.press("\r");
    driver.wait(1);
    ASSERT_EQ(recorder->picks.size(), 1u);
    EXPECT_EQ(recorder->picks.front(), std::vector {Foundation::URL::fileURLWithPath(String((folder / "backup.corvendalebackup").string()), false)});
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << "dismissed before the delegate hears";
}

TEST_F(DocumentPicker, AFolderTypeTakesFoldersAndEscapeCancelsOnce)
{
    auto picker = present(UTType::folder());
    pathField()->setText(String((folder / "backup.corvendalebackup").string()));
    picker->open();
    EXPECT_TRUE(recorder->picks.empty());
    pathField()->setText(String((folder / "inner").string()));
    picker->open();
    driver.wait(1);
    ASSERT_EQ(recorder->picks.size(), 1u);
    EXPECT_TRUE(recorder->picks.front().front().hasDirectoryPath());

    // The first picker dismissed itself on its pick. The first Escape cancels the new one and
    // dismisses it, so the second Escape finds no picker and the count stays at 1.
    present(UTType::folder());
    driver.press("Escape");
    driver.press("Escape");
    driver.wait(1);
    EXPECT_EQ(recorder->cancellations, 1);
    EXPECT_EQ(recorder->picks.size(), 1u);
}

// What the picker said about a path goes as soon as the path changes, typed or completed: it never
// stands beside a path it was not said of.
TEST_F(DocumentPicker, WhatItSaidOfAPathGoesOnceThePathChanges)
{
    // Each entry changes the path in one way. Typing and deleting act on the field the loop
    // focuses before calling them.
    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        {"typing", [&] { driver.type(String("x")); }},
        {"deleting", [&] { driver.press(String("Delete")); }},
        {"completing", [&] {
             std::filesystem::create_directories(folder / "invoices");
             pathField()->setText(String((folder / "inv").string()));
             // Tab completes "inv" against the folder's entries, so the text changes without a key
             // being typed into it.
             driver.press(String("Tab"));
         }},
    };
    // SCOPED_TRACE labels any failure with the name of the change that caused it.
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        auto picker = present(UTType::folder());
        ASSERT_TRUE(driver.core().focus(pathField()));
        pathField()->setText(String((folder / "backup.corvendalebackup").string()));
        picker->open();
        ASSERT_NE(driver.core().find(String("Choose a folder, not a file.")), nullptr);
        make();
        EXPECT_EQ(driver.core().find(String("Choose a folder, not a file.")), nullptr) << "stands beside " << pathField()->text().utf8();
        // The picker is dismissed without animation, followed by a wait, so the next pass can
        // present a fresh one.
        picker->dismiss(false);
        driver.wait(1);
    }
}

TEST_F(DocumentPicker, TheTypedFoldersEntriesAreListedAndTabCompletesTheSharedPart)
{
    std::filesystem::create_directories(folder / "invoices");
    TestSupport::writeText(folder / "inventory.csv", "x");
    present(UTType::data());
    auto field = pathField();
    field->becomeFirstResponder();
    driver.type("in");
    // value_or yields an empty string when the label has no text. Entries are separated by two
    // spaces, and folders carry a trailing slash.
    auto listed = driver.find<UILabel>(String(UIDocumentPickerViewController::completionsIdentifier))->text().value_or(String()).utf8();
    EXPECT_EQ(listed, "inner/  inventory.csv  invoices/");
    driver.press("Tab");
    // "inner", "inventory.csv" and "invoices" share only "in", so Tab adds nothing.
    EXPECT_EQ(field->text().utf8(), (folder / "in").string()) << "nothing more is shared";
    driver.type("ventory");
    driver.press("Tab");
    EXPECT_EQ(field->text().utf8(), (folder / "inventory.csv").string());

    // The terminal's Tab, which elsewhere moves the focus, completes here too; Shift-Tab leaves the field.
    field->setText(String((folder / "invo").string()));
    EXPECT_TRUE(driver.core().pressNavigating(String("Tab")));
    driver.settle();
    EXPECT_EQ(field->text().utf8(), (folder / "invoices/").string());
    EXPECT_TRUE(field->isFirstResponder());
    // Shift-Tab moves the focus away from the field and leaves its completed text unchanged.
    EXPECT_TRUE(driver.core().pressNavigating(String("Tab"), UIKeyModifierFlags::shift()));
    driver.settle();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text().utf8(), (folder / "invoices/").string());
}

TEST_F(DocumentPicker, SavingCopiesIntoTheChosenFolderOwnerOnlyAndNeverOverAFileThere)
{
    // The source lies outside the folder, so the copy and the original are separate files.
    const auto source = std::filesystem::path(std::getenv("TMPDIR")) / "report.txt";
    TestSupport::writeText(source, "plain");
    auto picker = make<UIDocumentPickerViewController>(std::vector {Foundation::URL::fileURLWithPath(String(source.string()), false)}, true);
    picker->setDirectoryURL(Foundation::URL::fileURLWithPath(String(folder.string()), true));
    picker->setDelegate(recorder);
    presenter->present(picker, true);
    driver.wait(1);
    // With a file of the same name already in "inner", the save there is refused and the file
    // keeps its "older" contents.
    TestSupport::writeText(folder / "inner" / "report.txt", "older");
    pathField()->setText(String((folder / "inner").string()));
    picker->open();
    driver.wait(1);
    EXPECT_TRUE(recorder->picks.empty()) << "the name is taken there";
    EXPECT_EQ(TestSupport::readText(folder / "inner" / "report.txt"), "older");

    pathField()->setText(String(folder.string()));
    picker->open();
    driver.wait(1);
    ASSERT_EQ(recorder->picks.size(), 1u);
    EXPECT_EQ(recorder->picks.front().front().path().utf8(), (folder / "report.txt").string());
    EXPECT_EQ(TestSupport::readText(folder / "report.txt"), "plain");
    EXPECT_TRUE(std::filesystem::exists(source)) << "a copy leaves the original";
    // Masking with perms::all keeps only the read, write and execute bits, which must be exactly
    // owner read and write, that is 0600.
    EXPECT_EQ(std::filesystem::status(folder / "report.txt").permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace
