// The first-layer acoustic correction: the A series on the first path subsystem (A-2 to A-4 also serve the second layer).
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"

int CAutoHP::AC1_BOX_13a_0(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_13a_0"); }
int CAutoHP::AC1_BOX_A00(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A00"); }
int CAutoHP::AC1_BOX_A02(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A02"); }
int CAutoHP::AC1_BOX_A03(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A03"); }
int CAutoHP::AC1_BOX_A04(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A04"); }
int CAutoHP::AC1_BOX_A05a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A05a"); }
int CAutoHP::AC1_BOX_A06a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A06a"); }
int CAutoHP::AC1_BOX_A06b(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A06b"); }
int CAutoHP::AC1_BOX_A06c(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A06c"); }
int CAutoHP::AC1_BOX_A06d(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A06d"); }
int CAutoHP::AC1_BOX_A06e(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A06e"); }
int CAutoHP::AC1_BOX_A06f(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A06f"); }
int CAutoHP::AC1_BOX_A07a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A07a"); }
int CAutoHP::AC1_BOX_A08(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A08"); }
int CAutoHP::AC1_BOX_A09(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A09"); }
int CAutoHP::AC1_BOX_A081(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A081"); }
int CAutoHP::AC1_BOX_A082(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A082"); }
int CAutoHP::AC1_BOX_A083a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A083a"); }
int CAutoHP::AC1_BOX_A084(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_A084"); }
