// The first-layer acoustic correction: boxes 4aa to 15 and the family 13 that the second layer calls.
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"

int CAutoHP::AC1_BOX_4aa(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_4aa"); }
int CAutoHP::AC1_BOX_6Note1a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_6Note1a"); }
int CAutoHP::AC1_BOX_6Note1b(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_6Note1b"); }
int CAutoHP::AC1_BOX_6a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_6a"); }
int CAutoHP::AC1_BOX_6b(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_6b"); }
int CAutoHP::AC1_BOX_6e(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_6e"); }
int CAutoHP::AC1_BOX_6f(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_6f"); }
int CAutoHP::AC1_BOX_7(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_7"); }
int CAutoHP::AC1_BOX_9(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_9"); }
int CAutoHP::AC1_BOX_10(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_10"); }
int CAutoHP::AC1_BOX_11(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_11"); }
int CAutoHP::AC1_BOX_11a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_11a"); }
int CAutoHP::AC1_BOX_12a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_12a"); }
int CAutoHP::AC1_BOX_13a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_13a"); }
int CAutoHP::AC1_BOX_13g(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_13g"); }
int CAutoHP::AC1_BOX_13m(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_13m"); }
int CAutoHP::AC1_BOX_13n(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_13n"); }
int CAutoHP::AC1_BOX_13x(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_13x"); }
int CAutoHP::AC1_BOX_13y(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_13y"); }
int CAutoHP::AC1_BOX_14(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_14"); }
int CAutoHP::AC1_BOX_15(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_15"); }
