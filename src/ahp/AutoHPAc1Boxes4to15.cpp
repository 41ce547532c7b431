// The first-layer acoustic correction: boxes 4aa to 15 and the family 13 that the second layer
// calls. The test boxes decide the way through the chart from the dominant paths, the errors and
// the connections of the path subsystems; the boxes 12 and 12a prepare a lowered direct CLF, and
// the family 13 applies the prepared CLFs to the model, taking a change back when a modal energy
// turns negative. Subsystem names are those of the working table (without wave sign).
#include <cmath>
#include <cstring>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// The decision line of a box ("<tag>\tgo to %s" with YES or NO) and its answer, 1 or 0.
int Ac1BoxesAnswer(CAutoHP& ahp, const char* pszFormat, bool bYes) {
    // pszFormat must hold exactly one %s, which takes YES or NO. The line number traced is that of
    // this helper, so the tag inside the format is what tells the boxes apart in the log.
    CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, pszFormat, bYes ? "YES" : "NO");
    return bYes ? 1 : 0;
}

// The name field of the context that a box shows under the role name ("SS0", "SSci", ...).
CString* Ac1BoxesField(tagAcBoxContext* p, const char* pszRole) {
    // Pairs a role name with a pointer to member, so one static table serves whichever context is
    // passed in.
    struct Role {
        const char* name;
        CString tagAcBoxContext::*field;
    };
    static const Role kRoles[] = {
        {"SS0", &tagAcBoxContext::SS0}, {"SS00", &tagAcBoxContext::SS00}, {"SS1", &tagAcBoxContext::SS1},
        {"SS2", &tagAcBoxContext::SS2}, {"SS3", &tagAcBoxContext::SS3},   {"SS4", &tagAcBoxContext::SS4},
        {"SSt", &tagAcBoxContext::SSt}, {"SSci", &tagAcBoxContext::SSci}, {"SSi", &tagAcBoxContext::SSi},
        {"SSk", &tagAcBoxContext::SSk}, {"SSp", &tagAcBoxContext::SSp},
    };
    // The role has to match exactly, case included.
    for (const Role& r : kRoles)
        if (std::strcmp(r.name, pszRole) == 0) return &(p->*r.field);
    // The helpers and boxes here dereference the answer without a test, so a role must have a row
    // in kRoles before it is used in a call or in kAc1Box13Rows.
    return nullptr;
}

// "<tag>\t<role>=<name>" for each role given.
void Ac1BoxesShow(CAutoHP& ahp, tagAcBoxContext* p, const char* pszTag,
                  std::initializer_list<const char*> roles) {
    for (const char* role : roles)
        CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, "%s\t%s=%s", pszTag, role,
                                Ac1BoxesField(p, role)->GetString());
}

// Boxes 6a and 11: the SS0 and role lines, then YES when the role's subsystem is SS0 (exact).
int Ac1BoxesIsSS0(CAutoHP& ahp, tagAcBoxContext* p, const char* pszTag, const char* pszRole) {
    Ac1BoxesShow(ahp, p, pszTag, {"SS0", pszRole});
    // The tag becomes part of a format string, so it must not contain a percent sign of its own.
    const CString strFormat = CString(pszTag) + "\tgo to %s";
    return Ac1BoxesAnswer(ahp, strFormat, p->SS0 == *Ac1BoxesField(p, pszRole));
}

// A node of a path by position; empty out of range.
CString Ac1BoxesNode(CHSEADominantPathData* pPaths, int nBand, int nRank, int nNode) {
    // Only the node position is checked here; band and rank go on as given and must already be
    // valid. An empty path therefore gives an empty name for node 0 instead of a read past its
    // end.
    if (nNode < 0 || nNode >= pPaths->GetPathLength(nBand, nRank)) return CString();
    return pPaths->GetNodeName(nBand, nRank, nNode);
}

// The usable paths of a holder at the band, else null.
CHSEADominantPathData* Ac1BoxesUsable(CHSEADominantPathData* pPaths, int nBand) {
    // A null holder and a holder without a marked path at the band both come back as null, so
    // callers need a single test before they read the paths.
    return pPaths && pPaths->FindMarkedPath(nBand) > 0 ? pPaths : nullptr;
}

// The last subsystem of DP1 (the marker that ends a complete path is passed over), without wave
// suffix; empty when the path holds none.
CString Ac1BoxesPathStart(CHSEADominantPathData* pPaths, int nBand) {
    // Walks rank 0 from its end towards its head. With the nodes A, B, marker, n=2 is passed over
    // and n=1 gives B.
    for (int n = pPaths->GetPathLength(nBand, 0) - 1; n >= 0; --n)
        if (pPaths->GetNodeMarker(nBand, 0, n) == DP_NODE_SUBSYSTEM)
            return CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(nBand, 0, n));
    return CString();
}

