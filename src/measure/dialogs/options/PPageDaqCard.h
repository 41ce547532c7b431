// The acquisition-card page that the measurement options sheet holds with its others: it keeps
// the input range it was given and is never shown.
#pragma once

#include "measure/dialogs/options/DAQOptionPage.h"

class CPPageDaqCard : public CDAQOptionPage {
    DECLARE_DYNCREATE(CPPageDaqCard)
public:
    CPPageDaqCard() : CDAQOptionPage(0) {}

    double m_dInputRange = 0.0;
};
