/*
 * Splits the transmission CLF between two cavities into a radiation part and a mass-law part and
 * prints the balance band by band. Calculate needs both end names set and the spectra loaded by
 * LoadTrClfs; it collects the shared structures, loads modal densities and fills one flat value
 * list keyed by subsystem pair, kind and band. WriteReport reads that list back through ValueOf,
 * where a missing entry counts as 0. The values point at subsystems held by the same object, so
 * Calculate empties the list and the intermediates together. WriteTransmissionClfReport runs the
 * whole sequence in the required order.
 */
#include "update/TrClf.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/File.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"
#include "update/UpdateToolSupport.h"

namespace {

constexpr int kTrClfDataType = 95;
constexpr int kValueDirect = 0;
constexpr int kValueTransmission = 8;
constexpr int kValueEnergyRatio = 11;

// A missing model or band table counts as zero bands, so the band loops below do not run and need
// no null test of their own.
int BandCount(CSEAModelData* pModel) {
    COctaveManager* pBands = pModel ? pModel->GetOctaveManager() : nullptr;
    return pBands ? pBands->GetCount() : 0;
}

// Type codes 0 to 4 count as structures; a negative code fails the test as well. The lookup gets a
// local copy, so the caller's string cannot change.
BOOL IsTrClfStructure(LPCTSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    const int nType = GetSystemContext().GetSubsystemType(strName, FALSE);
    return nType >= 0 && nType < 5;
}

// A NaN fails the comparison too and becomes 0, so it cannot spread through the sums of the
// report.
double Positive(double d) { return d > 0 ? d : 0.0; }

// Writes printf-style into the text file.
void Put(CStdioFile* pFile, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
void Put(CStdioFile* pFile, const char* pszFormat, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, pszFormat);
    // Output longer than 1023 characters is cut here, since vsnprintf keeps one byte of the buffer
    // for the terminator.
    std::vsnprintf(buffer, sizeof buffer, pszFormat, args);
    va_end(args);
    pFile->Write(buffer, static_cast<UINT>(std::strlen(buffer)));
}

}  // namespace

// ---- subsystems -------------------------------------------------------------------------------

void CTrClf::CSubsystem::SetName(LPCTSTR lpszName) {
    // The base name has no wave suffix; the full name is what the type lookup makes of it. Both
    // mirror names derive from the full name, so they must be set after it.
    m_strBaseName = lpszName ? lpszName : "";
    CGfxUtil::RemoveWaveSuffix(m_strBaseName);
    m_strFullName = m_strBaseName;
    // The lookup works on m_strFullName itself and may rewrite it. When it reports no type, the
    // base name is put back, so the full name is not left half changed.
    if (GetSystemContext().GetSubsystemType(m_strFullName, TRUE) < 0)
        m_strFullName = m_strBaseName;
    m_strMirrorFullName = m_strFullName;
    CGfxUtil::SwapSideSuffix(m_strMirrorFullName);
    m_strMirrorBaseName = m_strMirrorFullName;
    CGfxUtil::RemoveWaveSuffix(m_strMirrorBaseName);
}

void CTrClf::CSubsystem::LoadModalDensities() {
    m_nKind = IsTrClfStructure(m_strBaseName) ? 0 : 1;
    m_nSide = CGfxUtil::GetSide(m_strBaseName);
    CSEAModelData* pModel = m_pOwner->GetModel();
    // Sized and zeroed first because the model writes straight into this buffer; without a model
    // or bands it stays empty and GetModalDensity answers 0.
    m_ModalDensities.assign(static_cast<std::size_t>(BandCount(pModel)), 0.0);
    if (pModel && !m_ModalDensities.empty())
        pModel->GetModalDensities(m_strFullName, m_ModalDensities.data(), static_cast<int>(m_ModalDensities.size()));
}

