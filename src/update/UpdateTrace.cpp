/*
 * Writes blocks of tab-separated text to a trace file. WriteBlockHeader opens the file on demand,
 * while Write and WriteUpdateRecords only add to one already open, so a block has to begin with
 * its header. When Open fails, the later writes are dropped silently.
 */
#include "update/UpdateTrace.h"

#include <cstdarg>
#include <cstdio>

#include "core/SystemContext.h"
#include "platform/base/Time.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "update/UpdateToolSupport.h"

namespace {

constexpr UINT IDS_UPDATE_TRACE_TIME_FORMAT = 8144;

CString FormatTraceTime(const CTime& time) { return time.Format(IDS_UPDATE_TRACE_TIME_FORMAT); }

}  // namespace

BOOL CUpdateTraceFile::Open() {
    // Must come before the real open: modeCreate would empty the file and lose the blocks already
    // written.
    if (IsOpen())
        return TRUE;
    if (m_strPath.IsEmpty())
        return FALSE;
    return CStdioFile::Open(m_strPath, modeCreate | modeWrite | shareDenyNone);
}

void CUpdateTraceFile::Write(const char* pszFormat, ...) {
    if (!IsOpen())
        return;
    va_list args;
    va_start(args, pszFormat);
    std::vfprintf(m_pStream, pszFormat, args);
    va_end(args);
}

void CUpdateTraceFile::WriteBlockHeader(const char* pszTitle, CSEAModelData* pModel) {
    if (!Open())
        return;
    ISystemContext& context = GetSystemContext();
    Write("########## %s ##########\n", pszTitle);
    Write("DATE TIME:\t%s\n", FormatTraceTime(CTime::GetCurrentTime()).GetString());
    Write("PROJECT FILE:\t%s\n", context.GetProjectPathName().GetString());
    // The line is written without a name when there is no model, so a header keeps its line count.
    Write("SEA MODEL:\t%s\n", pModel ? pModel->GetName().GetString() : "");
    Write("EXE VERSION:\t%s\n", context.GetProgramVersion().GetString());
    Write("EXE MOD DATE:\t%s\n\n", FormatTraceTime(CTime(context.GetProgramFileTime())).GetString());
}

void CUpdateTraceFile::WriteUpdateRecords(const CUpdateLog* pLog, CSEAModelData* pModel) {
    Write("[NO.]\t[SRC]\t[RES]\t[FREQ]\t[TYPE]\t[OLD]\t[NEW]\n");
    // A null log ends the loop at once and leaves just the column line. Records are numbered from
    // 0, as in the log.
    for (int i = 0; pLog && i < pLog->GetUpdateCount(); ++i) {
        const UPDATE* u = pLog->GetUpdate(i);
        Write("%d\t%s\t%s\t%g\t%s\t%e\t%e\n", i, u->Name1.GetString(), u->Name2.GetString(),
              GetModelBandFrequency(pModel, u->Band), u->Type == UPDATE_DIRECT_CLF ? "DCLF" : "GCLF", u->OldValue,
              u->NewValue);
    }
}
