#pragma once

#include "Platform/AuthenticationServices/ASCredentialServiceIdentifier.hpp"

namespace Sorrelgate {

// The text a new item is given for the site or app: a URL's host when it has one, else the whole text.
Foundation::String hostOrIdentifier(const AuthenticationServices::ASCredentialServiceIdentifier& serviceIdentifier);
// The site a service identifier names, as a text that names the same site: a URL's scheme and host
// ("https://login.example.com"), else `hostOrIdentifier`. A web page's host alone may read as an app's
// identifier ("com.example.app"); with its scheme it never does.
Foundation::String siteText(const AuthenticationServices::ASCredentialServiceIdentifier& serviceIdentifier);

} // namespace Sorrelgate
