// What the application needs of its automation object, which the automation server's layer
// implements (CAppProxy): its registration as the running object of "KELVOR.Application", where
// other processes find it.
#pragma once

#include "platform/base/CmdTarget.h"

class CAppAutomationObject : public CCmdTarget {
public:
    // Registers the object as the running application object: in this process and on the
    // automation endpoint of the user's runtime folder. FALSE, registering nothing, when another
    // instance of the program registered first (or the endpoint cannot be made).
    virtual BOOL RegisterActive() = 0;
    // Takes the registration back (TRUE at once when there was none); the endpoint's clients
    // lose their objects.
    virtual BOOL RevokeActive() = 0;
    // Whether this object is the registered running object.
    virtual BOOL IsRegisteredActive() const = 0;
};

// The program identifier of the application automation object.
inline constexpr const char* kAppProgID = "KELVOR.Application";

// The dispatch error of Quit and of the project document's Close refusing to drop an unsaved
// project without SaveChanges, and its message.
inline constexpr WORD kDispErrUnsavedProject = 13;
inline constexpr UINT kIdsUnsavedProject = 7681;
