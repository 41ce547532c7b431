/*
 * Moves a SEA model's direct CLFs so that they follow transmission CLFs recalculated from the
 * experimental data. Begin copies the values of the project's existing sets, has the data
 * recalculated and new sets created, and copies those too. CollectChanges then compares old and
 * new pair by pair in one band or every band, where RaiseStep and LowerStep put new direct CLFs
 * into a shared update log. ApplyUpdates hands that log to the model and retires the old sets;
 * without it the new sets are withdrawn, at the latest by the destructor. The calls must come in
 * this order.
 */
#include "update/MultiExpClfsUpdater.h"

#include <atomic>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UiDefs.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "update/UpdateToolSupport.h"

namespace {

constexpr LPARAM kMultiExpHintChanged = 2002;
constexpr LPARAM kMultiExpHintRemoved = 2003;

// The "[NO.]" of the comparison trace: counts the comparison steps of the whole program run.
std::atomic<int> g_nMultiExpClfsLineNo{0};

// 95 or 93 for a general data set of that kind (element kind or data type), else 0.
int MultiExpDataKind(CMElement* pElement) {
    auto* pData = dynamic_cast<CHSEAGeneralData*>(pElement);
    if (!pData)
        return 0;
    for (int nKind : {CMultiExpClfsUpdater::kTrClfKind, CMultiExpClfsUpdater::kMultiErKind})
        if (pData->GetID() == nKind || pData->GetDataType() == nKind)
            return nKind;
    return 0;
}

CString MultiExpBase(LPCTSTR lpszName) { return CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : "")); }

double MultiExpPositive(double d) { return d > 0 ? d : 0.0; }

// The CLF back from the third to the first subsystem by reciprocity; 0 without a modal density
// of the third.
double ReverseClf(double dClf, double dFirstDensity, double dThirdDensity) {
    // Follows from n1 * clf13 = n3 * clf31: a CLF of 0.006 with densities 2 and 4 gives 0.006 * 2
    // / 4 = 0.003.
    return dThirdDensity > 0 ? dClf * dFirstDensity / dThirdDensity : 0.0;
}

}  // namespace

// ---- the lists --------------------------------------------------------------------------------

CMultiExpClfsUpdater::CData* CMultiExpClfsUpdater::CDataList::Add(std::unique_ptr<CData> pEntry) {
    m_Entries.push_back(std::move(pEntry));
    return m_Entries.back().get();
}

// Names are compared as stored, and their order matters: each direction is an entry of its own.
// For a pair that occurs twice in a set the first entry wins.
CMultiExpClfsUpdater::CData* CMultiExpClfsUpdater::CDataList::Find(int nSetIndex, LPCTSTR lpszFirst,
                                                                   LPCTSTR lpszSecond) const {
    for (const auto& p : m_Entries)
        if (p->m_nSetIndex == nSetIndex && p->m_strFirst == lpszFirst && p->m_strSecond == lpszSecond)
            return p.get();
    return nullptr;
}

int CMultiExpClfsUpdater::CDataList::GetMaxSetIndex() const {
    int nMax = -1;
    for (const auto& p : m_Entries)
        if (p->m_nSetIndex > nMax)
            nMax = p->m_nSetIndex;
    return nMax;
}

void CMultiExpClfsUpdater::CDataList::GetSetSubsystems(int nSetIndex, CHSEASubsystemTable& table) const {
    table.RemoveAll();
    // ReadClfData adds two entries per spectrum, forward at the even index and backward right
    // after it. Stepping by 2 visits each spectrum once and takes only side 0 as a source; adding
    // a single entry would put this and the other loops of that step out of phase.
    for (int i = 0; i < GetCount(); i += 2)
        if (GetAt(i)->m_nSetIndex == nSetIndex)
            table.Add(GetAt(i)->m_strFirst);
}

