#include "Corvendale/App/AppDelegate.hpp"
#include "Corvendale/Services/DesktopURLHandler.hpp"

#include "Platform/Foundation/ProcessMemory.hpp"
#include "Platform/Terminal/TerminalDisplay.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIApplicationMain.hpp"

#include <algorithm>
#include <malloc.h>
#include <thread>

int main(int argc, char** argv)
{
    // Before the vault is opened: what it holds must not reach a core file or another process.
    Foundation::ProcessMemory::protect(Foundation::buildCoreDumps);
    // One heap arena per core, as the worker pool runs one thread per core: by default each of up to eight
    // per core keeps the memory its threads freed, some twenty-five megabytes more at 100,000 items.
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
    Corvendale::registerProgramClasses();
    Corvendale::DesktopURLHandler::install();
    Terminal::TerminalDisplay::install();
    return UIKit::UIApplicationMain(argc, argv, std::nullopt, Foundation::String(Corvendale::AppDelegate::className));
}
