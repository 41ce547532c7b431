/*
 * Keeps the open workbooks of an application, hands them to an external spreadsheet program for
 * viewing, and holds the process-wide clip of copied cells. While the application is visible,
 * Open, Save and SetVisible lead to Show, which picks the workbook's own file or a fresh copy and
 * passes its path to the replaceable launcher. Copy turns a block into a self-contained clip, and
 * Paste translates its styles and offsets for the target sheet. The launcher is shared through an
 * atomic, the application registry and the clip each through a mutex; an application's own members
 * have no lock.
 */
#include "platform/workbook/WorkbookApplication.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/base/Path.h"
#include "platform/base/Spawn.h"

// ---- the spreadsheet launcher -------------------------------------------------------------------

namespace {

bool LaunchWithDesktop(const char* pszPath) {
    // An absolute path never reads as an option of xdg-open.
    std::error_code ec;
    std::string path = std::filesystem::absolute(pszPath, ec).string();
    if (ec) return false;
    return SpawnDetached({"xdg-open", CString(path)});
}

// Null stands for the default, LaunchWithDesktop, so restoring the default needs no access to that
// function.
std::atomic<SpreadsheetLauncher> g_launcher{nullptr};

std::mutex g_runningLock;
// Weak pointers, so being listed here never keeps an application alive. Entries are in order of
// creation, which GetRunning relies on; g_runningLock guards the list.
std::vector<std::weak_ptr<CWorkbookApplication>> g_running;

}  // namespace

SpreadsheetLauncher SetSpreadsheetLauncher(SpreadsheetLauncher pLauncher) { return g_launcher.exchange(pLauncher); }

bool LaunchSpreadsheetProgram(const char* pszPath) {
    // Loaded once, so that a launcher replaced on another thread cannot change between the null
    // test and the call.
    SpreadsheetLauncher launcher = g_launcher.load();
    return (launcher ? launcher : LaunchWithDesktop)(pszPath);
}

// ---- the application ----------------------------------------------------------------------------

CWorkbookApplication::CWorkbookApplication() = default;
CWorkbookApplication::~CWorkbookApplication() = default;

std::shared_ptr<CWorkbookApplication> CWorkbookApplication::Create() {
    auto app = std::make_shared<CWorkbookApplication>();
    std::lock_guard lock(g_runningLock);
    // Dead entries are dropped only here, so the list stays bounded by the applications alive at
    // the last Create plus the new one.
    std::erase_if(g_running, [](const std::weak_ptr<CWorkbookApplication>& w) { return w.expired(); });
    g_running.push_back(app);
    return app;
}

std::shared_ptr<CWorkbookApplication> CWorkbookApplication::GetRunning() {
    std::lock_guard lock(g_runningLock);
    // Walks from the newest entry back. An application that has quit may still be held by its
    // callers, so a live pointer alone is not enough.
    for (auto it = g_running.rbegin(); it != g_running.rend(); ++it)
        if (auto app = it->lock(); app && !app->m_bQuit) return app;
    return nullptr;
}

std::shared_ptr<CWorkbook> CWorkbookApplication::GetWorkbook(int n) const {
    return n >= 1 && n <= GetWorkbookCount() ? m_books[static_cast<std::size_t>(n - 1)] : nullptr;
}

std::shared_ptr<CWorkbook> CWorkbookApplication::Open(const char* pszPath) {
    std::error_code ec;
    // The path is made absolute and its dots are folded before the comparison, so "a/../b.xlsx"
    // and "b.xlsx" find the same open workbook. The folding is purely textual: symbolic links are
    // not resolved.
    CString full = pszPath ? std::filesystem::absolute(pszPath, ec).lexically_normal().string().c_str() : "";
    for (const auto& book : m_books)
        if (!book->GetPath().IsEmpty() && book->GetPath() == full) return book;
    // If loading throws, the list of open workbooks has not been touched yet.
    auto book = CWorkbook::Load(pszPath);
    m_books.push_back(book);
    if (m_bVisible) Show(book);
    return book;
}

