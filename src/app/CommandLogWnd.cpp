/*
 * Records user actions as rows of a report list and as lines of text files. AddCommandLog collects
 * its arguments, appends a line to the temporary copy when a path for it is set, and then adds the
 * row. SaveCommandLog writes the rows to the project's log, and LoadCommandLog brings them back
 * through InsertRow. The command index ties the parts together: a row keeps it as its image
 * number, a line starts with it, and the name is looked up from it.
 */
#include "app/CommandLogWnd.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/AppState.h"
#include "platform/base/Archive.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/UiHost.h"

namespace {

// The position of a name is the index kept in the log files and the number of its image, so
// reordering the names changes what saved logs mean. A new name needs a larger nCommandCount, or
// the array does not compile.
LPCTSTR const g_commandNames[CCommandLogWnd::nCommandCount] = {
    "Add item",      "Delete item",    "Change value",  "Show window",       "Import data",
    "Export data",   "Change option",  "Solve",         "Update model",      "Calc. input power",
    "Create DAQ project", "Open project", "Close project", "Save project",   "Duplicate Item",
    "Rename",        "",
};

struct Column {
    LPCTSTR name;
    int width;
};
const Column g_columns[CCommandLogWnd::nColumnCount] = {
    {"Command", 120},    {"Date (Time)", 120},     {"Item", 400},           {"Info.", 300},      {"Freq [Hz]", 80},
    {"Subsystem(Col)", 150}, {"Subsystem(Row)", 150}, {"Old Value", 100}, {"New Value", 100},
};

constexpr UINT kCommandImagesBitmap = 3009;
constexpr COLORREF kCommandImagesMask = RGB(0, 128, 128);
constexpr UINT kMsgCannotOpenLog = 8053;
constexpr UINT kMsgDeleteRows = 1014;

// "%m/%d/%y (%H:%M:%S)" of the current local time (the clock tests may fix).
CString NowText() {
    // Date and time are formatted from one reading of the clock, so they cannot fall on two sides
    // of midnight.
    const CTime now = CTime::GetCurrentTime();
    CString s;
    s.Format("%s (%s)", now.Format("%m/%d/%y").GetString(), now.Format("%H:%M:%S").GetString());
    return s;
}

bool WriteAll(std::FILE* f, const CString& s) {
    return std::fwrite(s.GetString(), 1, static_cast<std::size_t>(s.GetLength()), f) ==
           static_cast<std::size_t>(s.GetLength());
}

// The file's lines, without their line ends (CR LF or LF).
bool ReadLines(const CString& strPath, std::vector<CString>& lines) {
    std::FILE* f = std::fopen(strPath, "rb");
    if (!f) return false;
    std::string line;
    for (int c = std::fgetc(f);; c = std::fgetc(f)) {
        if (c == EOF || c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // An empty line inside the file is kept, but the end of the file adds a line only if
            // characters are left over: "a", CR LF, "b" gives two lines, and "a", CR LF gives one.
            if (c != EOF || !line.empty()) lines.emplace_back(line.c_str());
            line.clear();
            if (c == EOF) break;
            continue;
        }
        line += static_cast<char>(c);
    }
    std::fclose(f);
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CCommandLogWnd, CListCtrl)
    ON_WM_CREATE()
    ON_COMMAND(kCmdDeleteCommandLogRows, &CCommandLogWnd::OnDeleteRows)
    ON_COMMAND(kCmdCommandLogNothing, &CCommandLogWnd::OnNothing)
END_MESSAGE_MAP()

CCommandLogWnd::CCommandLogWnd() = default;
CCommandLogWnd::~CCommandLogWnd() = default;

// The columns are added by OnCreate while the window is being made, so rows can be inserted only
// after this has succeeded.
BOOL CCommandLogWnd::CreatePane(CWnd* pParent, UINT nID) {
    if (!pParent) return CreateEx(0, WC_LISTVIEW, nullptr, WS_POPUP | LVS_REPORT, CRect(0, 0, 400, 200), nullptr, nID);
    return Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 0, 0), pParent, nID);
}

LPCTSTR CCommandLogWnd::GetCommandName(int nCommand) {
    return nCommand >= 0 && nCommand < nCommandCount ? g_commandNames[nCommand] : "";
}

int CCommandLogWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    for (int i = 0; i < nColumnCount; ++i) {
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<LPTSTR>(g_columns[i].name);
        col.cx = g_columns[i].width;
        InsertColumn(i, &col);
    }
    // Image n belongs to command n; a missing bitmap leaves the rows without images.
    if (m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 64, 1)) {
        CBitmap bmp;
        if (bmp.LoadBitmap(kCommandImagesBitmap)) m_imageList.Add(&bmp, kCommandImagesMask);
        SetImageList(&m_imageList, LVSIL_SMALL);
    }
    return 0;
}