// The paths into SSt of boxes 6 Note1a and 6 Note1b: null after "exception occurs" when they are
// missing or not usable; else their DP1 into the log (names as stored, or without wave suffix with
// bStrip) and where it starts, mirrored to the source side, into strStart.
CHSEADominantPathData* Ac1BoxesNote1Paths(CAutoHP& ahp, tagAcBoxContext* p, bool bStrip, CString& strStart) {
    const int nBand = ahp.m_nFreqIndex;
    CHSEADominantPathData* pPaths = Ac1BoxesUsable(p->DpSSt.GetDominantPathData(), nBand);
    // On this way out strStart is left as the caller passed it, so it may be read only after a
    // non-null answer.
    if (!pPaths) {
        CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, "(6 Note1)\texception occurs");
        return nullptr;
    }
    for (int n = 0; n < pPaths->GetPathLength(nBand, 0); ++n) {
        const CString& strName = pPaths->GetNodeName(nBand, 0, n);
        // bStrip changes only the names in the log; strStart is without wave suffix in both cases.
        CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, "(6 Note1)\t[candidate]\tSSt DP1 SS(n=%d)=%s",
                                n, (bStrip ? CGfxUtil::WithoutWaveSuffix(strName) : strName).GetString());
    }
    strStart = Ac1BoxesPathStart(pPaths, nBand);
    // The model's sources are compared by name, side included, so a start on the other side is
    // mirrored before the callers look it up.
    if (CGfxUtil::GetSide(strStart) != ahp.m_nSrcSide) CGfxUtil::SwapSideSuffix(strStart);
    return pPaths;
}

// Whether the table holds the name, both compared without wave suffix.
bool Ac1BoxesHolds(const CHSEASubsystemTable& table, const CString& strName) {
    // An empty name stands for "no subsystem found" in these boxes, so it never counts as held,
    // whatever the table contains.
    if (strName.IsEmpty()) return false;
    // The suffix is taken off both sides of the comparison, so one wave type of a subsystem in the
    // table is enough to match another wave type of it.
    const CString strBase = CGfxUtil::WithoutWaveSuffix(strName);
    for (int i = 0; i < table.GetCount(); ++i)
        if (CGfxUtil::WithoutWaveSuffix(table.GetName(i)) == strBase) return true;
    return false;
}

// The boxes of the family 13 that apply one prepared direct CLF: the names shown, the pair and
// its new slot.
struct Ac1Box13Row {
    // The box suffix: it is the search key of Ac1Box13Direct and also completes the step name,
    // "13a" giving AC1_BOX_13a.
    const char* id;
    const char* names[3]; // up to three, the rest null
    // a and b are role names, not subsystem names; the context supplies the actual names when the
    // box runs. The direction counts: the CLF changed is the one from a to b.
    const char* a;
    const char* b;
    // Where the new value is read from. It must have been filled by a preparing box beforehand, as
    // AC1_BOX_12 does for SS0 to SS1.
    double tagAcBoxContext::*slot;
};

// The names column only drives the log; the pair and the slot decide what changes. Row 13n shows
// SS1 before SS2 yet changes the CLF from SS2 to SS1. Rows 13d and 13i share pair and slot and
// differ only in their id.
const Ac1Box13Row kAc1Box13Rows[] = {
    {"13a", {"SS0", "SS1", "SSt"}, "SS1", "SSt", &tagAcBoxContext::CLF_d_new_SS1_SSt},
    {"13b", {"SS0", "SS1"}, "SS0", "SS1", &tagAcBoxContext::CLF_d_new_SS0_SS1},
    {"13d", {"SS0", "SS3"}, "SS0", "SS3", &tagAcBoxContext::CLF_d_new_SS0_SS3},
    {"13i", {"SS0", "SS3"}, "SS0", "SS3", &tagAcBoxContext::CLF_d_new_SS0_SS3},
    {"13e", {"SS0", "SSci", "SSp"}, "SSci", "SSp", &tagAcBoxContext::CLF_d_new_SSci_SSp},
    {"13f", {"SS0", "SS4", "SSt"}, "SS4", "SSt", &tagAcBoxContext::CLF_d_new_SS4_SSt},
    {"13h", {"SS0", "SS00", "SS3"}, "SS00", "SS3", &tagAcBoxContext::CLF_d_new_SS00_SS3},
    {"13j", {"SS0", "SSt"}, "SS0", "SSt", &tagAcBoxContext::CLF_d_new_SS0_SSt},
    {"13l", {"SS0", "SSci", "SSk"}, "SSci", "SSk", &tagAcBoxContext::CLF_d_new_SSci_SSk},
    {"13m", {"SS0", "SS00", "SSt"}, "SS00", "SSt", &tagAcBoxContext::CLF_d_new_SS00_SSt},
    {"13n", {"SS1", "SS2"}, "SS2", "SS1", &tagAcBoxContext::CLF_d_new_SS2_SS1},
    {"13o", {"SS0", "SS2", "SS3"}, "SS2", "SS3", &tagAcBoxContext::CLF_d_new_SS2_SS3},
    {"13v", {"SS0", "SS1", "SS2"}, "SS1", "SS2", &tagAcBoxContext::CLF_d_new_SS1_SS2},
    {"13y", {"SS0", "SS3", "SS4"}, "SS3", "SS4", &tagAcBoxContext::CLF_d_new_SS3_SS4},
};

} // namespace

// ---- the shared parts -----------------------------------------------------------------------------

void CAutoHP::Ac1TraceExcluded() {
    // Log output only; the decision about a pair is made in Ac1IsExcluded.
    for (int i = 0; i < m_excludedClf.GetCount(); ++i)
        AHP_TRACE("(13)\t[candidate]\texcluded clf=%s", m_excludedClf.GetKey(i).GetString());
}

