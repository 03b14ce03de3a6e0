#pragma once

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/NSObject.hpp"
#include "Platform/Foundation/String.hpp"
#include "Platform/Foundation/URL.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace UIKit {
class UIViewController;
}

namespace Corvendale {

// Writes an e-mail on the user's behalf: with a file attached through the system's mail composer, else
// as a "mailto:" link handed to the system. Whatever cannot be sent ends in the unable-to-send-mail alert
// named by the caller's context.
class MailCoordinator : public Foundation::NSObject {
public:
    struct Attachment {
        Foundation::Data data;
        Foundation::String mimeType;
        Foundation::String filename;
    };

    // `completion` learns whether the mail was handed over (the composer shown, the link opened); it is
    // not when the alert showed instead, which may be on a later turn of the main loop, once the
    // program that takes "mailto:" links reported a failure.
    static void compose(const Foundation::String& recipient, const std::optional<Foundation::String>& subject,
                        const std::optional<Foundation::String>& body, const std::optional<Attachment>& attachment,
                        const Foundation::String& context, UIKit::UIViewController& presentingViewController, bool animated,
                        std::function<void(bool handedOver)> completion = {});

    // "mailto:" with the recipient, then the "subject" and "body" query items (an absent one gives an
    // item without a value). None when the recipient is empty or holds spaces or control characters;
    // anything else that could end the address early ("?", "#", "&", "%") is percent-encoded, so a
    // recipient never adds items or a fragment of its own.
    static std::optional<Foundation::URL> mailtoURL(const Foundation::String& recipient, const std::optional<Foundation::String>& subject,
                                                    const std::optional<Foundation::String>& body);

protected:
    friend Foundation::Construct;
    MailCoordinator() = default;
};

} // namespace Corvendale