std::shared_ptr<CWorkbook> CWorkbookApplication::Add() {
    auto book = CWorkbook::CreateNew(3);
    CString name;
    // The counter only rises, so after "Book1" is closed the next new workbook is still "Book2".
    name.Format("Book%d", ++m_nUntitled);
    book->SetUntitledName(name);
    m_books.push_back(book);
    return book;
}

// A given path always causes a write, even without changes; with no path or an empty one, only a
// changed workbook is written. An exception while saving skips the removal, so the workbook stays
// open with its changes.
void CWorkbookApplication::Close(const std::shared_ptr<CWorkbook>& book, bool bSave, const char* pszPath) {
    if (bSave) {
        if (pszPath && *pszPath) book->SaveAs(pszPath);
        else if (!book->IsSaved()) book->Save();
    }
    std::erase(m_books, book);
}

void CWorkbookApplication::Save(const std::shared_ptr<CWorkbook>& book, const char* pszPath) {
    if (pszPath) book->SaveAs(pszPath);
    else book->Save();
    if (m_bVisible) Show(book);
}

void CWorkbookApplication::Quit() {
    // Drops only this application's references; a workbook that a caller still holds lives on.
    m_books.clear();
    m_bQuit = true;
}

void CWorkbookApplication::SetVisible(bool bVisible) {
    m_bVisible = bVisible;
    if (!bVisible) return;
    for (const auto& book : m_books) Show(book);
}

// A saved workbook with a path is launched once per path, any other once per workbook as a copy.
// Both are recorded only after a successful launch, so a failed one is tried again at the next
// call.
void CWorkbookApplication::Show(const std::shared_ptr<CWorkbook>& book) {
    const CString& path = book->GetPath();
    if (!path.IsEmpty() && book->IsSaved()) {
        if (!m_shown.count(path.str()) && LaunchSpreadsheetProgram(path)) m_shown.insert(path.str());
        return;
    }
    // Expired entries go first; the others are compared by identity, so a live workbook already
    // shown as a copy gets no second one.
    std::erase_if(m_shownCopies, [](const std::weak_ptr<CWorkbook>& w) { return w.expired(); });
    for (const auto& w : m_shownCopies)
        if (w.lock() == book) return;
    // The copy keeps the workbook's name in a folder of its own, so the spreadsheet program
    // shows a familiar title.
    const CString privateFolder = GetPrivateTempFolder();
    if (privateFolder.IsEmpty()) ThrowWorkbookException("No private folder can be made to show the workbook.");
    CString folder;
    // The format puts no separator after the private folder, so that string has to end with one.
    // The counter rises before anything can fail, which gives each attempt its own folder name.
    folder.Format("%sshown-%d", privateFolder.GetString(), ++m_nCopies);
    std::error_code ec;
    std::filesystem::create_directory(folder.str(), ec);
    if (ec) ThrowWorkbookException("The folder \"%s\" cannot be made: %s", folder.GetString(), ec.message().c_str());
    // Only the stem is kept, because ".xlsx" is appended below: "Sales.xlsx" gives "Sales" and
    // then "Sales.xlsx" again.
    std::string name = std::filesystem::path(book->GetName().str()).stem().string();
    if (name.empty()) name = "Book";
    const std::string copy = folder.str() + "/" + name + ".xlsx";
    const std::string bytes = book->SaveXlsx();
    {
        // The inner scope closes the file before the launcher runs, and the flush brings out write
        // errors while they can still stop the launch.
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) ThrowWorkbookException("The copy \"%s\" cannot be written.", copy.c_str());
    }
    if (LaunchSpreadsheetProgram(copy.c_str())) m_shownCopies.push_back(book);
}

// ---- the clipboard ------------------------------------------------------------------------------

namespace {

struct CClipCell {
    CWorkbookCell cell;  // style: an index into CClip::styles
};

// The defaults are also what Paste gives a target row for which the source had no stored row.
struct CClipRow {
    double height = 0;
    bool customHeight = false;
    bool hasStyle = false;
    std::uint32_t style = 0;
};

// A copied block cut loose from its source: positions are zero-based offsets from its top left
// corner and style numbers index its own table. It therefore stays usable after the source
// workbook changes or closes.
struct CClip {
    bool bValid = false;
    bool bRows = false;
    int nRows = 0, nCols = 0;
    std::vector<CWorkbookStyle> styles;
    std::map<std::pair<int, int>, CClipCell> cells;  // by offset from the top left corner
    std::map<int, CClipRow> rows;
    std::vector<CCellRect> merges;                   // offsets
    std::vector<CWorkbookComment> comments;          // offsets
    std::vector<CWorkbookChart> charts;              // anchors as offsets
};

// Guards g_clip. It is not recursive, so no method may call another clipboard method while holding
// it.
std::mutex g_clipLock;
CClip g_clip;

}  // namespace

