// The first-layer acoustic correction: source-side boxes 30 and 31.
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"

int CAutoHP::AC1_BOX_301(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_301"); }
int CAutoHP::AC1_BOX_302(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_302"); }
int CAutoHP::AC1_BOX_303(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_303"); }
int CAutoHP::AC1_BOX_304(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_304"); }
int CAutoHP::AC1_BOX_305(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_305"); }
int CAutoHP::AC1_BOX_306(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_306"); }
int CAutoHP::AC1_BOX_307(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_307"); }
int CAutoHP::AC1_BOX_308(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_308"); }
int CAutoHP::AC1_BOX_309(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_309"); }
int CAutoHP::AC1_BOX_311(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_311"); }
int CAutoHP::AC1_BOX_312(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_312"); }
int CAutoHP::AC1_BOX_3011(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_3011"); }
int CAutoHP::AC1_BOX_3011a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_3011a"); }