// Writes a line only on a hit, so a pair that may be changed leaves no trace here. Callers pass
// the names in the direction of the CLF, source first.
bool CAutoHP::Ac1IsExcluded(const CString& a, const CString& b) {
    if (!m_excludedClf.IsExcluded(a, b)) return false;
    AHP_TRACE("(13)\tclf(%s->%s) was excluded", a.GetString(), b.GetString());
    return true;
}

// Makes one CLF change and keeps it only if the modal energies stay non-negative. Answers 1 when
// the change stays, 19 when it was taken back, 0 when the model refused it, and -1 when it was
// refused while an abort is pending.
int CAutoHP::Ac1ApplyClf(int nType, const CString& a, const CString& b, const char* pszLabel, double dValue,
                         CUpdateLog** ppLog) {
    // Cleared before anything else, so the caller's pointer is non-null only after an answer of 1.
    if (ppLog) *ppLog = nullptr;
    CUpdateLog* pApplied = nType == UPDATE_GLOBAL_CLF ? m_updater.MakeGClfUpdate(a, b, dValue, 1)
                                                      : m_updater.MakeDClfUpdate(a, b, dValue, 1);
    // A change the model refused (an unknown name, the repeat limit) leaves it as it was.
    if (!pApplied) {
        AHP_TRACE("(13)\tclf(%s->%s) was not updated", a.GetString(), b.GetString());
        return g_bAHPAbort.load() ? -1 : 0;
    }
    AHP_TRACE("(13)\tUpdate %s=%e", pszLabel, dValue);
    // The energies can be judged only with the change already in the model, hence apply first,
    // test, then undo.
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("(13)\tNegative ME");
        // A caller that asks for the log gets exactly that change undone; without a log the most
        // recent update is undone, so no other update may come between the change and this point.
        if (ppLog)
            m_updater.UndoUpdate(pApplied, 1, -1);
        else
            m_updater.UndoLastUpdate(1);
        AHP_TRACE("(13)\tUndo Update");
        return 19;
    }
    // Handed out only after the energy test, so the caller never holds the log of a change that
    // was undone.
    if (ppLog) *ppLog = pApplied;
    return 1;
}

// Runs one row of kAc1Box13Rows. For "13n" it reads CLF_d_new_SS2_SS1, applies it from SS2 to SS1
// and logs it as CLF_d_SS2_SS1. Answers 0 for an excluded pair, -2 for an unknown id or a missing
// value, otherwise what Ac1ApplyClf answers.
int CAutoHP::Ac1Box13Direct(tagAcBoxContext* pContext, const char* pszId) {
    const Ac1Box13Row* pRow = nullptr;
    for (const Ac1Box13Row& row : kAc1Box13Rows)
        if (std::strcmp(row.id, pszId) == 0) pRow = &row;
    CString strBox;
    // The step name is built from the id because the boxes that forward here open no frame of
    // their own.
    strBox.Format("AC1_BOX_%s", pszId);
    AHP_STEP_FRAME(strBox.GetString(), -1);
    if (!pRow) return -2;
    // Rows with fewer than three names have null in the rest, which must be skipped before the
    // role lookup compares strings.
    for (const char* role : pRow->names)
        if (role) Ac1BoxesShow(*this, pContext, "(13)", {role});
    Ac1TraceExcluded();
    const CString& a = *Ac1BoxesField(pContext, pRow->a);
    const CString& b = *Ac1BoxesField(pContext, pRow->b);
    // Tested before the slot, so an excluded pair answers 0 even if no value was ever prepared for
    // it.
    if (Ac1IsExcluded(a, b)) return 0;
    const double v = pContext->*pRow->slot;
    // Without this test the marker for "no value" would go into the model as a coupling loss
    // factor.
    if (AcIsMissing(v)) {
        AHP_TRACE("(13)\texception occurs");
        return -2;
    }
    CString strLabel;
    strLabel.Format("CLF_d_%s_%s", pRow->a, pRow->b);
    return Ac1ApplyClf(UPDATE_DIRECT_CLF, a, b, strLabel, v, nullptr);
}