CMultiExpClfsUpdater::CData* CMultiExpClfsUpdater::CDataList::GetSetFirst(int nSetIndex) const {
    for (int i = 0; i < GetCount(); i += 2)
        if (GetAt(i)->m_nSetIndex == nSetIndex)
            return GetAt(i);
    return nullptr;
}

// ---- the updater ------------------------------------------------------------------------------

CMultiExpClfsUpdater::CMultiExpClfsUpdater(CSEAModelData* pModel)
    : m_pModel(pModel), m_pOldData(std::make_unique<CDataList>()), m_pNewData(std::make_unique<CDataList>()),
      m_pModClfList(std::make_unique<CModClfList>()), m_pDbgFile(std::make_unique<CDbgFile>()) {
    if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel))
        m_pGClfData = pHybrid->GetGClfData();
}

CMultiExpClfsUpdater::~CMultiExpClfsUpdater() {
    // New sets that were not committed leave the project here, which also empties m_NewElements.
    // After a commit they stay in the project and only the references held by this object are
    // dropped.
    DiscardNewClfData();
    ReleaseElements(m_OldElements);
    ReleaseElements(m_NewElements);
    if (m_nOwnsUpdateLog && m_pUpdateLog)
        m_pUpdateLog->InternalRelease();
    if (m_pDbgFile->IsOpen())
        m_pDbgFile->Close();
}

CMElement* CMultiExpClfsUpdater::GetProject() const { return GetModelProject(m_pModel); }

CHSEADaqData* CMultiExpClfsUpdater::GetDaqData() const { return FindProjectDaqData(GetProject()); }

double CMultiExpClfsUpdater::BandFrequency(int nBand) const { return GetModelBandFrequency(m_pModel, nBand); }

BOOL CMultiExpClfsUpdater::MakeUpdateLog() {
    if (!m_pUpdateLog && (m_pUpdateLog = NewToolUpdateLog(m_pModel)) != nullptr)
        m_nOwnsUpdateLog = 1;
    return m_pUpdateLog != nullptr;
}

void CMultiExpClfsUpdater::ReleaseElements(std::vector<CMElement*>& elements) {
    for (CMElement* p : elements)
        p->InternalRelease();
    elements.clear();
}

// The list must hold a counted reference to each element: it keeps the element alive through
// RemoveChild and is given back only after the last one has left its parent.
void CMultiExpClfsUpdater::RemoveClfData(std::vector<CMElement*>& elements) {
    ISystemContext& context = GetSystemContext();
    // The views let go of a set before it leaves the project.
    for (CMElement* p : elements) {
        context.UpdateViews(kMultiExpHintRemoved, p);
        if (CMElement* pParent = p->GetParent())
            pParent->RemoveChild(p, TRUE);
    }
    ReleaseElements(elements);
}

// ---- reading the transmission CLFs ------------------------------------------------------------

void CMultiExpClfsUpdater::CollectClfData(std::vector<CMElement*>& elements) const {
    // Pointers are stored here without a reference; Begin adds one to each, to match
    // ReleaseElements. Both data kinds are gathered, though ReadClfData takes values only from
    // kTrClfKind.
    elements.clear();
    CMElement* pProject = GetProject();
    for (int i = 0; pProject && i < pProject->GetChildCount(); ++i)
        if (MultiExpDataKind(pProject->GetChild(i)))
            elements.push_back(pProject->GetChild(i));
}