// Builds the whole clip in a local variable and swaps it in at the end, so an exception on the way
// leaves the previous clip in place.
void CWorkbookClipboard::Copy(const CWorksheet& sheet, const CCellRect& rect, bool bRows) {
    CWorkbook* pBook = sheet.GetWorkbook();
    if (!pBook) ThrowWorkbookException("The worksheet \"%s\" was deleted.", sheet.GetName().GetString());
    CCellRect r = rect;
    if (bRows) r.left = 1, r.right = kMaxWorkbookColumns;
    CClip clip;
    clip.bValid = true;
    clip.bRows = bRows;
    // Both edges belong to the block: rows 4 to 6 make 3 rows.
    clip.nRows = r.bottom - r.top + 1;
    clip.nCols = r.right - r.left + 1;
    std::map<std::uint32_t, std::uint32_t> styleOf;
    // Gives each distinct source style one slot in the clip, in order of first use: source styles
    // 7, 2, 7 become 0, 1, 0 with two entries in clip.styles.
    auto style = [&](std::uint32_t s) {
        auto [it, bNew] = styleOf.try_emplace(s, static_cast<std::uint32_t>(clip.styles.size()));
        if (bNew) clip.styles.push_back(pBook->GetStyle(s));
        return it->second;
    };
    // Visits only stored rows and cells, so copying whole rows costs what they contain and not the
    // full width of the sheet.
    for (auto it = sheet.m_rows.lower_bound(r.top); it != sheet.m_rows.end() && it->first <= r.bottom; ++it) {
        const CWorkbookRow& row = it->second;
        if (bRows) clip.rows[it->first - r.top] = {row.height, row.customHeight, row.hasStyle, style(row.style)};
        for (auto c = row.cells.lower_bound(r.left); c != row.cells.end() && c->first <= r.right; ++c) {
            CClipCell& cc = clip.cells[{it->first - r.top, c->first - r.left}];
            cc.cell = c->second;
            cc.cell.style = style(c->second.style);
        }
    }
    // A merge that reaches outside the block is left out, since only part of it could be pasted.
    for (const CCellRect& m : sheet.m_merges)
        if (m.top >= r.top && m.bottom <= r.bottom && m.left >= r.left && m.right <= r.right)
            clip.merges.push_back({m.top - r.top, m.left - r.left, m.bottom - r.top, m.right - r.left});
    for (const CWorkbookComment& c : sheet.m_comments)
        if (r.Contains(c.row, c.col)) clip.comments.push_back({c.row - r.top, c.col - r.left, c.author, c.text});
    // A chart goes with the block that holds the top left corner of its frame.
    for (const CWorkbookChart& c : sheet.m_charts) {
        if (!r.Contains(c.anchor.top, c.anchor.left)) continue;
        CWorkbookChart chart = c;
        chart.anchor = {c.anchor.top - r.top, c.anchor.left - r.left, c.anchor.bottom - r.top, c.anchor.right - r.left};
        clip.charts.push_back(std::move(chart));
    }
    std::lock_guard lock(g_clipLock);
    g_clip = std::move(clip);
}

bool CWorkbookClipboard::IsEmpty() {
    std::lock_guard lock(g_clipLock);
    return !g_clip.bValid;
}

bool CWorkbookClipboard::HoldsRows() {
    std::lock_guard lock(g_clipLock);
    return g_clip.bValid && g_clip.bRows;
}

void CWorkbookClipboard::Clear() {
    std::lock_guard lock(g_clipLock);
    g_clip = CClip();
}

