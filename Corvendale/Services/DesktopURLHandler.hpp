#pragma once

namespace Foundation {
class URL;
}

namespace Corvendale {

// Where the program's links go on the desktop: to xdg-open, which hands each to the program the desktop
// registered for it. A link can be opened only when something will take it: xdg-open is installed and
// the desktop names a program for the link's scheme (xdg-mime's default for "x-scheme-handler/<scheme>"),
// or, for a web link, $BROWSER names one; a file link needs xdg-open alone. The answer for a scheme is
// asked again after a few seconds, so a program installed meanwhile counts. An opening that xdg-open
// reports as failed is reported as failed.
struct DesktopURLHandler {
    // Makes it the application's external URL handler.
    static void install();
    static bool canOpen(const Foundation::URL& url);
};

} // namespace Corvendale