int CMultiExpClfsUpdater::ReadClfData(CDataList& list, const std::vector<CMElement*>& elements,
                                      const std::vector<int>* pSetIndexes, LPCTSTR lpszLabel) {
    list.RemoveAll();
    const int nModelBands = m_pModel ? m_pModel->GetBandCount() : 0;
    int s = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        CMElement* pElement = elements[k];
        if (MultiExpDataKind(pElement) != kTrClfKind)
            continue;
        // Without given indexes the transmission-CLF sets are numbered 0, 1, 2 in list order,
        // other kinds not counted. For new sets the caller passes the index of the old set each
        // was made from, so a set that could not be recreated does not shift the later ones.
        const int nSet = pSetIndexes ? (*pSetIndexes)[k] : s;
        for (int c = 0; c < pElement->GetChildCount(); ++c) {
            auto* f = dynamic_cast<CHSEAClfFunction*>(pElement->GetChild(c));
            if (!f)
                continue;
            const int nPoints = static_cast<int>(f->GetFrequencyCount());
            // The model's band count decides the length when it has one. With 21 model bands and
            // an 18-point spectrum, 18 values are copied; with 15 model bands the points from
            // index 15 up are left out.
            const int nBands = nModelBands > 0 ? nModelBands : nPoints;
            for (int d = 0; d < 2; ++d) {
                CData* pEntry = list.Add(
                    std::make_unique<CData>(nSet, f->GetPairSubsystemName(d), f->GetPairSubsystemName(1 - d), nBands));
                for (int b = 0; b < nBands && b < nPoints; ++b)
                    pEntry->m_Values[static_cast<std::size_t>(b)] = *f->GetClfValuePtr(b, d);
            }
        }
        ++s;
    }
    if (m_pDbgFile->IsOpen()) {
        for (CMElement* pElement : elements) {
            bool bFirst = true;
            for (int c = 0; c < pElement->GetChildCount(); ++c) {
                auto* f = dynamic_cast<CHSEAClfFunction*>(pElement->GetChild(c));
                if (!f)
                    continue;
                const int nPoints = static_cast<int>(f->GetFrequencyCount());
                if (bFirst) {
                    m_pDbgFile->Write("[OLD/NEW]\t[TREE ITEM]\t[SRC]\t[RES]");
                    for (int b = 0; b < nPoints; ++b)
                        m_pDbgFile->Write("\t[%g]", *f->GetFrequencyPtr(static_cast<UINT>(b)));
                    m_pDbgFile->Write("\n");
                    bFirst = false;
                }
                for (int d = 0; d < 2; ++d) {
                    m_pDbgFile->Write("%s\t%s\t%s\t%s", lpszLabel, pElement->GetName().GetString(),
                                      f->GetPairSubsystemName(d).GetString(), f->GetPairSubsystemName(1 - d).GetString());
                    for (int b = 0; b < nPoints; ++b)
                        m_pDbgFile->Write("\t%e", *f->GetClfValuePtr(b, d));
                    m_pDbgFile->Write("\n");
                }
            }
        }
        m_pDbgFile->Write("\n");
    }
    return list.GetCount();
}

void CMultiExpClfsUpdater::RecreateTrClfData() {
    ISystemContext& context = GetSystemContext();
    const int nLast = m_pOldData->GetMaxSetIndex();
    for (int i = 0; i <= nLast; ++i) {
        CHSEASubsystemTable sources;
        m_pOldData->GetSetSubsystems(i, sources);
        CData* pFirst = m_pOldData->GetSetFirst(i);
        const CString strTarget = pFirst ? pFirst->m_strSecond : CString();
        // The reverse CLFs are made when the set's first spectrum held both directions in more
        // bands than not.
        BOOL bReverse = FALSE;
        for (int j = 0; pFirst && j + 1 < m_pOldData->GetCount(); j += 2) {
            if (m_pOldData->GetAt(j) != pFirst)
                continue;
            const CData* pBack = m_pOldData->GetAt(j + 1);
            int nBoth = 0;
            for (int b = 0; b < pFirst->GetCount() && b < pBack->GetCount(); ++b)
                nBoth += pFirst->m_Values[static_cast<std::size_t>(b)] > 0 && pBack->m_Values[static_cast<std::size_t>(b)] > 0;
            // With 21 bands, 11 filled in both directions give 11 > 10 and the reverse is made;
            // with 20 bands, 10 give 10 > 10 and it is not.
            bReverse = nBoth > pFirst->GetCount() - nBoth;
            break;
        }
        CMElement* pCreated = context.CalcMultiExpClfs(strTarget, &sources, bReverse);
        // A set that could not be made gets no index either, which keeps m_NewElements and
        // m_NewSetIndexes parallel. Its old entries then find no partner in CollectChanges and are
        // passed over.
        if (!pCreated)
            continue;
        pCreated->InternalAddRef();
        m_NewElements.push_back(pCreated);
        m_NewSetIndexes.push_back(i);
        context.UpdateViews(kMultiExpHintChanged, pCreated);
    }
}