// Applies two direct CLFs one after the other. The answer is 1 only if both stay; any other answer
// may still leave the first change in the model, because a failing second one does not take it
// back.
int CAutoHP::Ac1ApplyTwo(tagAcBoxContext* pContext, std::initializer_list<const char*> names,
                         const char* pszA1, const char* pszB1, double v1, const char* pszA2,
                         const char* pszB2, double v2, bool bTestSecondFirst, CUpdateLog** ppLog1,
                         CUpdateLog** ppLog2) {
    Ac1BoxesShow(*this, pContext, "(13)", names);
    Ac1TraceExcluded();
    const CString& a1 = *Ac1BoxesField(pContext, pszA1);
    const CString& b1 = *Ac1BoxesField(pContext, pszB1);
    const CString& a2 = *Ac1BoxesField(pContext, pszA2);
    const CString& b2 = *Ac1BoxesField(pContext, pszB2);
    // The flag only decides which pair is looked up, and so logged, first; the evaluation stops at
    // the first hit. One excluded pair is enough to leave both CLFs alone.
    if (bTestSecondFirst ? (Ac1IsExcluded(a2, b2) || Ac1IsExcluded(a1, b1))
                         : (Ac1IsExcluded(a1, b1) || Ac1IsExcluded(a2, b2)))
        return 0;
    // Both values are checked before the first change, so a missing second value cannot leave half
    // of the pair applied.
    if (AcIsMissing(v1) || AcIsMissing(v2)) {
        AHP_TRACE("(13)\texception occurs");
        return -2;
    }
    CString strLabel;
    strLabel.Format("CLF_d_%s_%s", pszA1, pszB1);
    CUpdateLog* pFirst = nullptr;
    // Passing null when the caller wants no log also selects the way Ac1ApplyClf undoes: the last
    // update instead of a named one.
    const int r = Ac1ApplyClf(UPDATE_DIRECT_CLF, a1, b1, strLabel, v1, ppLog1 ? &pFirst : nullptr);
    // The second change is tried only on top of a first one that stayed. On this way out neither
    // *ppLog1 nor *ppLog2 is written, so callers must clear them beforehand.
    if (r != 1) return r;
    // The first change stays in the model whatever becomes of the second.
    if (ppLog1) *ppLog1 = pFirst;
    strLabel.Format("CLF_d_%s_%s", pszA2, pszB2);
    // The answer is that of the second change alone: 19 here means the second was undone while the
    // first remains, with *ppLog1 still pointing to it.
    return Ac1ApplyClf(UPDATE_DIRECT_CLF, a2, b2, strLabel, v2, ppLog2);
}

// Looks for the subsystem at the head of the strongest-ranked path that is not strBase itself.
// With the heads X, X, Y on the source side and strBase X, the third turn stops with Y. strBase
// must carry no wave suffix, since it is compared with stripped names.
int CAutoHP::Ac1FeederWalk(const char* pszTag, const char* pszRole, CHSEADominantPathData* pPaths,
                           const CString& strBase, CString& strFeeder) {
    const int nBand = m_nFreqIndex;
    // With no ranks at all the loop does not run and the answer is 0 with an empty feeder.
    strFeeder.Empty();
    const int nRanks = pPaths->GetRankCount();
    for (int i = 0; i < nRanks; ++i) {
        strFeeder = CGfxUtil::WithoutWaveSuffix(Ac1BoxesNode(pPaths, nBand, i, 0));
        AHP_TRACE("%s\t%s=%s", pszTag, pszRole, strFeeder.GetString());
        // Mirrored before the comparison below, so the same subsystem on the opposite side counts
        // as strBase too. The second log line shows the name after mirroring.
        if (CGfxUtil::GetSide(strFeeder) != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(strFeeder);
            AHP_TRACE("%s\t%s=%s", pszTag, pszRole, strFeeder.GetString());
        }
        // The walk goes on only while the head equals strBase; if no rank differs, the head of the
        // last one is left in strFeeder. A pending abort also ends it, with the name found so far.
        if (g_bAHPAbort.load() || strFeeder != strBase) break;
    }
    return strFeeder.IsEmpty() ? 0 : 1;
}

// ---- boxes 4aa to 6f ------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_4aa(tagAcBoxContext* pContext) {
    // Answers 1 when SS1's first path begins with the input marker, 0 when it begins with
    // something else, and -2 without usable paths. It reads the paths held in DpSS1, which
    // AC1_BOX_10 fills.
    AHP_STEP_FRAME("AC1_BOX_4aa", -1);
    const int nBand = m_nFreqIndex;
    AHP_TRACE("(4aa)\tSS0=%s", pContext->SS0.GetString());
    // Emptied before the paths are tested, so SS2 holds no earlier feeder on the failing way out
    // either.
    pContext->SS2.Empty();
    CHSEADominantPathData* pPaths = Ac1BoxesUsable(pContext->DpSS1.GetDominantPathData(), nBand);
    if (!pPaths) {
        AHP_TRACE("(4aa)\texception occurs");
        return -2;
    }
    for (int n = 0; n < pPaths->GetPathLength(nBand, 0); ++n)
        AHP_TRACE("(4aa)\t[candidate]\tSS1 DP1 SS(n=%d)=%s", n, pPaths->GetNodeName(nBand, 0, n).GetString());
    // The length is tested first because node 0 of an empty path must not be read.
    return pPaths->GetPathLength(nBand, 0) > 0 && pPaths->GetNodeMarker(nBand, 0, 0) == DP_MARKER_INPUT ? 1
                                                                                                        : 0;
}