double CTrClf::CSubsystem::GetModalDensity(int nBand) const {
    return nBand >= 0 && nBand < static_cast<int>(m_ModalDensities.size()) ? Positive(m_ModalDensities[static_cast<std::size_t>(nBand)])
                                                                           : 0.0;
}

// The list holds its members through unique_ptr, so the returned pointer stays valid while later
// additions grow the vector. It ends when the member is removed.
CTrClf::CSubsystem* CTrClf::CSubsystemList::AddNew(CTrClf* pOwner, LPCTSTR lpszName) {
    m_Members.push_back(std::make_unique<CSubsystem>(pOwner));
    m_Members.back()->SetName(lpszName);
    return m_Members.back().get();
}

int CTrClf::CSubsystemList::IndexOf(const CSubsystem* p) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i) == p) return i;
    return -1;
}

// Compares base names, so a name passed with a wave suffix finds nothing. The first match wins.
int CTrClf::CSubsystemList::IndexOf(LPCTSTR lpszBaseName) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->GetName(0) == lpszBaseName) return i;
    return -1;
}

CTrClf::CSubsystem* CTrClf::CSubsystemList::Find(LPCTSTR lpszBaseName) const {
    const int i = IndexOf(lpszBaseName);
    return i >= 0 ? GetAt(i) : nullptr;
}

// A name not in the list is ignored. Erasing destroys the subsystem, so pointers from AddNew or
// Find to it must no longer be used.
void CTrClf::CSubsystemList::Remove(LPCTSTR lpszBaseName) {
    const int i = IndexOf(lpszBaseName);
    if (i >= 0) m_Members.erase(m_Members.begin() + i);
}

// ---- values -----------------------------------------------------------------------------------

void CTrClf::CValueList::Add(CSubsystem* a, CSubsystem* b, int nKind, int nBand, double dValue) {
    m_Values.push_back({a, b, nKind, nBand, dValue});
}

// The pointer refers into the vector and holds only until the next Add or RemoveAll. Add does not
// check for duplicates, so of two equal keys the earlier entry answers.
const CTrClf::CValue* CTrClf::CValueList::Find(const CSubsystem* a, const CSubsystem* b, int nKind, int nBand) const {
    for (const CValue& v : m_Values)
        if ((!a || v.a == a) && (!b || v.b == b) && (nKind < 0 || v.nKind == nKind) && (nBand < 0 || v.nBand == nBand))
            return &v;
    return nullptr;
}

// Works like Find but compares base names. An entry with a null subsystem can match only where
// that side is left open.
const CTrClf::CValue* CTrClf::CValueList::FindByName(LPCTSTR a, LPCTSTR b, int nKind, int nBand) const {
    for (const CValue& v : m_Values)
        if ((!a || (v.a && v.a->GetName(0) == a)) && (!b || (v.b && v.b->GetName(0) == b)) &&
            (nKind < 0 || v.nKind == nKind) && (nBand < 0 || v.nBand == nBand))
            return &v;
    return nullptr;
}

// ---- transmission-CLF spectra -----------------------------------------------------------------

int CTrClf::CTrClfMgr::LoadTrClfs() {
    // The spectra are borrowed from the project tree, so this must run again after its data sets
    // change. Without a project the list stays empty.
    m_Spectra.clear();
    CMElement* pProject = m_pOwner->GetProject();
    for (int i = 0; pProject && i < pProject->GetChildCount(); ++i) {
        auto* pSet = dynamic_cast<CHSEAGeneralData*>(pProject->GetChild(i));
        if (!pSet || pSet->GetDataType() != kTrClfDataType) continue;
        for (int c = 0; c < pSet->GetChildCount(); ++c)
            if (auto* pSpectrum = dynamic_cast<CHSEAClfFunction*>(pSet->GetChild(c))) m_Spectra.push_back(pSpectrum);
    }
    return GetCount();
}