void CMultiExpClfsUpdater::Begin() {
    m_pDbgFile->WriteBlockHeader("MULTI EXP CLFS UPDATE", m_pModel);
    ReleaseElements(m_OldElements);
    CollectClfData(m_OldElements);
    for (CMElement* p : m_OldElements)
        p->InternalAddRef();
    // The old values are copied before anything is recalculated, as the comparison needs both
    // states. Without an old spectrum nothing is recalculated or created, and CollectChanges
    // returns 0.
    if (ReadClfData(*m_pOldData, m_OldElements, nullptr, "OLD") > 0) {
        ISystemContext& context = GetSystemContext();
        context.UpdateExpSubsystemIndex();
        context.RecalcExpData();
        RecreateTrClfData();
        ReadClfData(*m_pNewData, m_NewElements, &m_NewSetIndexes, "NEW");
    }
    m_pDbgFile->Write("\n\n");
}

// ---- building blocks ----------------------------------------------------------------------------

double CMultiExpClfsUpdater::GetModalDensity(LPCTSTR lpszName, int nBand) const {
    return m_pModel ? MultiExpPositive(m_pModel->GetModalDensity(WithProjectWaveSign(lpszName), nBand)) : 0.0;
}

double CMultiExpClfsUpdater::GetDirectClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const {
    if (!m_pModel)
        return 0.0;
    return MultiExpPositive(m_pModel->GetDirectClf(WithProjectWaveSign(lpszFirst), WithProjectWaveSign(lpszSecond), nBand));
}

double CMultiExpClfsUpdater::GetPendingClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const {
    return FindPendingUpdate(m_pUpdateLog, WithProjectWaveSign(lpszFirst), WithProjectWaveSign(lpszSecond), nBand,
                             UPDATE_DIRECT_CLF);
}

double CMultiExpClfsUpdater::GetLogClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const {
    // A value waiting in the log takes precedence, so a step sees what earlier steps decided
    // although the model itself is unchanged until ApplyUpdates. A pending value of 0 or less
    // counts as none.
    const double p = GetPendingClf(lpszFirst, lpszSecond, nBand);
    return p > 0 ? p : GetDirectClf(lpszFirst, lpszSecond, nBand);
}

double CMultiExpClfsUpdater::GetExpEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const {
    // A missing ratio (the missing-value mark) counts 0: it gives no resonant path.
    return GetMeasuredEnergyRatio(GetDaqData(), lpszFirst, lpszSecond, nBand);
}

int CMultiExpClfsUpdater::CollectPathSubsystems(LPCTSTR lpszFirst, LPCTSTR lpszThird, CHSEASubsystemTable& table) const {
    return CollectSharedStructures(lpszFirst, lpszThird, table);
}

