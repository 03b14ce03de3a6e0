/*
 * Reports an error a screen did not expect: records it in analytics when the error qualifies and a
 * store is at hand, then presents a one-button alert whose "OK" runs the screen's follow-up, if it
 * has one. The store comes from the shared dependencies; presentation is the conforming view
 * controller's own.
 */
#include "Corvendale/Services/UnexpectedErrorHandling.hpp"

#include "Shared/Metricove/AnalyticsEvent.hpp"
#include "Shared/Metricove/AnalyticsStore.hpp"
#include "Shared/Metricove/TrackableError.hpp"

#include "Basalwork/Interface/AlertController.hpp"

#include "Platform/UIKit/UIAlertAction.Style.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIAlertController.Style.hpp"

namespace Corvendale {

std::shared_ptr<Metricove::AnalyticsStore> UnexpectedErrorHandling::analyticsStore() const
{
    return dependencies().analyticsStore;
}

void UnexpectedErrorHandling::handleUnexpectedError(const Foundation::Error& error, const Foundation::String& function, bool animated)
{
    // Without a store the tracking is skipped, but the alert below is shown either way.
    if (Metricove::shouldTrackInAnalytics(error))
        if (auto store = analyticsStore())
            store->track(Metricove::AnalyticsEvent::error(error, function));
    auto alert = Foundation::make<Basalwork::AlertController>(Foundation::String(alertTitle), Foundation::String(alertMessage),
                                                             UIKit::UIAlertController::Style::alert);
    UIKit::UIAlertAction::Handler handler;
    // With no follow-up the handler stays empty, so "OK" only dismisses the alert.
    if (auto followUp = followUpOfUnexpectedError(error))
        handler = [followUp = std::move(followUp)](const std::shared_ptr<UIKit::UIAlertAction>&) { followUp(); };
    alert->addAction(Foundation::make<UIKit::UIAlertAction>(Foundation::String("OK"), UIKit::UIAlertAction::Style::default_, handler));
    presentViewController(alert, animated, nullptr);
}

} // namespace Corvendale
