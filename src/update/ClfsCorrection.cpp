/*
 * Gathers changes to coupling loss factors (CLFs) in one update log and hands that log to the
 * model in a single step. CorrectClfs and KeepTrClfs fill the log through AddUpdate, band by band,
 * and change nothing in the model themselves; ApplyUpdates must follow for their records to take
 * effect. Reads come in two forms: GetDClf and GetGClf see only the model's data, while
 * GetCurrentClf prefers a value already waiting in the log. The log is created on first need, and
 * m_nOwnsUpdateLog tells whether the destructor still has to release it.
 */
#include "update/ClfsCorrection.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Time.h"
#include "platform/ui/UiHost.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/SEAModelData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "update/SafeUpdate.h"
#include "update/UpdateToolSupport.h"

namespace {

// KeepTrClfs tests this in addition to the class, so CHSEAGeneralData children of the project with
// another data type are passed over.
constexpr int kCorrectionTrClfDataType = 95;

}  // namespace

// ---- the correction ---------------------------------------------------------------------------

CClfsCorrection::CClfsCorrection(CSEAModelData* pModel) : m_pModel(pModel), m_pDbgFile(std::make_unique<CDbgFile>()) {
    // For a model that is not hybrid the pointer stays null, GetGClf then yields 0 and a
    // correction scales the direct CLF alone.
    if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel))
        m_pGClfData = pHybrid->GetGClfData();
}

CClfsCorrection::~CClfsCorrection() {
    if (m_nOwnsUpdateLog && m_pUpdateLog)
        m_pUpdateLog->InternalRelease();
    if (m_pDbgFile->IsOpen())
        m_pDbgFile->Close();
}

CMElement* CClfsCorrection::GetProject() const { return GetModelProject(m_pModel); }

double CClfsCorrection::BandFrequency(int nBand) const { return GetModelBandFrequency(m_pModel, nBand); }

BOOL CClfsCorrection::MakeUpdateLog() {
    // An existing log is reused, so records of successive calls add up in it. The ownership flag
    // is set only when a log was really created here.
    if (!m_pUpdateLog && (m_pUpdateLog = NewToolUpdateLog(m_pModel)) != nullptr)
        m_nOwnsUpdateLog = 1;
    return m_pUpdateLog != nullptr;
}

// A hybrid model is asked through a CSafeUpdate with its messages switched off, any other model
// directly. The result 0 means that no usable maximum exists, and CorrectPair then leaves the pair
// alone.
double CClfsCorrection::GetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    double M = 0.0;
    if (dynamic_cast<CHSEAModelData*>(m_pModel)) {
        CSafeUpdate safe;
        safe.SetModelData(m_pModel);
        safe.SetFreqIndex(nBand);
        safe.SetShowMessages(0);
        M = safe.GetMaxClf(lpszSource, lpszReceiver);
    } else if (m_pModel) {
        M = m_pModel->GetMaxClf(lpszSource, lpszReceiver, nBand, TRUE);
    }
    // The comparison is also false for NaN, so callers get 0 instead of an invalid number.
    return M > 0 ? M : 0.0;
}

double CClfsCorrection::GetDClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    if (!m_pModel)
        return 0.0;
    const double d = m_pModel->GetDirectClf(WithProjectWaveSign(lpszSource), WithProjectWaveSign(lpszReceiver), nBand);
    return d > 0 ? d : 0.0;
}

double CClfsCorrection::GetGClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    if (!m_pGClfData)
        return 0.0;
    const double g = m_pGClfData->GetClf(WithProjectWaveSign(lpszSource), WithProjectWaveSign(lpszReceiver), nBand, -1, nullptr);
    return g > 0 ? g : 0.0;
}

double CClfsCorrection::FindPendingValue(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind) {
    return FindPendingUpdate(m_pUpdateLog, WithProjectWaveSign(lpszSource), WithProjectWaveSign(lpszReceiver), nBand,
                             nKind);
}