// Decides whether the path into SSt leads on to (16). Answers 1 for (16), 0 to stay in the note,
// 22 or 19 for a looped path, and -2 when the paths of SSt or SS1 cannot be used.
int CAutoHP::AC1_BOX_6Note1a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_6Note1a", -1);
    const int nBand = m_nFreqIndex;
    Ac1BoxesShow(*this, pContext, "(6 Note1)", {"SS0", "SS1", "SSt"});
    CString strLast;
    CHSEADominantPathData* pPaths = Ac1BoxesNote1Paths(*this, pContext, false, strLast);
    if (!pPaths) return -2;
    // A name the manager cannot resolve leaves pFeed null, which ends in the same exception as
    // unusable paths.
    LPCTSTR lpszSS1 = m_ssMgr.Lookup(pContext->SS1);
    CHSEADominantPathData* pFeed = lpszSS1 ? CalcCheckPaths(m_resultData.GetResultData(), lpszSS1) : nullptr;
    if (!Ac1BoxesUsable(pFeed, nBand)) {
        // The paths computed here belong to this box, so they are released on the failing way out
        // as well as on the normal one.
        if (pFeed) pFeed->ExternalRelease();
        AHP_TRACE("(6 Note1)\texception occurs");
        return -2;
    }
    // A marker at the head of SS1's first path is no subsystem and equals no target.
    const CString strFirst = pFeed->GetNodeMarker(nBand, 0, 0) == DP_NODE_SUBSYSTEM
                                 ? CGfxUtil::WithoutWaveSuffix(Ac1BoxesNode(pFeed, nBand, 0, 0))
                                 : CString();
    // Released as soon as the head is copied into strFirst; pFeed must not be used below this
    // line.
    pFeed->ExternalRelease();
    // A looped first path of SSt answers 22 until bLoopFuncDone is 1 and 19 from then on, so the
    // loop treatment is not asked for again and again.
    if (SLAVE_MODE == 0 && pPaths->IsLooped(nBand, 0)) return pContext->bLoopFuncDone == 1 ? 19 : 22;
    // Reached when no loop has to be handled, so the next loop starts with 22 again.
    pContext->bLoopFuncDone = 0;
    CHSEASubsystemTable sources;
    GetModelStSourceSubsystems(sources);
    // Three independent reasons lead to (16): SS1's first path is headed by SSt, the first path of
    // SSt is in error, or that path starts at a structure that is not among the model's sources.
    // The empty tests keep a missing name from counting as a reason.
    const int r = (!strFirst.IsEmpty() && strFirst == pContext->SSt) || pPaths->IsError(nBand, 0) ||
                          (!strLast.IsEmpty() && !Ac1BoxesHolds(sources, strLast) && IsStructure(strLast))
                      ? 1
                      : 0;
    AHP_TRACE("(6 Note1)\tgo to %s", r ? "(16)" : "(6 Note1)");
    return r;
}

// Uses only where SSt's first path starts: 1, to (d), when that subsystem is one of the model's
// sources, else 0, to (6a). SS1 plays no part in the decision.
int CAutoHP::AC1_BOX_6Note1b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_6Note1b", -1);
    Ac1BoxesShow(*this, pContext, "(6 Note1)", {"SS0", "SSt"});
    CString strLast;
    if (!Ac1BoxesNote1Paths(*this, pContext, true, strLast)) return -2;
    CHSEASubsystemTable sources;
    GetModelStSourceSubsystems(sources);
    // A path without a subsystem leaves strLast empty, which Ac1BoxesHolds rejects, so the box
    // then goes on to (6a).
    const int r = Ac1BoxesHolds(sources, strLast) ? 1 : 0;
    AHP_TRACE("(6 Note1)\tgo to %s", r ? "(d)" : "(6a)");
    return r;
}

int CAutoHP::AC1_BOX_6a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_6a", -1);
    return Ac1BoxesIsSS0(*this, pContext, "(6a)", "SS1");
}

// Asks whether SS1 is an acoustic source, judged by the loaded results, whereas AC1_BOX_6e asks
// the model's own source list.
int CAutoHP::AC1_BOX_6b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_6b", -1);
    AHP_TRACE("(6b)\tSS1=%s", pContext->SS1.GetString());
    pContext->SS00.Empty();
    CHSEASubsystemTable sources;
    for (CHSEAResultData* pResult : m_arrResultData) {
        // The array may have empty places, which are passed over.
        if (!pResult) continue;
        CHSEASubsystemTable inputs;
        pResult->GetInputSubsystems(&inputs, FALSE);
        // Only the first input of a result is looked at: a result whose first input is not
        // acoustic adds nothing, even if a later input is.
        if (inputs.GetCount() > 0 && IsAcoustic(inputs.GetName(0))) sources.Add(inputs.GetName(0));
    }
    // SS00 takes SS1 whatever the answer, so after a NO it holds SS1 as well.
    pContext->SS00 = pContext->SS1;
    return Ac1BoxesAnswer(*this, "(6b)\tgo to %s", Ac1BoxesHolds(sources, pContext->SS1));
}

int CAutoHP::AC1_BOX_6e(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_6e", -1);
    AHP_TRACE("(6e)\tSS1=%s", pContext->SS1.GetString());
    CHSEASubsystemTable sources;
    GetModelStSourceSubsystems(sources);
    return Ac1BoxesAnswer(*this, "(6e)\tgoto %s", Ac1BoxesHolds(sources, pContext->SS1));
}

// Leaves the decision to IsTargetSubsystem, which gets SS1 as stored, suffix included if it has
// one.
int CAutoHP::AC1_BOX_6f(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_6f", -1);
    AHP_TRACE("(6f)\tSS1=%s", pContext->SS1.GetString());
    return Ac1BoxesAnswer(*this, "(6f)\tgoto %s", IsTargetSubsystem(pContext->SS1));
}