// The first spectrum that names the pair decides, even when the band lies outside it: the answer
// is then 0 and no later spectrum is tried. For a spectrum stored as (SS3, SS1), a query from SS1
// to SS3 reads direction 1, or finds nothing when bExact is set.
double CTrClf::CTrClfMgr::GetTrClf(const CSubsystem& a, const CSubsystem& b, int nBand, BOOL bExact) const {
    for (CHSEAClfFunction* p : m_Spectra) {
        int nDirection = -1;
        if (p->GetPairSubsystemName(0) == a.GetName(1) && p->GetPairSubsystemName(1) == b.GetName(1))
            nDirection = 0;
        else if (!bExact && p->GetPairSubsystemName(1) == a.GetName(1) && p->GetPairSubsystemName(0) == b.GetName(1))
            nDirection = 1;
        if (nDirection < 0) continue;
        if (nBand < 0 || static_cast<UINT>(nBand) >= p->GetFrequencyCount()) return 0.0;
        return *p->GetClfValuePtr(nBand, nDirection);
    }
    return 0.0;
}

// Accepts the pair in either order, which matches GetTrClf without bExact. Calculate can therefore
// use it to test whether a spectrum exists before it reads values. The names compared are full
// names.
CHSEAClfFunction* CTrClf::CTrClfMgr::FindTrClfFunction(LPCTSTR lpszName1, LPCTSTR lpszName2) const {
    for (CHSEAClfFunction* p : m_Spectra) {
        const CString& s = p->GetPairSubsystemName(0);
        const CString& r = p->GetPairSubsystemName(1);
        if ((s == lpszName1 && r == lpszName2) || (s == lpszName2 && r == lpszName1)) return p;
    }
    return nullptr;
}

// ---- the breakdown ----------------------------------------------------------------------------

CTrClf::CTrClf(CSEAModelData* pModel) : m_pModel(pModel) {}

CTrClf::~CTrClf() = default;

CMElement* CTrClf::GetProject() const { return GetModelProject(m_pModel); }

CHSEADaqData* CTrClf::GetDaqData() const { return FindProjectDaqData(GetProject()); }

int CTrClf::CollectIntermediates() {
    m_Intermediates.RemoveAll();
    // Empty end names give no intermediates rather than a query for a nameless subsystem.
    if (m_SS1.GetName(1).IsEmpty() || m_SS3.GetName(1).IsEmpty()) return 0;
    CHSEASubsystemTable first, second;
    GetSystemContext().GetConnectedSubsystems(m_SS1.GetName(1), first);
    GetSystemContext().GetConnectedSubsystems(m_SS3.GetName(1), second);
    for (int i = 0; i < first.GetCount(); ++i) {
        const CString strName = first.GetAt(i);
        // Keeps structures joined to both ends, in the order of the first table. If SS1 touches A,
        // B and C and SS3 touches B, C and D, then B and C remain, provided both are structures.
        if (IsTrClfStructure(strName) && second.Index(strName) >= 0) m_Intermediates.AddNew(this, strName);
    }
    return m_Intermediates.GetCount();
}

// SS1 and SS3 come first, then the intermediates. The pointers are valid only until the
// intermediates are collected again, so the list is built on demand and not stored.
std::vector<CTrClf::CSubsystem*> CTrClf::WorkingList() {
    std::vector<CSubsystem*> list{&m_SS1, &m_SS3};
    for (int i = 0; i < m_Intermediates.GetCount(); ++i) list.push_back(m_Intermediates.GetAt(i));
    return list;
}

// Missing, negative and NaN values all come back as 0, so the report cannot tell an absent entry
// from a zero one.
double CTrClf::ValueOf(const CSubsystem* a, const CSubsystem* b, int nKind, int nBand) const {
    const CValue* v = m_Values.Find(a, b, nKind, nBand);
    return v ? Positive(v->dValue) : 0.0;
}