// A pending value counts only when positive; a pending 0 or negative value falls back to the
// model. Any kind other than UPDATE_GLOBAL_CLF is read as a direct CLF.
double CClfsCorrection::GetCurrentClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind) {
    const double p = FindPendingValue(lpszSource, lpszReceiver, nBand, nKind);
    if (p > 0)
        return p;
    return nKind == UPDATE_GLOBAL_CLF ? GetGClf(lpszSource, lpszReceiver, nBand)
                                      : GetDClf(lpszSource, lpszReceiver, nBand);
}

double CClfsCorrection::GetExpEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    return GetMeasuredEnergyRatio(FindProjectDaqData(GetProject()), lpszSource, lpszReceiver, nBand);
}

double CClfsCorrection::GetModalDensity(LPCTSTR lpszName, int nBand) {
    return m_pModel ? m_pModel->GetModalDensity(WithProjectWaveSign(lpszName), nBand) : 0.0;
}

int CClfsCorrection::CollectSharedStructures(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& table) {
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::CollectSharedStructures(lpszFirst, lpszSecond, table);
}

void CClfsCorrection::AddUpdate(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, int nKind, double dValue) {
    if (!MakeUpdateLog())
        return;
    // Must be read before the record is added, since the lookup searches the same log and could
    // return the new value as the old one.
    const double dOld = GetCurrentClf(lpszName1, lpszName2, nBand, nKind);
    UPDATE* u = m_pUpdateLog->AddUpdate(WithProjectWaveSign(lpszName1), WithProjectWaveSign(lpszName2), nKind, nBand, dValue);
    if (u)
        u->OldValue = dOld;
}

void CClfsCorrection::WriteSectionHeader(const char* pszTitle) { m_pDbgFile->WriteBlockHeader(pszTitle, m_pModel); }

// The result counts the whole log, including records that were in it before this call.
int CClfsCorrection::CorrectClfs(int nBand, int /*nFlag*/) {
    if (!MakeUpdateLog())
        return 0;
    WriteSectionHeader("CLFS CORRECTION");
    m_pDbgFile->Write("[SRC]\t[RES]\t[FREQ]\t[MAX CLF]\t[OLD DCLF]\t[OLD GCLF]\t[NEW DCLF]\t[NEW GCLF]\n");
    CModClfList* pList = m_pModel ? m_pModel->GetModClfList() : nullptr;
    const int nBands = m_pModel ? m_pModel->GetBandCount() : 0;
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        // Copies: a record added below must not touch the list's names.
        const CString a = pList->GetAt(i)->m_strNames[0], b = pList->GetAt(i)->m_strNames[1];
        for (int j = 0; j < nBands; ++j) {
            if (nBand >= 0 && j != nBand)
                continue;
            // Each direction is checked separately, because the maximum and the CLFs are looked up
            // per directed pair.
            CorrectPair(a, b, j);
            CorrectPair(b, a, j);
        }
    }
    m_pDbgFile->Write("\n\n");
    return m_pUpdateLog->GetUpdateCount();
}

int CClfsCorrection::CorrectPair(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    const CString s = WithProjectWaveSign(lpszSource), r = WithProjectWaveSign(lpszReceiver);
    const double f = BandFrequency(nBand);
    const double M = GetMaxClf(s, r, nBand);
    double D = 0, G = 0, D1 = 0, G1 = 0;
    int nResult = 0;
    if (M > 0) {
        D = GetDClf(s, r, nBand);
        G = GetGClf(s, r, nBand);
        // Scaling both by the same factor keeps their ratio. With D = 0.03, G = 0.01 and M = 0.02,
        // D1 becomes 0.01485 and G1 0.00495, together 0.0198 or 99 % of M. A sum exactly equal to
        // M is left unchanged.
        if (D + G > M) {
            D1 = D * M * 0.99 / (D + G);
            G1 = G * M * 0.99 / (D + G);
            if (D1 > 0) {
                AddUpdate(s, r, nBand, UPDATE_DIRECT_CLF, D1);
                nResult = 1;
            }
            if (G1 > 0) {
                AddUpdate(s, r, nBand, UPDATE_GLOBAL_CLF, G1);
                nResult = 1;
            }
        }
    }
    // Written for unchanged pairs too: zeros in the two new columns then mean that no record was
    // made, not that the CLF becomes 0.
    m_pDbgFile->Write("%s\t%s\t%g\t%e\t%e\t%e\t%e\t%e\n", lpszSource, lpszReceiver, f, M, D, G, D1, G1);
    return nResult;
}

