#include "app/HSEAOptions.h"

IMPLEMENT_DYNCREATE(CHSEAOptions, CCmdTarget)

CHSEAOptions::CHSEAOptions() { EnableAutomation(); }