double CMultiExpClfsUpdater::CalcResonantPart(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszThird, BOOL bFromLog,
                                              CDataSet3List<2>* pTerms) const {
    CHSEASubsystemTable paths;
    CollectPathSubsystems(lpszFirst, lpszThird, paths);
    double dSum = 0.0;
    for (int k = 0; k < paths.GetCount(); ++k) {
        const CString strPath = paths.GetAt(k);
        const double clf = bFromLog ? GetLogClf(strPath, lpszThird, nBand) : GetDirectClf(strPath, lpszThird, nBand);
        const double v = GetExpEnergyRatio(lpszFirst, strPath, nBand) * clf;
        dSum += v;
        if (pTerms) {
            // One term goes in per path, in table order and even when it is 0, because LowerStep
            // pairs term k with path k by index. The key holds bare pointers, so a and b must live
            // until the term is constructed.
            const CString a = MultiExpBase(strPath), b = MultiExpBase(lpszThird);
            CDataSetKey<2> key;
            key.names = {a.GetString(), b.GetString()};
            key.values = {v};
            pTerms->Add(std::make_unique<CDataSet3<2>>(key));
        }
    }
    return dSum;
}

// A path's CLF may change when its pair of names is in the list. The term's names lost their wave
// suffix in CalcResonantPart, so the list has to hold them in that form.
BOOL CMultiExpClfsUpdater::IsChangeable(const CDataSet3<2>& term) const {
    CModClfKey key;
    key.names = {term.m_strNames[0].GetString(), term.m_strNames[1].GetString(), nullptr};
    key.nKey2 = 0;
    return m_pModClfList->Find(key) >= 0;
}

void CMultiExpClfsUpdater::AddChange(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, double dValue) {
    if (MakeUpdateLog())
        m_pUpdateLog->AddUpdate(WithProjectWaveSign(lpszFirst), WithProjectWaveSign(lpszSecond), UPDATE_DIRECT_CLF, nBand, dValue);
}

// ---- the comparison ---------------------------------------------------------------------------

int CMultiExpClfsUpdater::CollectChanges(int nBand) {
    if (m_pOldData->GetCount() == 0 || m_pNewData->GetCount() == 0)
        return 0;
    if (!MakeUpdateLog())
        return 0;
    m_pDbgFile->WriteBlockHeader("TRANSMISSION CLFS UPDATE", m_pModel);
    m_pDbgFile->Write("[NO.]\t[FREQ]\t[OLD < NEW]\t[SS1]\t[SS3]\t[MD1]\t[MD3]\t[OLD TR CLF13]\t[NEW TR CLF13]\t[NEW ML "
                      "CLF13]\t[NEW ML CLF31]\t[NEW RAD CLF23]\n");
    m_pDbgFile->Write("[NO.]\t[FREQ]\t[OLD > NEW]\t[SS1]\t[SS3]\t[MD1]\t[MD3]\t[OLD TR CLF13]\t[NEW TR CLF13]\t[OLD ML "
                      "CLF13]\t[OLD RAD CLF23]\n");
    m_pDbgFile->Write("[NO.]\t[FREQ]\t[OLD > NEW]\t[SSa]\t[MDa]\t[OLD CLFa3]\t[NEW CLFa3]\t[NEW CLF3a]\n");
    // Remembered for KeepUncomparedBands, which needs to know after the apply which band was
    // compared; a negative value stands for every band.
    m_nComparedBand = nBand;
    const int nBands = m_pOldData->GetAt(0)->GetCount();
    for (int i = 0; i < nBands; ++i) {
        if (nBand >= 0 && i != nBand)
            continue;
        // Only forward entries are compared; the steps derive the way back by reciprocity instead
        // of reading the backward entry. The order of pairs counts, as RaiseStep takes in the
        // changes logged before it.
        for (int j = 0; j < m_pOldData->GetCount(); j += 2) {
            const CData* o = m_pOldData->GetAt(j);
            const CData* n = m_pNewData->Find(o->m_nSetIndex, o->m_strFirst, o->m_strSecond);
            if (!n || i >= o->GetCount() || i >= n->GetCount())
                continue;
            const double dOld = o->m_Values[static_cast<std::size_t>(i)], dNew = n->m_Values[static_cast<std::size_t>(i)];
            int nResult = 1;
            if (dNew > dOld)
                nResult = RaiseStep(i, o->m_strFirst, o->m_strSecond, dOld, dNew);
            else if (dNew < dOld)
                nResult = LowerStep(i, o->m_strFirst, o->m_strSecond, dOld, dNew);
            // Stopping returns 0 although earlier steps may have filled the log.
            // UpdateMultiExpClfsOfModel takes that as nothing to apply, so those entries do not
            // reach the model.
            if (!nResult) {
                m_pDbgFile->Write("\n\n");
                return 0;
            }
        }
    }
    m_pDbgFile->Write("\n\n");
    return m_pUpdateLog->GetUpdateCount();
}

