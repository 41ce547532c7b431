// The first-layer acoustic correction: boxes 16 to 29.
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"

int CAutoHP::AC1_BOX_16(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_16"); }
int CAutoHP::AC1_BOX_17(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_17"); }
int CAutoHP::AC1_BOX_17a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_17a"); }
int CAutoHP::AC1_BOX_19(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_19"); }
int CAutoHP::AC1_BOX_20(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_20"); }
int CAutoHP::AC1_BOX_20a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_20a"); }
int CAutoHP::AC1_BOX_21(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_21"); }
int CAutoHP::AC1_BOX_22(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_22"); }
int CAutoHP::AC1_BOX_23a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_23a"); }
int CAutoHP::AC1_BOX_24(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_24"); }
int CAutoHP::AC1_BOX_24a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_24a"); }
int CAutoHP::AC1_BOX_25(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_25"); }
int CAutoHP::AC1_BOX_26(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_26"); }
int CAutoHP::AC1_BOX_27(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_27"); }
int CAutoHP::AC1_BOX_28(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_28"); }
int CAutoHP::AC1_BOX_29(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_29"); }
int CAutoHP::AC1_BOX_233(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_233"); }
