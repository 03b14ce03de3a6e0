#pragma once

#include "Platform/Foundation/String.hpp"

namespace UIKit {

class UISearchBar;

// What a search bar tells its owner: typing in its field, Return (the search button), its Cancel button,
// and the field's editing beginning and ending. Each does nothing unless the owner says otherwise.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;

    virtual void searchBarTextDidChange(UISearchBar&, const Foundation::String& /*searchText*/) {}
    virtual void searchBarSearchButtonClicked(UISearchBar&) {}
    virtual void searchBarCancelButtonClicked(UISearchBar&) {}
    virtual void searchBarTextDidBeginEditing(UISearchBar&) {}
    virtual void searchBarTextDidEndEditing(UISearchBar&) {}
};

} // namespace UIKit