int CClfsCorrection::ApplyUpdates() {
    if (!m_pUpdateLog || m_pUpdateLog->GetUpdateCount() == 0)
        return 0;
    WriteSectionHeader("SEA MODEL UPDATE");
    // Listed before the model is asked, so the report shows the records even when the update is
    // refused.
    m_pDbgFile->WriteUpdateRecords(m_pUpdateLog, m_pModel);
    if (!m_pModel->ApplyUpdateLog(m_pUpdateLog)) {
        m_pDbgFile->Write("ERROR:\tFailed to update SEA Model.\n\n\n");
        // A refused log is dropped and the pointer cleared, so the next MakeUpdateLog starts with
        // an empty one.
        m_pUpdateLog->InternalRelease();
        m_pUpdateLog = nullptr;
        m_nOwnsUpdateLog = 0;
        return 0;
    }
    // After a successful update the destructor must no longer release the log, although the
    // pointer is kept for GetUpdateLog.
    m_nOwnsUpdateLog = 0;
    m_pDbgFile->Write("MESSAGE:\tSEA Model update successfully.\n\n\n");
    m_pModel->Recompute();
    if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel))
        pHybrid->CheckEtaMatrix(0, 0, 0);
    return 1;
}

void CClfsCorrection::UpdateResults() { UpdateResultsOfModel(m_pModel, *m_pDbgFile); }

int CClfsCorrection::KeepTrClfs(int nBand) {
    CMElement* pProject = GetProject();
    std::vector<CHSEAGeneralData*> sets;
    for (int i = 0; pProject && i < pProject->GetChildCount(); ++i) {
        auto* pData = dynamic_cast<CHSEAGeneralData*>(pProject->GetChild(i));
        if (pData && pData->GetDataType() == kCorrectionTrClfDataType)
            sets.push_back(pData);
    }
    if (sets.empty())
        return 0;
    WriteSectionHeader("TRANSMISSION CLFS KEEP");
    m_pDbgFile->Write("[NO.]\t[SS]\t[NAME]\t[MD]\t[TR CLF13, TR CLF31]\t[ML CLF13, ML CLF31]\t[CLF12]\t[CLF21]\t[CLF23]\t[CLF32]\n");
    if (!MakeUpdateLog())
        return 0;
    // The first set decides how many bands are visited; KeepTrClf checks the band against each
    // spectrum's own length.
    const int nBands = sets.front()->GetBandCount();
    for (int j = 0; j < nBands; ++j) {
        if (nBand >= 0 && j != nBand)
            continue;
        for (CHSEAGeneralData* pSet : sets)
            for (int c = 0; c < pSet->GetChildCount(); ++c)
                if (auto* pSpectrum = dynamic_cast<CHSEAClfFunction*>(pSet->GetChild(c)))
                    KeepTrClf(pSpectrum, j);
    }
    m_pDbgFile->Write("\n\n");
    return m_pUpdateLog->GetUpdateCount();
}

