// The first-layer acoustic correction: the B to h series.
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"

int CAutoHP::AC1_BOX_B00(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_B00"); }
int CAutoHP::AC1_BOX_B01(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_B01"); }
int CAutoHP::AC1_BOX_B02(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_B02"); }
int CAutoHP::AC1_BOX_B03(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_B03"); }
int CAutoHP::AC1_BOX_B05(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_B05"); }
int CAutoHP::AC1_BOX_B05a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_B05a"); }
int CAutoHP::AC1_BOX_B06(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_B06"); }
int CAutoHP::AC1_BOX_C01(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C01"); }
int CAutoHP::AC1_BOX_C02(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C02"); }
int CAutoHP::AC1_BOX_C03(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C03"); }
int CAutoHP::AC1_BOX_C06(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C06"); }
int CAutoHP::AC1_BOX_C06b(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C06b"); }
int CAutoHP::AC1_BOX_C08a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C08a"); }
int CAutoHP::AC1_BOX_C09(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C09"); }
int CAutoHP::AC1_BOX_C10(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C10"); }
int CAutoHP::AC1_BOX_C11(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C11"); }
int CAutoHP::AC1_BOX_C12(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C12"); }
int CAutoHP::AC1_BOX_C13(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C13"); }
int CAutoHP::AC1_BOX_C15(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C15"); }
int CAutoHP::AC1_BOX_C15a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_C15a"); }
int CAutoHP::AC1_BOX_d01(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d01"); }
int CAutoHP::AC1_BOX_d02(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d02"); }
int CAutoHP::AC1_BOX_d03(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d03"); }
int CAutoHP::AC1_BOX_d04(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d04"); }
int CAutoHP::AC1_BOX_d05(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d05"); }
int CAutoHP::AC1_BOX_d05a(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d05a"); }
int CAutoHP::AC1_BOX_d06(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d06"); }
int CAutoHP::AC1_BOX_d07(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_d07"); }
int CAutoHP::AC1_BOX_e01(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_e01"); }
int CAutoHP::AC1_BOX_e02(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_e02"); }
int CAutoHP::AC1_BOX_e04(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_e04"); }
int CAutoHP::AC1_BOX_e05(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_e05"); }
int CAutoHP::AC1_BOX_e06(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_e06"); }
int CAutoHP::AC1_BOX_f01(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_f01"); }
int CAutoHP::AC1_BOX_f02(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_f02"); }
int CAutoHP::AC1_BOX_g(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_g"); }
int CAutoHP::AC1_BOX_g02(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_g02"); }
int CAutoHP::AC1_BOX_h(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_h"); }
int CAutoHP::AC1_BOX_h01(tagAcBoxContext* /*pContext*/) { return Ac1NotBuilt("AC1_BOX_h01"); }
