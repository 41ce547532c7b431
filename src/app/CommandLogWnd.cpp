#include "app/CommandLogWnd.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {
LPCTSTR const g_commandNames[CCommandLogWnd::nCommandCount] = {
    "Add item",    "Delete item",       "Change value",      "Show window",  "Import data",  "Export data",
    "Change option", "Solve",           "Update model",      "Calc. input power", "Create DAQ project",
    "Open project", "Close project",    "Save project",      "Duplicate Item", "Rename",     "",
};

CString NowText() {
    std::time_t t = std::time(nullptr);
    std::tm tmNow{};
    localtime_r(&t, &tmNow);
    char date[32], time[32];
    std::strftime(date, sizeof date, "%m/%d/%y", &tmNow);
    std::strftime(time, sizeof time, "%H:%M:%S", &tmNow);
    CString s;
    s.Format("%s (%s)", date, time);
    return s;
}
} // namespace

LPCTSTR CCommandLogWnd::GetCommandName(int nCommand) {
    return nCommand >= 0 && nCommand < nCommandCount ? g_commandNames[nCommand] : "";
}

void CCommandLogWnd::InsertRow(int nCommand, const std::vector<CString>& texts) {
    m_rows.push_back(Row{nCommand, texts});
}

CString CCommandLogWnd::GetRowText(int nRow, int nColumn) const {
    const Row& row = GetRow(nRow);
    if (nColumn == 0) return GetCommandName(row.nImage);
    if (nColumn - 1 < static_cast<int>(row.texts.size())) return row.texts[static_cast<std::size_t>(nColumn - 1)];
    return CString();
}

void AddCommandLog(CCommandLogWnd* pWnd, int nCommand, int nCount, ...) {
    va_list args;
    va_start(args, nCount);
    AddCommandLogV(pWnd, nCommand, nCount, args);
    va_end(args);
}

void AddCommandLogV(CCommandLogWnd* pWnd, int nCommand, int nCount, va_list args) {
    std::vector<CString> texts;
    texts.push_back(NowText());
    for (int i = 0; i < nCount; i++) {
        LPCTSTR psz = va_arg(args, LPCTSTR);
        texts.emplace_back(psz ? psz : "");
    }
    if (!pWnd) return;

    if (!pWnd->GetTempLogPath().IsEmpty()) {
        // A text file: lines end with CR LF, as the system's text files do.
        if (std::FILE* f = std::fopen(pWnd->GetTempLogPath(), "ab")) {
            CString line;
            line.Format("%d", nCommand);
            for (const CString& s : texts) line.AppendFormat("\t%s", s.GetString());
            line += "\r\n";
            std::fwrite(line.GetString(), 1, static_cast<std::size_t>(line.GetLength()), f);
            std::fclose(f);
        }
    }
    pWnd->InsertRow(nCommand, texts);
}
