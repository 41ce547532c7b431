/*
 * Registers the page for dynamic creation, with CDAQOptionPage as its base.
 */
#include "measure/dialogs/PPageDaqCard.h"

IMPLEMENT_DYNCREATE(CPPageDaqCard, CDAQOptionPage)