// Column 0 takes the command's name, so texts[0] lands in column 1. With nine columns there is
// room for eight texts; further ones are left out of the row.
void CCommandLogWnd::InsertRow(int nCommand, const std::vector<CString>& texts) {
    const int nRow = InsertItem(GetItemCount(), GetCommandName(nCommand), nCommand);
    if (nRow < 0) return;
    for (std::size_t i = 0; i < texts.size() && i + 1 < nColumnCount; ++i)
        SetItemText(nRow, static_cast<int>(i) + 1, texts[i]);
}

// Gives -1 when the row cannot be read. LoadCommandLog skips a line starting with that, since it
// accepts only a digit first.
int CCommandLogWnd::GetRowCommand(int nRow) const {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    return GetItem(&item) ? item.iImage : -1;
}

void CCommandLogWnd::OnDeleteRows() {
    if (AfxMessageBox(kMsgDeleteRows, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    // Runs from the last row up, because deleting a row moves the later ones. With rows 1 and 2
    // selected, going down would delete 1, move 2 into its place and pass over it.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) DeleteItem(i);
}

void CCommandLogWnd::OnNothing() {}

// ---- the temporary copy --------------------------------------------------------------------------

void CCommandLogWnd::SetNewTempLogName() {
    CString folder = GetAppState().GetLogFolder();
    if (folder.IsEmpty() || !FolderExists(folder)) folder = GetPrivateTempFolder();
    std::string name = PathJoin(folder, "cmdXXXXXX.log").GetString();
    // The 4 is the length of ".log", which mkstemps keeps while it replaces the six X in place. It
    // also creates the file, so the name is taken at once; the descriptor is not needed, as
    // AddCommandLogV opens the file by its path for each line.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        m_strTempLogPath.Empty();
        return;
    }
    ::close(fd);
    m_strTempLogPath = name.c_str();
}

void CCommandLogWnd::DeleteTempLog() {
    if (!m_strTempLogPath.IsEmpty()) std::remove(m_strTempLogPath);
    m_strTempLogPath.Empty();
}

// ---- the project's command log file --------------------------------------------------------------

CString CCommandLogWnd::EscapeField(const CString& strText) {
    std::string out;
    for (const char* p = strText.GetString(); *p; ++p) {
        switch (*p) {
        // The backslash is escaped too, so that a real tab (written as \t) differs from a
        // backslash followed by the letter t (written as \\t).
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += *p;
        }
    }
    return CString(out.c_str());
}

CString CCommandLogWnd::UnescapeField(const CString& strText) {
    std::string out;
    for (const char* p = strText.GetString(); *p; ++p) {
        if (*p == '\\') {
            // At the end of the text this reads the terminating zero, which matches no escape, so
            // a lone last backslash is kept, as is an unknown pair such as \x. A known pair is
            // skipped whole: \\t gives a backslash and a t, not a tab.
            const char c = p[1];
            const char plain = c == '\\' ? '\\' : c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : 0;
            if (plain) {
                out += plain;
                ++p;
                continue;
            }
        }
        out += *p;
    }
    return CString(out.c_str());
}

BOOL CCommandLogWnd::SaveCommandLog() {
    const CString strPath = GetAppState().GetCommandLogPath();
    CString strOld = strPath;
    if (strOld.Right(4) == ".log") strOld = strOld.Left(strOld.GetLength() - 4) + ".old";
    else strOld += ".old";
    std::error_code ec;
    // The log is removed only after it has been copied. A failure here is reported through ec and
    // does not stop the save.
    if (std::filesystem::exists(strPath.GetString(), ec) &&
        std::filesystem::copy_file(strPath.GetString(), strOld.GetString(),
                                   std::filesystem::copy_options::overwrite_existing, ec))
        std::filesystem::remove(strPath.GetString(), ec);

    std::FILE* f = OpenLogFileForAppend(strPath);
    if (!f) return FALSE;
    // The open keeps what the file holds, so a file still in place is cut to nothing first;
    // otherwise its old rows would stand before the new ones and be loaded as well.
    bool ok = std::fseek(f, 0, SEEK_SET) == 0 && ::ftruncate(::fileno(f), 0) == 0;
    for (int nRow = 0; ok && nRow < GetItemCount(); ++nRow) {
        CString line;
        line.Format("%d", GetRowCommand(nRow));
        // All nine columns are written, empty ones too, so a line has ten fields: the index, then
        // the command's name, the time and the rest.
        for (int c = 0; c < nColumnCount; ++c) line += "\t" + EscapeField(GetItemText(nRow, c));
        line += "\r\n";
        ok = WriteAll(f, line);
    }
    // fclose comes first in the test so that the file is closed even after a failed write. It also
    // flushes the buffer, so its result can show a write error that fwrite did not.
    ok = std::fclose(f) == 0 && ok;
    return ok ? TRUE : FALSE;
}

BOOL CCommandLogWnd::LoadCommandLog() {
    const CString strPath = GetAppState().GetCommandLogPath();
    // Opened as for writing, so a missing file is made (and reported when it cannot be).
    std::FILE* f = OpenLogFileForAppend(strPath);
    if (!f) return FALSE;
    std::fclose(f);
    std::vector<CString> lines;
    if (!ReadLines(strPath, lines)) return FALSE;
    for (const CString& line : lines) {
        if (line.IsEmpty()) continue;
        const char* p = line.GetString();
        // strtol would accept leading spaces and a sign, so the first character must be a digit.
        if (*p < '0' || *p > '9') continue;
        char* end = nullptr;
        errno = 0;
        const long nCommand = std::strtol(p, &end, 10);
        if (errno || nCommand < 0 || nCommand >= nCommandCount) continue;
        std::vector<CString> pieces;
        int start = 0;
        for (;;) {
            const int tab = line.Find('\t', start);
            pieces.push_back(line.Mid(start, tab < 0 ? line.GetLength() - start : tab - start));
            if (tab < 0) break;
            start = tab + 1;
        }
        std::vector<CString> texts;
        // Field 0 is the index and field 1 the name, which InsertRow looks up again. From "7",
        // "Solve", a time and "Plate", the time goes to column 1 and "Plate" to column 2.
        // Unescaping follows the split, so a tab inside a text does not divide it.
        for (std::size_t i = 2; i < pieces.size(); ++i) texts.push_back(UnescapeField(pieces[i]));
        InsertRow(static_cast<int>(nCommand), texts);
    }
    return TRUE;
}

void CCommandLogWnd::Serialize(CArchive& ar) {
    if (!ar.IsLoading()) return;
    DWORD nCount = 0;
    ar >> nCount;
    // The strings are read although nothing keeps them, because the archive is sequential and
    // whatever follows starts after them.
    for (DWORD i = 0; i < nCount; ++i) {
        CString s;
        ar >> s;
    }
}

// ---- AddCommandLog -------------------------------------------------------------------------------

std::FILE* OpenLogFileForAppend(const CString& strPath) {
    for (;;) {
        if (std::FILE* f = std::fopen(strPath, "ab+")) return f;
        CString format;
        if (!format.LoadString(kMsgCannotOpenLog)) format = "The file %s cannot be opened.";
        CString text;
        // The loaded text serves as the format, so it must hold a single %s for the path.
        text.Format(format.GetString(), strPath.GetString());
        if (AfxMessageBox(text, MB_ICONWARNING | MB_RETRYCANCEL) != IDRETRY) return nullptr;
    }
}

void AddCommandLog(CCommandLogWnd* pWnd, int nCommand, int nCount, ...) {
    va_list args;
    va_start(args, nCount);
    AddCommandLogV(pWnd, nCommand, nCount, args);
    va_end(args);
}

// The nCount arguments must all be plain character pointers, as va_arg cannot check them. A null
// becomes an empty text, so the later ones keep their columns. The line in the temporary copy has
// no command name: its time is field 1, where SaveCommandLog puts it in field 2.
void AddCommandLogV(CCommandLogWnd* pWnd, int nCommand, int nCount, va_list args) {
    std::vector<CString> texts;
    texts.push_back(NowText());
    for (int i = 0; i < nCount; i++) {
        LPCTSTR psz = va_arg(args, LPCTSTR);
        texts.emplace_back(psz ? psz : "");
    }
    if (!pWnd) return;
    if (!pWnd->GetTempLogPath().IsEmpty()) {
        if (std::FILE* f = OpenLogFileForAppend(pWnd->GetTempLogPath())) {
            CString line;
            line.Format("%d", nCommand);
            for (const CString& s : texts) line += "\t" + CCommandLogWnd::EscapeField(s);
            line += "\r\n";
            WriteAll(f, line);
            std::fclose(f);
        }
    }
    pWnd->InsertRow(nCommand, texts);
}
