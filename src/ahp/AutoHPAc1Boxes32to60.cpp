// The first-layer acoustic correction: source-side boxes 32 to 35 and the CLF boxes.
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"

int CAutoHP::AC1_BOX_32a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_32a"); }
int CAutoHP::AC1_BOX_35P(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_35P"); }
int CAutoHP::AC1_BOX_321(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_321"); }
int CAutoHP::AC1_BOX_321a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_321a"); }
int CAutoHP::AC1_BOX_323(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_323"); }
int CAutoHP::AC1_BOX_325(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_325"); }
int CAutoHP::AC1_BOX_328(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_328"); }
int CAutoHP::AC1_BOX_329(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_329"); }
int CAutoHP::AC1_BOX_341(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_341"); }
int CAutoHP::AC1_BOX_342(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_342"); }
int CAutoHP::AC1_BOX_343(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_343"); }
int CAutoHP::AC1_BOX_344(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_344"); }
int CAutoHP::AC1_BOX_3210(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_3210"); }
int CAutoHP::AC1_BOX_3211(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_3211"); }
int CAutoHP::AC1_BOX_3211a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_3211a"); }
int CAutoHP::AC1_BOX_3213(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_3213"); }
int CAutoHP::AC1_BOX_3251(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_3251"); }
int CAutoHP::AC1_BOX_DCLF(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_DCLF"); }
int CAutoHP::AC1_BOX_GCLF(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_GCLF"); }
