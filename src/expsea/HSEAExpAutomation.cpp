// The automation members of the SEA experiment: its dispatch map after the element's members.
#include "core/AutomationArgs.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"

namespace HSEAExpAutomation_cpp {
IDispatch* DispatchOf(CCmdTarget* p) { return p ? p->GetIDispatch(TRUE) : nullptr; }
}  // namespace HSEAExpAutomation_cpp

BOOL CHSEAExp::AutoGetEnable() { return IsEnabled(); }
void CHSEAExp::AutoSetEnable(BOOL b) { SetEnabled(b); }
short CHSEAExp::AutoGetType() { return static_cast<short>(GetExpType()); }
LONG CHSEAExp::AutoGetSubsystemCount() { return GetSubsystemCount(); }
short CHSEAExp::AutoGetUseSelfData() { return m_nUseSelfData; }

void CHSEAExp::AutoSetUseSelfData(short n) {
    if (n < -1 || n > 2) ThrowArgumentError(kDispErrRange, 1);
    m_nUseSelfData = n;
}

CString CHSEAExp::AutoGetSubsystem(LONG i) {
    if (i < 0 || i >= GetSubsystemCount()) ThrowArgumentError(kDispErrRange, 1);
    return m_strSubsystem[i];
}

IDispatch* CHSEAExp::AutoGetExpData(LONG nNumber) { return HSEAExpAutomation_cpp::DispatchOf(FindDAQExperiment(nNumber)); }

IDispatch* CHSEAExp::AutoAddNewExpData(BOOL bExtended) {
    CDAQExperiment* pRun = bExtended ? NewExtendedDAQExperiment() : CreateDAQExperiment(nullptr);
    // The options a measurement window gives a run: defaults with every local point switched on
    // and the project's band range, so that it can be calculated without a client setting them.
    if (pRun) {
        pRun->FitOptionsToLocalPoints();
        pRun->InitBandRange();
    }
    return HSEAExpAutomation_cpp::DispatchOf(pRun);
}

BEGIN_DISPATCH_MAP(CHSEAExp, CMElement)
    DISP_PROPERTY_EX(CHSEAExp, "Enable", AutoGetEnable, AutoSetEnable, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAExp, "Type", AutoGetType, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX(CHSEAExp, "SubsystemCount", AutoGetSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CHSEAExp, "UseSelfData", AutoGetUseSelfData, AutoSetUseSelfData, VT_I2)
    DISP_PROPERTY_PARAM(CHSEAExp, "Subsystem", AutoGetSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CHSEAExp, "GetExpData", AutoGetExpData, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CHSEAExp, "AddNewExpData", AutoAddNewExpData, VT_DISPATCH, VTS_BOOL)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAExp, CMElement)
    INTERFACE_PART(CHSEAExp, DIID_HSEAExp, Dispatch)
END_INTERFACE_MAP()