// Splits the transmission CLF between ss1 and ss3 into the paths over shared structures and a
// remainder, which is recorded as their direct CLF. The reverse CLFs follow from reciprocity,
// modal density times CLF being equal in both directions.
int CClfsCorrection::KeepTrClf(CHSEAClfFunction* pSpectrum, int nBand) {
    // The running number counts every call of the program run.
    static std::atomic<int> s_nCalls{0};
    const int nNo = s_nCalls++;
    const CString ss1 = pSpectrum->GetPairSubsystemName(0), ss3 = pSpectrum->GetPairSubsystemName(1);
    CHSEASubsystemTable shared;
    CollectSharedStructures(ss1, ss3, shared);
    const double md1 = GetModalDensity(ss1, nBand), md3 = GetModalDensity(ss3, nBand);
    struct Row {
        CString name;
        double mdw, c12, c21, c23, c32, e;
    };
    // Rows are kept back because the report puts the SS1 and SS3 lines first, and those need the
    // finished sum.
    std::vector<Row> rows;
    double sum = 0.0;
    for (int i = 0; i < shared.GetCount(); ++i) {
        Row w{shared.GetAt(i), 0, 0, 0, 0, 0, 0};
        w.mdw = GetModalDensity(w.name, nBand);
        w.c12 = GetCurrentClf(ss1, w.name, nBand, UPDATE_DIRECT_CLF);
        // With c12 = 0.002, md1 = 0.5 and mdw = 0.25, c21 is 0.004. A modal density of 0 gives 0
        // instead of a division by zero.
        w.c21 = w.mdw > 0 ? w.c12 * md1 / w.mdw : 0.0;
        AddUpdate(w.name, ss1, nBand, UPDATE_DIRECT_CLF, w.c21);
        w.c23 = GetCurrentClf(w.name, ss3, nBand, UPDATE_DIRECT_CLF);
        w.c32 = md3 > 0 ? w.c23 * w.mdw / md3 : 0.0;
        AddUpdate(ss3, w.name, nBand, UPDATE_DIRECT_CLF, w.c32);
        w.e = GetExpEnergyRatio(ss1, w.name, nBand);
        // The structure's share is its CLF to ss3 weighted by the measured energy ratio: e = 0.5
        // and c23 = 0.004 add 0.002.
        sum += w.e * w.c23;
        rows.push_back(w);
    }
    // Tested before either value pointer is fetched, so a spectrum shorter than the first set is
    // not read past its end.
    const bool bInRange = nBand >= 0 && static_cast<UINT>(nBand) < pSpectrum->GetFrequencyCount();
    const double t13 = bInRange && *pSpectrum->GetClfValuePtr(nBand, 0) > 0 ? *pSpectrum->GetClfValuePtr(nBand, 0) : 0.0;
    const double t31 = bInRange && *pSpectrum->GetClfValuePtr(nBand, 1) > 0 ? *pSpectrum->GetClfValuePtr(nBand, 1) : 0.0;
    const double ml13 = t13 - sum;
    AddUpdate(ss1, ss3, nBand, UPDATE_DIRECT_CLF, ml13);
    // Derived from ml13, not from t31, which goes only into the report. With t13 = 0.005 and sum =
    // 0.002, ml13 is 0.003; md1 = 0.5 and md3 = 0.25 then give 0.006.
    const double ml31 = md3 > 0 ? md1 / md3 * ml13 : 0.0;
    AddUpdate(ss3, ss1, nBand, UPDATE_DIRECT_CLF, ml31);
    m_pDbgFile->Write("%d\tSS1\t%s\t%e\t%e\t%e\n", nNo, ss1.GetString(), md1, t13, ml13);
    m_pDbgFile->Write("%d\tSS3\t%s\t%e\t%e\t%e\n", nNo, ss3.GetString(), md3, t31, ml31);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& w = rows[i];
        m_pDbgFile->Write("%d\tSS2[%d]\t%s\t%e\t\t\t%e\t%e\t%e\t%e\t%e\n", nNo, static_cast<int>(i), w.name.GetString(),
                          w.mdw, w.c12, w.c21, w.c23, w.c32, w.e);
    }
    m_pDbgFile->Write("%d\tSum CLF23=\t%e\n", nNo, sum);
    return 1;
}

int CorrectClfsOfModel(CSEAModelData* pModel, int nBand, LPCTSTR lpszTracePath) {
    if (!pModel)
        return 0;
    CClfsCorrection correction(pModel);
    if (lpszTracePath && *lpszTracePath)
        correction.SetDebugFileName(lpszTracePath);
    // A count of 0 has two causes: with a log nothing needed correcting, which is success, and
    // without one the log could not be created.
    if (!correction.CorrectClfs(nBand))
        return correction.GetUpdateLog() ? 1 : 0;
    return correction.ApplyUpdates();
}
