// The AutoFill service stand-in: one request to a credential-provider extension, shown on the terminal.
#include "Platform/AuthenticationServices/ASCredentialProviderExtensionContext.hpp"
#include "Platform/AuthenticationServices/AutoFillClipboard.hpp"
#include "Platform/AuthenticationServices/AutoFillRequest.hpp"
#include "Platform/AuthenticationServices/AutoFillService.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/ProcessMemory.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Terminal/TerminalDisplay.hpp"
#include "Platform/UIKit/UIColor.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using AuthenticationServices::AutoFillClipboard;
using AuthenticationServices::AutoFillRequest;
using AuthenticationServices::AutoFillService;
using Foundation::String;

// How long a handed-over secret stays on the clipboard, as the program's own copies do by default.
constexpr double clipboardSeconds = 60;

AutoFillClipboard& clipboard()
{
    static auto* clipboard = new AutoFillClipboard(clipboardSeconds);
    return *clipboard;
}

// The command ends: nothing it put on the clipboard stays. The clearing reaches the desktop's clipboard
// (on the main queue) before the display stops.
void endCommand()
{
    static bool ending = false;
    if (std::exchange(ending, true))
        return;
    AutoFillClipboard::clear();
    Foundation::DispatchQueue::main()->async([] { Foundation::RunLoop::main()->stop(); });
}

int signalPipe[2] = {-1, -1};

void signalled(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already carries a request.
    [[maybe_unused]] auto written = write(signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the command as it ends anyway, clipboard cleared; a second one ends a
// command whose main loop no longer turns. Installed before the display, which then leaves them be.
void endOnSignals()
{
    if (pipe(signalPipe) != 0)
        return;
    std::thread([] {
        char byte = 0;
        while (read(signalPipe[0], &byte, 1) < 0) {
        }
        Foundation::DispatchQueue::main()->async(endCommand);
    }).detach();
    struct sigaction action {};
    action.sa_handler = signalled;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// What is on the clipboard now and for how long: Return or Escape ends its turn at once.
class CopiedSecretNotice : public UIKit::UIViewController {
public:
    void loadView() override
    {
        auto view = Foundation::make<UIKit::UIView>(UIKit::CGRect {0, 0, 600, 200});
        view->setBackgroundColor(UIKit::UIColor::systemBackground());
        m_label = Foundation::make<UIKit::UILabel>();
        m_label->setNumberOfLines(0);
        m_label->setFrame(view->bounds().insetBy(10, 20));
        m_label->setAutoresizingMask(UIKit::UIView::AutoresizingMask::flexibleWidth() | UIKit::UIView::AutoresizingMask::flexibleHeight());
        view->addSubview(m_label);
        setView(view);
        showTurn();
    }
    bool canBecomeFirstResponder() const override { return true; }
    std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> keyCommands() const override
    {
        return std::vector {
            Foundation::make<UIKit::UIKeyCommand>(String("\r"), UIKit::UIKeyModifierFlags {}, Foundation::Selector("clearNow")),
            Foundation::make<UIKit::UIKeyCommand>(UIKit::UIKeyCommand::inputEscape(), UIKit::UIKeyModifierFlags {}, Foundation::Selector("clearNow")),
        };
    }
    void clearNow() { endTurn(clipboard().turn()); }

protected:
    friend Foundation::Construct;
    CopiedSecretNotice() = default;

private:
    // Each turn has its own time; a turn already ended by a key is not ended again by its timer.
    void showTurn()
    {
        const auto seconds = std::to_string(static_cast<int>(clipboard().seconds()));
        std::string text = clipboard().turn() == 1 ? "Copied to the clipboard. It is cleared in " + seconds + " seconds; Return or Escape clears it now"
                                                   : "What the extension copied (a one-time code) is on the clipboard now. It is cleared in " + seconds
                + " seconds; Return or Escape clears it now";
        text += clipboard().hasCodeWaiting() ? ", and what the extension copied (a one-time code) takes its place." : ".";
        m_label->setText(String(text));
        std::weak_ptr<CopiedSecretNotice> weak = sharedSelf(this);
        Foundation::Timer::scheduledTimer(clipboard().seconds(), false, [weak, turn = clipboard().turn()](Foundation::Timer&) {
            if (auto self = weak.lock())
                self->endTurn(turn);
        });
    }
    void endTurn(std::int64_t turn)
    {
        if (turn != clipboard().turn())
            return;
        if (clipboard().next())
            showTurn();
        else
            endCommand();
    }

    std::shared_ptr<UIKit::UILabel> m_label;
};

// The secret goes to the clipboard for a while instead of standard output; the display stays until its
// turn and that of a code the extension copied are over.
void copyToClipboard(AutoFillService& service, const String& secret)
{
    clipboard().handOver(secret);
    Foundation::MethodTable::add(Foundation::Selector("clearNow"), &CopiedSecretNotice::clearNow);
    auto notice = Foundation::make<CopiedSecretNotice>();
    service.window()->setRootViewController(notice);
    notice->becomeFirstResponder();
}

} // namespace

int main(int argc, char** argv)
{
    // The extension opens the vault in this process.
    Foundation::ProcessMemory::protect(Foundation::buildCoreDumps);
    AutoFillRequest request;
    try {
        request = AutoFillRequest::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const AutoFillRequest::Invalid& invalid) {
        std::cerr << "autofill-request: " << invalid.what() << '\n';
        if (invalid.wantsUsage)
            std::cerr << AutoFillRequest::usage();
        return 2;
    }
    AutoFillService service(request);
    auto scene = Foundation::make<UIKit::UIWindowScene>();
    bool displayRunning = false;
    endOnSignals();
    try {
        service.start(scene, [&] {
            auto secret = service.secret();
            if (secret && !request.printsSecret && displayRunning && service.window())
                copyToClipboard(service, *secret);
            else
                endCommand();
        });
    } catch (const AutoFillService::LoadFailure& failure) {
        std::cerr << "autofill-request: " << failure.what() << '\n';
        return 2;
    }
    // A request the extension answers at once (without user interaction) needs no terminal.
    Foundation::RunLoop::main()->runUntilIdle();
    if (!service.hasEnded()) {
        displayRunning = true;
        if (!Terminal::TerminalDisplay::run(scene)) {
            std::cerr << "autofill-request: the request needs a terminal to show the extension on\n";
            return 2;
        }
        displayRunning = false;
    }
    // However the display ended (the terminal gone), nothing of this process stays on its pasteboard.
    AutoFillClipboard::clear();
    std::cout << service.outcomeJSON() << std::endl;
    const int status = service.hasEnded() ? service.exitStatus() : 1;
    // The extension's stores may still be at work (recording the use), using what static objects hold.
    Foundation::RunLoop::main()->endBackgroundWorkBeforeExit(status);
    return status;
}
