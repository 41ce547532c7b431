// The frame that every flow-chart step of the automatic hybrid process shares, for use inside
// members of CAutoHP:
//
//     int CAutoHP::ST_BL0() {
//         AHP_STEP_FRAME("ST_BL0", -1);   // timer record for the whole call; -1 at once on abort
//         AHP_STEP_TRACE("ST_BL0");       // "-> ST_BL0" now, "<- ST_BL0" on every way out
//         AHP_TRACE("(BL0_2)\tgo to YES");
//         ...
//
// The timer record goes to the named log "IO_TIME_LOG" as "CAutoHP::<step>" and is written
// when the step returns, after every other line of the step. A step entered while the abort
// flag is set writes its timer record and nothing into the process log. Trace lines carry the
// line number of the statement that writes them.
#pragma once

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"

inline constexpr const char kAHPTimeLogName[] = "IO_TIME_LOG";

#define AHP_STEP_FRAME(step, abortResult)                                                   \
    CTimeLogScope ahpStepTime_(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", step);         \
    if (g_bAHPAbort.load()) return abortResult

#define AHP_STEP_TRACE(step) CAutoHP::CAHPBoxInOut2 ahpStepTrace_(&m_logOutput, step)

#define AHP_TRACE(...) CDbgFile::TraceTimeCode(&m_logOutput, __LINE__, __VA_ARGS__)

// A box that answers what another box does: its own time record, nothing else.
#define AHP_BOX_AS(box, other)                                                  \
    int CAutoHP::box(tagAcBoxContext* pContext) {                               \
        CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", #box); \
        return other(pContext);                                                 \
    }

// "<tag>\t<role>=<name>": a subsystem of the acoustic boxes' context (pContext) that a box shows.
#define AC_BOX_SHOW(tag, role) AHP_TRACE("%s\t%s=%s", tag, #role, pContext->role.GetString())

// A new CLF SS3 -> SS2 capped at its safe maximum dMax (a maximum of 0: no cap). The maximum and
// the branch are traced under lpszTest, the capped value as lpszCapped ("(box)\tname").
inline double AHPCapAtSafeMax(CDbgFile* pLog, double dValue, double dMax, const char* lpszTest,
                              const char* lpszCapped) {
    CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tCLF_max_SS3_SS2=%e", lpszTest, dMax);
    if (!(dMax > 0)) {
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto NO", lpszTest);
        return dValue;
    }
    CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto YES", lpszTest);
    if (dMax < dValue) dValue = dMax;
    CDbgFile::TraceTimeCode(pLog, __LINE__, "%s=%e", lpszCapped, dValue);
    return dValue;
}

// The frame of the steps of process 2: the abort test at entry (nothing traced), then the
// trace record of the step; no time record.
#define AHP_P2_FRAME(step, abortResult)   \
    if (g_bAHPAbort.load()) return abortResult; \
    CAutoHP::CAHPBoxInOut2 ahpStepTrace_(&m_logOutput, step)