int CTrClf::Calculate(int nBand) {
    // Old results go before any early return, so a calculation that does not apply leaves
    // m_bCalculated FALSE and WriteReport refuses instead of printing the previous pair.
    m_Intermediates.RemoveAll();
    m_Values.RemoveAll();
    m_bCalculated = FALSE;
    if (m_SS1.GetName(0).IsEmpty() || m_SS3.GetName(0).IsEmpty()) return 0;
    if (!m_TrClfs.FindTrClfFunction(m_SS1.GetName(1), m_SS3.GetName(1))) return 0;
    if (CollectIntermediates() == 0) return 0;
    const std::vector<CSubsystem*> list = WorkingList();
    for (CSubsystem* p : list) p->LoadModalDensities();
    CHSEADaqData* pDaq = GetDaqData();
    auto clf = [this](CSubsystem* a, CSubsystem* b, int j) {
        return m_pModel ? Positive(m_pModel->GetDirectClf(a->GetName(1), b->GetName(1), j)) : 0.0;
    };
    const int nBands = BandCount(m_pModel);
    for (int j = 0; j < nBands; ++j) {
        // A negative nBand takes every band. Otherwise only that band gets values, although the
        // modal densities are loaded for all of them.
        if (nBand >= 0 && j != nBand) continue;
        for (int i = 0; i < m_Intermediates.GetCount(); ++i) {
            CSubsystem* w = m_Intermediates.GetAt(i);
            // The pair loop below adds this CLF again from the same query. Find returns the first
            // entry, and both hold the same value.
            m_Values.Add(w, &m_SS3, kValueDirect, j, clf(w, &m_SS3, j));
            double e = 0.0;
            if (pDaq) {
                e = pDaq->GetEnergyRatioAt(m_SS1.GetName(0), w->GetName(0), j, FALSE, FALSE);
                // When the measured ratio is zero, negative or NaN, the pair on the other side is
                // tried. Both names are swapped together, so the ratio still belongs to two
                // subsystems that correspond. Without measured data e stays 0 and so does the
                // radiation part.
                if (!(e > 0)) e = pDaq->GetEnergyRatioAt(m_SS1.GetMirrorName(0), w->GetMirrorName(0), j, FALSE, FALSE);
            }
            m_Values.Add(&m_SS1, w, kValueEnergyRatio, j, Positive(e));
        }
        for (CSubsystem* a : list)
            for (CSubsystem* b : list)
                if (a != b) m_Values.Add(a, b, kValueDirect, j, clf(a, b, j));
        // With bExact off, one stored spectrum serves both calls: for (SS1, SS3) this line reads
        // direction 0 and the next reads direction 1.
        m_Values.Add(&m_SS1, &m_SS3, kValueTransmission, j, Positive(m_TrClfs.GetTrClf(m_SS1, m_SS3, j, FALSE)));
        m_Values.Add(&m_SS3, &m_SS1, kValueTransmission, j, Positive(m_TrClfs.GetTrClf(m_SS3, m_SS1, j, FALSE)));
    }
    m_bCalculated = TRUE;
    return 1;
}

