/*
 * Registers the page class for creation at run time.
 */
#include "measure/dialogs/options/PPageDaqCard.h"

IMPLEMENT_DYNCREATE(CPPageDaqCard, CDAQOptionPage)