// Works on its own copy of the clip, so the lock is held briefly and the same clip can be pasted
// again. Both checks come before the first change, so a refused paste leaves the sheet as it was.
void CWorkbookClipboard::Paste(CWorksheet& sheet, int nRow, int nCol) {
    CClip clip;
    {
        std::lock_guard lock(g_clipLock);
        clip = g_clip;
    }
    if (!clip.bValid) ThrowWorkbookException("Nothing was copied to paste.");
    CWorkbook& book = sheet.Book();
    if (clip.bRows) nCol = 1;
    // Written as a subtraction so that a large nRow cannot overflow. A block of 3 rows may start
    // at kMaxWorkbookRows - 2 at the latest.
    if (nRow < 1 || nCol < 1 || nRow > kMaxWorkbookRows - clip.nRows + 1 || nCol > kMaxWorkbookColumns - clip.nCols + 1)
        ThrowWorkbookException("The copied block does not fit at row %d, column %d.", nRow, nCol);
    CCellRect target{nRow, nCol, nRow + clip.nRows - 1, nCol + clip.nCols - 1};

    // The target block takes the copied cells whole: what was there goes first.
    for (auto it = sheet.m_rows.lower_bound(target.top); it != sheet.m_rows.end() && it->first <= target.bottom; ++it) {
        auto& cells = it->second.cells;
        for (auto c = cells.lower_bound(target.left); c != cells.end() && c->first <= target.right;) {
            c = cells.erase(c);
            // The sheet keeps a running count of its cells, which has to follow each erase.
            --sheet.m_nCells;
        }
    }
    // Removes even merges that only touch the target, as they would otherwise overlap the pasted
    // cells.
    std::erase_if(sheet.m_merges, [&](const CCellRect& m) { return m.Intersects(target); });
    std::erase_if(sheet.m_comments, [&](const CWorkbookComment& c) { return target.Contains(c.row, c.col); });

    std::vector<std::uint32_t> styles;
    // styles[i] becomes the target workbook's number for clip.styles[i], so the order must match.
    for (const CWorkbookStyle& s : clip.styles) styles.push_back(book.InternStyle(s));
    if (clip.bRows) {
        for (int r = 0; r < clip.nRows; ++r) {
            CWorkbookRow& row = sheet.TouchRow(nRow + r);
            auto it = clip.rows.find(r);
            CClipRow info = it == clip.rows.end() ? CClipRow() : it->second;
            row.height = info.height;
            row.customHeight = info.customHeight;
            row.hasStyle = info.hasStyle;
            row.style = info.hasStyle ? styles[info.style] : 0;
        }
    }
    for (const auto& [offset, cc] : clip.cells) {
        CWorkbookCell& cell = sheet.TouchCell(nRow + offset.first, nCol + offset.second);
        cell = cc.cell;
        cell.style = styles[cc.cell.style];
    }
    for (const CCellRect& m : clip.merges)
        sheet.m_merges.push_back({m.top + nRow, m.left + nCol, m.bottom + nRow, m.right + nCol});
    for (const CWorkbookComment& c : clip.comments) sheet.m_comments.push_back({c.row + nRow, c.col + nCol, c.author, c.text});
    // Pasted charts keep their names and series; a frame that would leave the sheet ends at its edge.
    for (CWorkbookChart& c : clip.charts) {
        // A chart is copied when just its top left corner lies in the block, so its frame can
        // reach past the area checked above.
        c.anchor = {c.anchor.top + nRow, c.anchor.left + nCol, std::min(c.anchor.bottom + nRow, kMaxWorkbookRows),
                    std::min(c.anchor.right + nCol, kMaxWorkbookColumns)};
        sheet.m_charts.push_back(std::move(c));
    }
    book.MarkChanged();
}

void CWorkbookClipboard::InsertRows(CWorksheet& sheet, int nRow) {
    int nRows;
    {
        std::lock_guard lock(g_clipLock);
        if (!g_clip.bValid || !g_clip.bRows) ThrowWorkbookException("No rows were copied to insert.");
        // Only the count is read under the lock, which must be released before Paste takes it
        // again.
        nRows = g_clip.nRows;
    }
    // Makes room first; Paste then clears and fills exactly the rows that were opened.
    sheet.InsertRows(nRow, nRows);
    Paste(sheet, nRow, 1);
}