int CMultiExpClfsUpdater::RaiseStep(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszThird, double dOld, double dNew) {
    const CString ss1 = WithProjectWaveSign(lpszFirst), ss3 = WithProjectWaveSign(lpszThird);
    const int nNo = g_nMultiExpClfsLineNo++;
    const double f = BandFrequency(nBand);
    // The paths are weighed with logged CLFs where there are some, so a path already changed in
    // this run is not counted at its old value.
    const double r = CalcResonantPart(nBand, ss1, ss3, TRUE, nullptr);
    const double n1 = GetModalDensity(ss1, nBand), n3 = GetModalDensity(ss3, nBand);
    // What the paths do not carry has to come from the direct CLF: a new transmission of 0.010
    // with 0.004 on the paths leaves 0.006. With 0.012 on the paths it would be -0.002, and
    // nothing is logged.
    const double d = dNew - r;
    // The resonant paths alone carry the new transmission or more: a direct CLF of zero or
    // less is no CLF, and the pair is left as it is.
    const bool bPositive = d > 0;
    const double dBack = bPositive ? ReverseClf(d, n1, n3) : 0.0;
    if (bPositive) {
        AddChange(ss1, ss3, nBand, d);
        if (dBack > 0)
            AddChange(ss3, ss1, nBand, dBack);
    }
    m_pDbgFile->Write("%d\t%g\tOLD < NEW\t%s\t%s\t%e\t%e\t%e\t%e\t%e\t%e\t%e\n", nNo, f, ss1.GetString(), ss3.GetString(),
                      n1, n3, dOld, dNew, d, dBack, r);
    if (!bPositive)
        m_pDbgFile->Write("%d\t%g\tOLD < NEW\tERROR: The new direct CLF is less than or equal to zero.\n", nNo, f);
    return 1;
}

