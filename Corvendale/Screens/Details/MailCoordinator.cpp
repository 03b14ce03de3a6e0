/*
 * Builds "mailto:" links and presents mail for the caller. The address is checked byte by byte,
 * then percent-encoded against a fixed set of allowed characters, and the subject and body are
 * appended as query items. `compose` takes one of two paths. When there is an attachment, it uses
 * the system composer, whose single shared delegate dismisses it. Otherwise it hands the link to
 * the application, and if that open fails it reports back later, in a callback.
 */
#include "Corvendale/Screens/Details/MailCoordinator.hpp"

#include "Shared/Screens/UIAlertController.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/UIKit/MFMailComposeViewController.hpp"
#include "Platform/UIKit/MFMailComposeViewControllerDelegate.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIViewController.hpp"

#include <algorithm>

namespace Corvendale {
namespace {

// The one delegate of every composer, kept for the life of the process: whatever the outcome, the
// composer goes away.
class MailComposeDelegate : public Foundation::NSObject, public UIKit::MFMailComposeViewControllerDelegate {
public:
    static const std::shared_ptr<MailComposeDelegate>& shared()
    {
        // Allocated with new and never deleted, so no destructor runs for it at exit; every
        // composer gets this same object as its delegate.
        static const auto* delegate = new std::shared_ptr<MailComposeDelegate>(Foundation::make<MailComposeDelegate>());
        return *delegate;
    }

    // The result and error are ignored. Dismissal goes through whoever presented the composer, so
    // nothing happens once it has no presenter.
    void mailComposeController(UIKit::MFMailComposeViewController& controller, Result, const Foundation::ErrorPtr&) override
    {
        if (auto presenter = controller.presentingViewController())
            presenter->dismiss(true);
    }

protected:
    friend Foundation::Construct;
    MailComposeDelegate() = default;
};

// With a value this gives "subject=" followed by the query-encoded UTF-8 text; without one it
// gives just "subject", so absent items still keep their place in the link.
std::string queryItem(const char* name, const std::optional<Foundation::String>& value)
{
    return value ? std::string(name) + "=" + Foundation::percentEncodedQueryValue(value->utf8()) : std::string(name);
}

} // namespace

std::optional<Foundation::URL> MailCoordinator::mailtoURL(const Foundation::String& recipient, const std::optional<Foundation::String>& subject,
                                                          const std::optional<Foundation::String>& body)
{
    const auto address = recipient.utf8();
    // Checks raw UTF-8 bytes. Bytes of 0x80 and above pass this check and are percent-encoded
    // below, since they are outside the allowed set.
    const bool unparsable = address.empty() || std::ranges::any_of(address, [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return value <= 0x20 || value == 0x7F;
    });
    if (unparsable)
        return std::nullopt;
    static const auto addressCharacters = Foundation::CharacterSet::charactersIn(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'*+-./=^_`{|}~@");
    return Foundation::URL::string(
        Foundation::String("mailto:" + Foundation::percentEncoded(address, addressCharacters) + "?" + queryItem("subject", subject) + "&" + queryItem("body", body)));
}

void MailCoordinator::compose(const Foundation::String& recipient, const std::optional<Foundation::String>& subject,
                              const std::optional<Foundation::String>& body, const std::optional<Attachment>& attachment,
                              const Foundation::String& context, UIKit::UIViewController& presentingViewController, bool animated,
                              std::function<void(bool handedOver)> completion)
{
    // Captures `completion` by reference, which holds only because every synchronous path calls it
    // before returning.
    auto finish = [&completion](bool handedOver) {
        if (completion)
            completion(handedOver);
    };
    // Only the composer path carries the attachment's bytes, so without a composer available it
    // ends in the alert.
    if (attachment) {
        if (!UIKit::MFMailComposeViewController::canSendMail()) {
            presentingViewController.present(Shared::UIAlertControllers::makeUnableToSendMail(context), animated);
            return finish(false);
        }
        auto composer = Foundation::make<UIKit::MFMailComposeViewController>();
        composer->setMailComposeDelegate(MailComposeDelegate::shared());
        composer->setToRecipients({recipient});
        if (subject)
            composer->setSubject(*subject);
        if (body)
            composer->setMessageBody(*body, false);
        composer->addAttachmentData(attachment->data, attachment->mimeType, attachment->filename);
        presentingViewController.present(composer, animated);
        // "Handed over" here means shown, not sent: the outcome of the composer never reaches
        // `completion`.
        return finish(true);
    }
    const auto& application = UIKit::UIApplication::shared();
    auto url = mailtoURL(recipient, subject, body);
    // An unparsable recipient or a link nobody can open ends in the alert right away, with
    // `completion(false)`.
    if (!url || !application->canOpenURL(*url)) {
        presentingViewController.present(Shared::UIAlertControllers::makeUnableToSendMail(context), animated);
        return finish(false);
    }
    // The program that takes the link may still fail to open it: that says so too.
    std::weak_ptr<UIKit::UIViewController> presenter = presentingViewController.sharedSelf(&presentingViewController);
    application->open(*url, {}, [presenter, context, animated, completion = std::move(completion)](bool opened) {
        if (!opened) {
            if (auto shown = presenter.lock())
                Basalwork::topMostPresentedVCOrSelf(*shown)->present(Shared::UIAlertControllers::makeUnableToSendMail(context), animated);
        }
        if (completion)
            completion(opened);
    });
}

} // namespace Corvendale