// ---- boxes 7 to 11a -------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_7(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_7", -1);
    Ac1BoxesShow(*this, pContext, "(7)", {"SS0", "SS1"});
    // Only a value above zero answers YES; zero and negative values both answer NO.
    const double er = GetExpER(pContext->SS0, pContext->SS1, -1);
    AHP_TRACE("(7)\tER_exp_SS0_SS1=%e", er);
    return Ac1BoxesAnswer(*this, "(7)\tgo to %s", er > 0);
}

// Shared by the boxes 9, 14 and 15, which differ in tag and role only. Answers 1 within the
// tolerance, 0 outside it and -2 when the role's subsystem has no error value.
int CAutoHP::Ac1WithinSourceTolerance(tagAcBoxContext* pContext, const char* pszTag, const char* pszRole) {
    Ac1BoxesShow(*this, pContext, pszTag, {"SS0", pszRole});
    const double e = m_mer.GetMERError(*Ac1BoxesField(pContext, pszRole));
    AHP_TRACE("%s\t%s Err=%e", pszTag, pszRole, e);
    if (AcIsMissing(e)) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    AHP_TRACE("%s\tTargetValue=%e", pszTag, pContext->SrcTargetValue);
    const CString strFormat = CString(pszTag) + "\tgo to %s";
    // The sign of the error does not matter and the limit itself still passes: with a target of
    // 1.0, an error of -1.0 answers YES and 1.2 answers NO.
    return Ac1BoxesAnswer(*this, strFormat, std::fabs(e) <= pContext->SrcTargetValue);
}

int CAutoHP::AC1_BOX_9(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_9", -1);
    return Ac1WithinSourceTolerance(pContext, "(9)", "SS1");
}

int CAutoHP::AC1_BOX_14(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_14", -1);
    return Ac1WithinSourceTolerance(pContext, "(14)", "SS1");
}

int CAutoHP::AC1_BOX_15(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_15", -1);
    return Ac1WithinSourceTolerance(pContext, "(15)", "SSt");
}

// Finds the feeder of SS1 and stores it as SS2, together with the paths it came from in DpSS1.
// AC1_BOX_11 then compares SS2 with SS0.
int CAutoHP::AC1_BOX_10(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_10", -1);
    Ac1BoxesShow(*this, pContext, "(10)", {"SS0", "SS1"});
    // SS2 and DpSS1 are reset as a pair before the calculation, so a failure leaves both empty
    // instead of a feeder from an earlier SS1.
    pContext->SS2.Empty();
    pContext->DpSS1.SetDominantPathData(nullptr);
    CHSEADominantPathData* pPaths =
        CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(pContext->SS1));
    CString strFeeder;
    // No usable paths, or none that names a subsystem: later boxes would work on an empty name.
    if (!Ac1BoxesUsable(pPaths, m_nFreqIndex) ||
        !Ac1FeederWalk("(10)", "SS2", pPaths, pContext->SS1, strFeeder)) {
        // Until they are handed to DpSS1 the paths are held by this box alone, so it must release
        // them when it gives up.
        if (pPaths) pPaths->ExternalRelease();
        AHP_TRACE("(10)\texception occurs");
        return -2;
    }
    pContext->SS2 = strFeeder;
    pContext->DpSS1.SetDominantPathData(pPaths);
    return 1;
}

int CAutoHP::AC1_BOX_11(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_11", -1);
    return Ac1BoxesIsSS0(*this, pContext, "(11)", "SS2");
}

int CAutoHP::AC1_BOX_11a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_11a", -1);
    Ac1BoxesShow(*this, pContext, "(11a)", {"SS0", "SS1"});
    // In slave mode the model is not asked.
    const bool bConnected =
        SLAVE_MODE != 1 && m_pModel && m_pModel->IsConnected(pContext->SS0, pContext->SS1, 0) == 1;
    return Ac1BoxesAnswer(*this, "(11a)\tgo to %s", bConnected);
}

// ---- boxes 12 and 12a -----------------------------------------------------------------------------

int CAutoHP::Ac1LowerDirect(tagAcBoxContext* pContext, const char* pszA, const char* pszB, double& dCurrent,
                            double& dNew) {
    // Prepares a value only: the model stays unchanged until a box of the family 13 applies dNew.
    // Answers 1 when prepared, 19 when the pair is not connected, -2 when the current CLF is
    // missing.
    const CString& a = *Ac1BoxesField(pContext, pszA);
    const CString& b = *Ac1BoxesField(pContext, pszB);
    // Both slots are reset first, so a failing box cannot leave the value of an earlier pass for
    // the family 13 to apply.
    dCurrent = dNew = kAcClfUnset;
    if (!m_pModel || m_pModel->IsConnected(a, b, 0) != 1) {
        AHP_TRACE("(12)\t%s and %s not connected", pszA, pszB);
        return 19;
    }
    const double v = m_resultData.GetDClf(a, b);
    AHP_TRACE("(12)\tCLF_d_%s_%s=%e", pszA, pszB, v);
    if (AcIsMissing(v)) {
        AHP_TRACE("(12)\texception occurs");
        return -2;
    }
    AHP_TRACE("(12)\tCLF_d_new_%s_%s=%e", pszA, pszB, v * 0.8);
    dCurrent = v;
    // The new value is 80 percent of the current one: 0.010 becomes 0.008. The reduction is
    // relative, so a positive CLF stays positive.
    dNew = v * 0.8;
    return 1;
}

