#include "expsea/HSEADaqData.h"

#include <algorithm>

#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "platform/base/File.h"

IMPLEMENT_DYNAMIC(CHSEADaqData, CHSEAData)

namespace {
constexpr int kClfDlfMatrixID = 31;
constexpr BYTE kGlobalOnlyCode = 16;
constexpr UINT kClfNameID = 8013;       // source, receiver
constexpr UINT kTotalDlfNameID = 8015;  // subsystem
}  // namespace

CHSEADaqData::CHSEADaqData(CMElement* pProject, COctaveManager* pBands)
    : CHSEAData("Experimental SEA Data", kID, pProject, pBands), m_pSensorProject(new CSensorProject),
      m_pChannelDB(new CQtuChDB), m_pQtuLists(new CQBXQtuListArray), m_pPlans(new CQBXSensorMapList),
      m_pAssignment(new CSensorAssignment) {
    m_pQtuLists->Add(new CQBXQtuList(0));
}

CHSEADaqData::~CHSEADaqData() {
    delete m_pAssignment;
    delete m_pPlans;
    delete m_pQtuLists;
    delete m_pChannelDB;
    m_pSensorProject->ExternalRelease();
}

int CHSEADaqData::GetEnergyRatio(LPCTSTR, LPCTSTR, double*, int, BOOL, int) { return 0; }

CHSEAMatrixFunction* CHSEADaqData::CopyClfDlfMatrix() {
    auto* pMeasured = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, FindByID(kClfDlfMatrixID, 1));
    if (!pMeasured || pMeasured == static_cast<CMElement*>(this)) return nullptr;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const UINT nBands = pMeasured->GetFrequencyCount();
    auto* pCopy = new CHSEAMatrixFunction(pMeasured->GetName(), pTable, pTable, nBands, nullptr, kClfDlfMatrixID);
    for (UINT k = 0; k < nBands; k++) *pCopy->GetFrequencyPtr(k) = *pMeasured->GetFrequencyPtr(k);
    // By names: the measured matrix need not be over the data set's own table.
    const int n = pTable->GetCount();
    for (int r = 0; r < n; r++) {
        const int mr = pMeasured->GetRowIndex(pTable->GetName(r));
        if (mr < 0) continue;
        for (int c = 0; c < n; c++) {
            const int mc = pMeasured->GetColIndex(pTable->GetName(c));
            if (mc < 0) continue;
            for (int k = 0; k < static_cast<int>(nBands); k++) {
                if (r != c && IsConnected(pTable->GetName(r), pTable->GetName(c), k) == kGlobalOnlyCode) continue;
                *pCopy->GetValuePtr(k, r, c) = *pMeasured->GetValuePtr(k, mr, mc);
            }
        }
    }
    return pCopy;
}

BOOL CHSEADaqData::WriteTargetErText(CStdioFile& file) {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = DYNAMIC_DOWNCAST(CHSEAFunctionElement, GetChild(i));
        if (pSet && pSet->GetID() == kExpSetID && !pSet->WriteText(file)) return FALSE;
    }
    return TRUE;
}

CHSEAMatrixFunction* CHSEADaqData::GetMeasuredMatrix() {
    auto* pMeasured = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, FindByID(kClfDlfMatrixID, 1));
    return pMeasured == static_cast<CMElement*>(this) ? nullptr : pMeasured;
}

CHSEAClfFunction* CHSEADaqData::GetClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    const CString s(lpszSource ? lpszSource : ""), r(lpszReceiver ? lpszReceiver : "");
    if (!M || s == r) return nullptr;
    const int rs = M->GetRowIndex(s), cs = M->GetColIndex(s), rr = M->GetRowIndex(r), cr = M->GetColIndex(r);
    if (rs < 0 || cs < 0 || rr < 0 || cr < 0) return nullptr;
    CString strFirst(s), strSecond(r);
    CHSEAClfFunction* pFunction = FindClfFunction(strFirst, strSecond, TRUE);
    const UINT nBands = M->GetFrequencyCount();
    if (!pFunction) {
        CString strName;
        strName.Format(kClfNameID, s.GetString(), r.GetString());
        pFunction = new CHSEAClfFunction(strName, s, r, nBands, this, kKindClf);
        AddChild(pFunction);
    }
    const UINT nPoints = std::min(nBands, pFunction->GetFrequencyCount());
    // The matrix holds the CLF from its row subsystem to its column subsystem.
    for (UINT k = 0; k < nPoints; k++) {
        const int b = static_cast<int>(k);
        *pFunction->GetFrequencyPtr(k) = *M->GetFrequencyPtr(k);
        *pFunction->GetClfValuePtr(b, 0) = *M->GetValuePtr(b, rs, cr);
        *pFunction->GetClfValuePtr(b, 1) = *M->GetValuePtr(b, rr, cs);
    }
    return pFunction;
}

CHSEADlfFunction* CHSEADaqData::GetDlfFunction(LPCTSTR lpszSubsystem) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    if (!M || !lpszSubsystem) return nullptr;
    const int r = M->GetRowIndex(lpszSubsystem), c = M->GetColIndex(lpszSubsystem);
    if (r < 0 || c < 0) return nullptr;
    CHSEADlfFunction* pFunction = FindTotalDlfFunction(lpszSubsystem);
    const UINT nBands = M->GetFrequencyCount();
    if (!pFunction) {
        CString strName;
        strName.Format(kTotalDlfNameID, lpszSubsystem);
        pFunction = new CHSEADlfFunction(strName, lpszSubsystem, nBands, this, kKindTotalDlf);
        AddChild(pFunction);
    }
    const UINT nPoints = std::min(nBands, pFunction->GetFrequencyCount());
    for (UINT k = 0; k < nPoints; k++) {
        *pFunction->GetFrequencyPtr(k) = *M->GetFrequencyPtr(k);
        *pFunction->GetValuePtr(static_cast<int>(k)) = *M->GetValuePtr(static_cast<int>(k), r, c);
    }
    return pFunction;
}