// A band that Calculate skipped has no entries, so its CLFs and ratios print as 0.
int CTrClf::WriteReport(CStdioFile* pFile, int nBand) {
    if (!pFile || !pFile->m_pStream || !m_bCalculated) return 0;
    const std::vector<CSubsystem*> list = WorkingList();
    const int nBands = BandCount(m_pModel);
    for (int j = 0; j < nBands; ++j) {
        if (nBand >= 0 && j != nBand) continue;
        // No null test is needed: a band count above zero means that both the model and its band
        // table exist.
        const double f = m_pModel->GetOctaveManager()->GetFrequency(j);
        Put(pFile, "[FREQ]\t[SS]\t[SUBSYSTEM]\t[MD]\n");
        Put(pFile, "%g\tSS1\t%s\t%e\n", f, m_SS1.GetName(0).GetString(), m_SS1.GetModalDensity(j));
        Put(pFile, "%g\tSS3\t%s\t%e\n", f, m_SS3.GetName(0).GetString(), m_SS3.GetModalDensity(j));
        for (int i = 0; i < m_Intermediates.GetCount(); ++i) {
            CSubsystem* w = m_Intermediates.GetAt(i);
            Put(pFile, "%g\tSS2[%d]\t%s\t%e\n", f, i, w->GetName(0).GetString(), w->GetModalDensity(j));
        }
        Put(pFile, "\n");
        const double t13 = ValueOf(&m_SS1, &m_SS3, kValueTransmission, j);
        Put(pFile, "[FREQ]\t[SRC]\t[RES]\t[TR CLF]\n");
        Put(pFile, "%g\tSS1\tSS3\t%e\n", f, t13);
        Put(pFile, "%g\tSS3\tSS1\t%e\n\n", f, ValueOf(&m_SS3, &m_SS1, kValueTransmission, j));
        Put(pFile, "[FREQ]\t[SS2]\t[SUBSYSTEM]\t[CLF23]\t[EXP ER12]\t[CLF23 * EXP ER12]\n");
        double rad = 0.0;
        for (int i = 0; i < m_Intermediates.GetCount(); ++i) {
            CSubsystem* w = m_Intermediates.GetAt(i);
            const double c23 = ValueOf(w, &m_SS3, kValueDirect, j), er12 = ValueOf(&m_SS1, w, kValueEnergyRatio, j);
            // Adds up the paths through the structures. With CLFs 0.002 and 0.001 and ratios 0.5
            // and 0.4, the sum is 0.001 + 0.0004 = 0.0014.
            rad += c23 * er12;
            Put(pFile, "%g\tSS2[%d]\t%s\t%e\t%e\t%e\n", f, i, w->GetName(0).GetString(), c23, er12, c23 * er12);
        }
        Put(pFile, "\n");
        Put(pFile, "[CLFs]");
        for (CSubsystem* c : list) Put(pFile, "\t%s", c->GetName(0).GetString());
        Put(pFile, "\n");
        // Rows are sources and columns are receivers, both in WorkingList order, so the header
        // line above fits the columns.
        for (CSubsystem* r : list) {
            Put(pFile, "%s", r->GetName(0).GetString());
            for (CSubsystem* c : list) {
                if (c == r)
                    Put(pFile, "\t---");
                else
                    Put(pFile, "\t%e", ValueOf(r, c, kValueDirect, j));
            }
            Put(pFile, "\n");
        }
        Put(pFile, "\n");
        const double ml = ValueOf(&m_SS1, &m_SS3, kValueDirect, j);
        // With rad 0.0014 and ml 0.0003 the calculated value is 0.0017. Against a spectrum value
        // of 0.002 the difference prints as 0.0003; a positive difference means the parts fall
        // short of the spectrum.
        const double calc = ml + rad;
        Put(pFile, "[FREQ]\t[RAD CLF23]\t[ML CLF13]\t[CALC TR CLF13]\t[TR CLF13]\t[DIFF]\n");
        Put(pFile, "%g\t%e\t%e\t%e\t%e\t%e\n\n\n", f, rad, ml, calc, t13, t13 - calc);
    }
    return 1;
}

// Run Calculate first: the file is opened for writing before WriteReport checks whether there is a
// result.
int CTrClf::WriteReportFile(LPCTSTR lpszPath, int nBand) {
    CStdioFile file;
    if (!lpszPath || !file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite)) return 0;
    return WriteReport(&file, nBand);
}

// Names and spectra must both be in place before Calculate, which looks for a spectrum by the two
// names. The breakdown is local, so nothing of it outlives the call.
int WriteTransmissionClfReport(CSEAModelData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile) {
    if (!pModel) return 0;
    CTrClf tr(pModel);
    tr.SetSubsystem1(lpszFirst);
    tr.SetSubsystem3(lpszSecond);
    tr.GetTrClfMgr().LoadTrClfs();
    if (!tr.Calculate(-1)) return 0;
    return tr.WriteReport(pFile, -1);
}