int CAutoHP::AC1_BOX_12(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_12", -1);
    Ac1BoxesShow(*this, pContext, "(12)", {"SS0", "SS1"});
    // Fills the slot that AC1_BOX_13b applies.
    return Ac1LowerDirect(pContext, "SS0", "SS1", pContext->CLF_d_SS0_SS1, pContext->CLF_d_new_SS0_SS1);
}

int CAutoHP::AC1_BOX_12a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_12a", -1);
    Ac1BoxesShow(*this, pContext, "(12)", {"SS0", "SS1", "SSt"});
    // Fills the slot of SS1 to SSt, which both AC1_BOX_13a and AC1_BOX_13t read.
    return Ac1LowerDirect(pContext, "SS1", "SSt", pContext->CLF_d_SS1_SSt, pContext->CLF_d_new_SS1_SSt);
}

// ---- the family 13 --------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_13a(tagAcBoxContext* pContext) {
    // Like the other one-line boxes below, it only names its row; the id must match one in
    // kAc1Box13Rows, or the answer is -2 and the model stays as it was.
    return Ac1Box13Direct(pContext, "13a");
}
int CAutoHP::AC1_BOX_13b(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13b");
}
int CAutoHP::AC1_BOX_13d(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13d");
}
int CAutoHP::AC1_BOX_13e(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13e");
}
int CAutoHP::AC1_BOX_13f(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13f");
}
int CAutoHP::AC1_BOX_13h(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13h");
}
int CAutoHP::AC1_BOX_13i(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13i");
}
int CAutoHP::AC1_BOX_13j(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13j");
}
int CAutoHP::AC1_BOX_13l(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13l");
}
int CAutoHP::AC1_BOX_13m(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13m");
}
int CAutoHP::AC1_BOX_13n(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13n");
}
int CAutoHP::AC1_BOX_13o(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13o");
}
int CAutoHP::AC1_BOX_13v(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13v");
}
int CAutoHP::AC1_BOX_13y(tagAcBoxContext* pContext) {
    return Ac1Box13Direct(pContext, "13y");
}

// The boxes that answer what another box of the family does.
AHP_BOX_AS(AC1_BOX_13c, AC1_BOX_13a)
AHP_BOX_AS(AC1_BOX_13r, AC1_BOX_13a)
AHP_BOX_AS(AC1_BOX_13s, AC1_BOX_13a)
AHP_BOX_AS(AC1_BOX_13z, AC1_BOX_13a)
AHP_BOX_AS(AC1_BOX_13k, AC1_BOX_13j)
AHP_BOX_AS(AC1_BOX_13w, AC1_BOX_13j)
AHP_BOX_AS(AC1_BOX_13u, AC1_BOX_13t)
AHP_BOX_AS(AC1_BOX_13x, AC1_BOX_13g)

int CAutoHP::AC1_BOX_13cc(tagAcBoxContext* pContext, int nSS) {
    // The counterpart of the direct boxes for a global CLF into SSt. With nSS 3 it applies
    // CLF_g_new_SS3_SSt from SS3 to SSt and logs it as CLF_g_SS3_SSt.
    AHP_STEP_FRAME("AC1_BOX_13cc", -1);
    static const char* const kRoles[] = {"SS1", "SS2", "SS3", "SS4"};
    // Runs parallel to kRoles: entry nSS - 1 of both arrays must mean the same subsystem.
    double tagAcBoxContext::*const kSlots[] = {
        &tagAcBoxContext::CLF_g_new_SS1_SSt, &tagAcBoxContext::CLF_g_new_SS2_SSt,
        &tagAcBoxContext::CLF_g_new_SS3_SSt, &tagAcBoxContext::CLF_g_new_SS4_SSt};
    // Only the four path subsystems have a global slot into SSt.
    if (nSS < 1 || nSS > 4) {
        AHP_TRACE("(13)\texception occurs");
        return -2;
    }
    const CString& x = *Ac1BoxesField(pContext, kRoles[nSS - 1]);
    AHP_TRACE("(13)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(13)\tSS%d=%s", nSS, x.GetString());
    AHP_TRACE("(13)\tSSt=%s", pContext->SSt.GetString());
    const double v = pContext->*kSlots[nSS - 1];
    if (AcIsMissing(v)) {
        AHP_TRACE("(13)\texception occurs");
        return -2;
    }
    CString strLabel;
    strLabel.Format("CLF_g_SS%d_SSt", nSS);
    return Ac1ApplyClf(UPDATE_GLOBAL_CLF, x, pContext->SSt, strLabel, v, nullptr);
}