// Scales everything that may change by one common factor so that the total meets the new value,
// leaving fixed paths alone. Returns 0 only when the user declines to go on.
int CMultiExpClfsUpdater::LowerStep(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszThird, double dOld, double dNew) {
    const CString ss1 = WithProjectWaveSign(lpszFirst), ss3 = WithProjectWaveSign(lpszThird);
    const int nNo = g_nMultiExpClfsLineNo++;
    const double f = BandFrequency(nBand);
    CDataSet3List<2> terms;
    // Unlike in RaiseStep the paths are weighed with the model's CLFs, not the logged ones, which
    // puts the terms on the same footing as m.
    const double r = CalcResonantPart(nBand, ss1, ss3, FALSE, &terms);
    CHSEASubsystemTable paths;
    CollectPathSubsystems(ss1, ss3, paths);
    const double m = GetDirectClf(ss1, ss3, nBand);
    // The direct CLF counts as changeable without a look-up in the list. With m 0.004, a
    // changeable path of 0.002, a fixed one of 0.001 and a new value of 0.004, dChangeable is
    // 0.006, dFixed 0.001 and dTarget 0.003.
    double dChangeable = m, dFixed = 0.0;
    for (int k = 0; k < terms.GetCount(); ++k)
        (IsChangeable(*terms.GetAt(k)) ? dChangeable : dFixed) += terms.GetAt(k)->m_Values[0];
    const double dTarget = dNew - dFixed;
    const double n1 = GetModalDensity(ss1, nBand), n3 = GetModalDensity(ss3, nBand);

    // Row 0 is the direct pair and row k + 1 is path k. In a path's row old holds energy ratio
    // times CLF, not the bare CLF; clf and back are the new CLFs and stay 0 when nothing is
    // changed.
    struct Row {
        CString name;
        double density, old, clf = 0.0, back = 0.0;
    };
    std::vector<Row> rows{{ss1, n1, m}};
    for (int k = 0; k < terms.GetCount() && k < paths.GetCount(); ++k)
        rows.push_back({paths.GetAt(k), GetModalDensity(paths.GetAt(k), nBand), terms.GetAt(k)->m_Values[0]});

    int nResult = 1;
    const char* pszError = nullptr;
    if (dTarget > 0 && dChangeable > 0) {
        // With the numbers above s is 0.003 / 0.006 = 0.5: the direct part drops to 0.002 and the
        // path to 0.001, which with the fixed 0.001 makes the new 0.004.
        const double s = dTarget / dChangeable;
        // A CLF of 0 stays 0: it has no share to scale.
        if (m > 0) {
            rows[0].clf = m * s;
            rows[0].back = ReverseClf(rows[0].clf, n1, n3);
            AddChange(ss1, ss3, nBand, rows[0].clf);
            if (rows[0].back > 0)
                AddChange(ss3, ss1, nBand, rows[0].back);
        }
        for (int k = 0; k < terms.GetCount() && k < paths.GetCount(); ++k) {
            if (!IsChangeable(*terms.GetAt(k)))
                continue;
            Row& row = rows[static_cast<std::size_t>(k) + 1];
            // Dividing by the ratio turns the scaled transmission back into a CLF: ratio 0.2 and
            // CLF 0.01 gave 0.002, and 0.002 * 0.5 / 0.2 = 0.005, half the old CLF.
            const double e = GetExpEnergyRatio(ss1, row.name, nBand);
            // Without a measured energy ratio the path carries nothing; its CLF is kept.
            row.clf = e > 0 ? row.old * s / e : 0.0;
            if (!(row.clf > 0)) {
                row.clf = 0.0;
                continue;
            }
            row.back = ReverseClf(row.clf, row.density, n3);
            AddChange(row.name, ss3, nBand, row.clf);
            if (row.back > 0)
                AddChange(ss3, row.name, nBand, row.back);
        }
    } else if (!(dTarget > 0)) {
        // The fixed paths alone reach the new value or more, so no positive factor exists. Yes
        // leaves this pair unchanged and goes on with the next; another answer ends the whole
        // comparison.
        CString strText;
        strText.Format(IDS_CHANGEABLE_NOT_POSITIVE, ss1.GetString(), ss3.GetString(), f);
        if (GetSystemContext().AskYesNo(IDS_CHANGEABLE_NOT_POSITIVE, strText) != IDYES)
            nResult = 0;
        pszError = "ERROR: The value of changeable CLFs is less than or equal to zero.";
    } else {
        // Nothing changeable carries any transmission: there is nothing to scale.
        pszError = "ERROR: The changeable CLFs are zero.";
    }

    if (m_pDbgFile->IsOpen()) {
        m_pDbgFile->Write("%d\t%g\tOLD > NEW\t%s\t%s\t%e\t%e\t%e\t%e\t%e\t%e\n", nNo, f, ss1.GetString(), ss3.GetString(),
                          n1, n3, dOld, dNew, m, r);
        for (const Row& row : rows)
            m_pDbgFile->Write("%d\t%g\tOLD > NEW\t%s\t%e\t%e\t%e\t%e\n", nNo, f, row.name.GetString(), row.density,
                              row.old, row.clf, row.back);
        if (pszError)
            m_pDbgFile->Write("%d\t%g\tOLD > NEW\t%s\n", nNo, f, pszError);
    }
    return nResult;
}

// ---- applying -------------------------------------------------------------------------------------

