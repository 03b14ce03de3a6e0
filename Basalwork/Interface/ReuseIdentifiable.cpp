/*
 * Reports a failed dequeue: the caller's file and line go to standard error, then the fatal error
 * names the identifier.
 */
#include "Basalwork/Interface/ReuseIdentifiable.hpp"

#include "Platform/Foundation/FatalError.hpp"

#include <iostream>
#include <string>

namespace Basalwork::detail {

void couldNotDequeue(const Foundation::String& identifier, const Foundation::SourceLocation& location)
{
    // Written first, since the fatal error below is the last step and ends the report.
    std::cerr << location.fileName << ":" << location.line << ": ";
    Foundation::fatalError("Could not dequeue cell with reuseIdentifier -- " + std::string(identifier.view()) + " --");
}

} // namespace Basalwork::detail