// Applies the whole list lstUpdateClf1 as one update, so the energies are judged once for all
// entries and a negative one takes all of them back together.
int CAutoHP::AC1_BOX_13g(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13g", -1);
    AHP_TRACE("(13)\tSS0=%s", pContext->SS0.GetString());
    // Cleared up front, so the pointer is set only when this run's update stayed in the model.
    pContext->pUpdateLog13g = nullptr;
    Ac1TraceExcluded();
    auto* pLog = new CUpdateLog(m_pModel);
    for (POSITION pos = pContext->lstUpdateClf1.GetHeadPosition(); pos;) {
        const tagUPDATECLF& entry = pContext->lstUpdateClf1.GetNext(pos);
        // An excluded entry drops out alone and the rest of the list is still applied, unlike in
        // Ac1ApplyTwo, where one excluded pair stops both.
        if (m_excludedClf.IsExcluded(entry.SSsrc, entry.SStrg)) continue;
        // An entry without names or new value would make the model refuse the whole list.
        if (entry.SSsrc.IsEmpty() || entry.SStrg.IsEmpty() || AcIsMissing(entry.CLF_d_new)) {
            AHP_TRACE("(13)\tSSsrc=%s\tSStrg=%s\tno new CLF: left out", entry.SSsrc.GetString(),
                      entry.SStrg.GetString());
            continue;
        }
        // The log gets canonical names, while the trace below shows them as the list holds them.
        pLog->AddUpdate(CanonicalName(entry.SSsrc), CanonicalName(entry.SStrg), UPDATE_DIRECT_CLF,
                        m_nFreqIndex, entry.CLF_d_new);
        AHP_TRACE("(13)\tSSsrc=%s\tSStrg=%s\tUpdate CLF_d_new_SSsrc_SStrg=%e", entry.SSsrc.GetString(),
                  entry.SStrg.GetString(), entry.CLF_d_new);
    }
    // With nothing left to apply the answer is 19, the same as after an undone update; the unused
    // log is released here because it never reaches the updater.
    if (pLog->GetUpdateCount() == 0) {
        pLog->InternalRelease();
        return 19;
    }
    CUpdateLog* pApplied = m_updater.Update(pLog, "Update", 1, 1, 1);
    if (!pApplied) {
        AHP_TRACE("(13)\tthe update was not applied");
        return g_bAHPAbort.load() ? -1 : 0;
    }
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("(13)\tNegative ME");
        m_updater.UndoUpdate(pApplied, 1, -1);
        AHP_TRACE("(13)\tUndo Update");
        return 19;
    }
    // Kept in the context so that a later step can refer to exactly this update.
    pContext->pUpdateLog13g = pApplied;
    return 1;
}

int CAutoHP::AC1_BOX_13p(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13p", -1);
    // Both changes leave SS2, towards SS3 and SS4. The pair to SS4 is checked for exclusion first,
    // but the CLF to SS3 is applied first.
    return Ac1ApplyTwo(pContext, {"SS0", "SS2", "SS3", "SS4"}, "SS2", "SS3", pContext->CLF_d_new_SS2_SS3,
                       "SS2", "SS4", pContext->CLF_d_new_SS2_SS4, true, nullptr, nullptr);
}

int CAutoHP::AC1_BOX_13q(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13q", -1);
    // Both changes lead into SS1, from SS3 first and then from SS2.
    return Ac1ApplyTwo(pContext, {"SS0", "SS1", "SS2", "SS3"}, "SS3", "SS1", pContext->CLF_d_new_SS3_SS1,
                       "SS2", "SS1", pContext->CLF_d_new_SS2_SS1, false, nullptr, nullptr);
}

int CAutoHP::AC1_BOX_13t(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13t", -1);
    // Ac1ApplyTwo can return before it writes either pointer, so both are cleared here. If only
    // the second change is undone, pUpdateLog13t1 is set and pUpdateLog13t2 is null.
    pContext->pUpdateLog13t1 = pContext->pUpdateLog13t2 = nullptr;
    return Ac1ApplyTwo(pContext, {"SS0", "SS1", "SS2", "SSt"}, "SS1", "SS2", pContext->CLF_d_new_SS1_SS2,
                       "SS1", "SSt", pContext->CLF_d_new_SS1_SSt, false, &pContext->pUpdateLog13t1,
                       &pContext->pUpdateLog13t2);
}

// Needs no preparing box: it reads the current CLF from SS3 to SSi, halves it and applies it in
// one go. An excluded pair answers 0, an unconnected one 19, a missing value -2.
int CAutoHP::AC1_BOX_13ab(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13ab", -1);
    Ac1BoxesShow(*this, pContext, "(13)", {"SS3", "SSi"});
    Ac1TraceExcluded();
    const CString& a = pContext->SS3;
    const CString& b = pContext->SSi;
    if (Ac1IsExcluded(a, b)) return 0;
    if (!m_pModel || m_pModel->IsConnected(a, b, 0) != 1) {
        AHP_TRACE("(13)\tSS3 and SSi not connected");
        return 19;
    }
    double v = m_resultData.GetDClf(a, b);
    AHP_TRACE("(13)\tCLF_d_SS3_SSi=%e", v);
    if (AcIsMissing(v)) {
        AHP_TRACE("(13)\texception occurs");
        return -2;
    }
    // From 0.02 this makes 0.01. The log shows the same label twice, first with the current and
    // then with the halved value.
    v *= 0.5;
    AHP_TRACE("(13)\tCLF_d_SS3_SSi=%e", v);
    return Ac1ApplyClf(UPDATE_DIRECT_CLF, a, b, "CLF_d_SS3_SSi", v, nullptr);
}