int CMultiExpClfsUpdater::ApplyUpdates() {
    if (!m_pUpdateLog || m_pUpdateLog->GetUpdateCount() == 0)
        return 0;
    m_pDbgFile->WriteBlockHeader("SEA MODEL UPDATE", m_pModel);
    m_pDbgFile->WriteUpdateRecords(m_pUpdateLog, m_pModel);
    m_pDbgFile->Write("\n\n");
    if (!m_pModel || !m_pModel->ApplyUpdateLog(m_pUpdateLog)) {
        // The refused log is released and forgotten, so a later CollectChanges starts with a fresh
        // one.
        m_pUpdateLog->InternalRelease();
        m_pUpdateLog = nullptr;
        m_nOwnsUpdateLog = 0;
        return 0;
    }
    // Once the model has accepted the log, the cleared flag keeps the destructor from releasing
    // it.
    m_nOwnsUpdateLog = 0;
    m_pModel->Recompute();
    if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel))
        pHybrid->CheckEtaMatrix(0, 0, 0);
    // The model follows the new transmission CLFs: the sets it followed before give way.
    KeepUncomparedBands();
    RemoveClfData(m_OldElements);
    // From here on DiscardNewClfData does nothing, so the new sets stay in the project when the
    // destructor calls it.
    m_bCommitted = true;
    return 1;
}

// After a run on one band the model has followed the new values in that band alone, so the other
// bands of the new sets get their old values back. For band 3, bands 0 to 2 and 4 up are restored;
// a run over every band has nothing to restore.
void CMultiExpClfsUpdater::KeepUncomparedBands() {
    if (m_nComparedBand < 0)
        return;
    for (std::size_t k = 0; k < m_NewElements.size(); ++k) {
        CMElement* pSet = m_NewElements[k];
        for (int c = 0; c < pSet->GetChildCount(); ++c) {
            auto* f = dynamic_cast<CHSEAClfFunction*>(pSet->GetChild(c));
            for (int d = 0; f && d < 2; ++d) {
                // The old values come from the copies made in Begin, looked up under the old set's
                // index. A pair without an old entry keeps its new values.
                const CData* o =
                    m_pOldData->Find(m_NewSetIndexes[k], f->GetPairSubsystemName(d), f->GetPairSubsystemName(1 - d));
                for (int b = 0; o && b < o->GetCount() && b < static_cast<int>(f->GetFrequencyCount()); ++b)
                    if (b != m_nComparedBand)
                        *f->GetClfValuePtr(b, d) = o->m_Values[static_cast<std::size_t>(b)];
            }
        }
    }
}

void CMultiExpClfsUpdater::DiscardNewClfData() {
    if (m_bCommitted)
        return;
    RemoveClfData(m_NewElements);
    m_NewSetIndexes.clear();
}

void CMultiExpClfsUpdater::UpdateResults() { UpdateResultsOfModel(m_pModel, *m_pDbgFile); }

// Returns 1 only when the model took the updates; a null model, no logged change, a stop by the
// user and a refused log all give 0.
int UpdateMultiExpClfsOfModel(CSEAModelData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTracePath) {
    if (!pModel)
        return 0;
    CMultiExpClfsUpdater updater(pModel);
    // The trace name has to be set before Begin, which writes the first block.
    if (lpszTracePath && *lpszTracePath)
        updater.SetDebugFileName(lpszTracePath);
    // LowerStep looks up the changeable pairs in the updater's list, so it has to be filled before
    // CollectChanges.
    if (CModClfList* pList = pModel->GetModClfList())
        updater.GetModClfList()->CopyFrom(*pList);
    updater.Begin();
    // A run that changes nothing, or stops, leaves the project's transmission-CLF sets as the
    // model knows them.
    if (updater.CollectChanges(nBand) <= 0 || !updater.ApplyUpdates()) {
        updater.DiscardNewClfData();
        return 0;
    }
    if (bUpdateResults)
        updater.UpdateResults();
    return 1;
}
