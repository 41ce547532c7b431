// The macro caller and the table of the external modules.
//
// A macro book is a workbook with an executable program beside it, the book's macro program: the
// book's path with its extension replaced by ".macro" ("KelvorModule.xlsm" has
// "KelvorModule.macro"). Running the macro M of the book starts that program directly (never
// through a shell) with the argument list
//     M, argument 1, argument 2, ...
// in the book's folder, and waits for it. Its exit status is the macro's answer: 0 is true and 1
// is false; when it exits with 0 and writes text, the text (trailing line breaks removed) is the
// answer instead. Any other end (another status, a signal, a program that cannot be started) is
// a failing macro: the user is told and the run gives FALSE. A program that has not ended
// within the time limit (SetTimeLimit, 600 s unless set) is stopped, and the run fails so. Run with the single argument
// "--list", the program writes its macros, one "Module.Procedure" a line.
//
// The arguments are given to the program as texts: a text as it stands, a number or a Boolean in
// its text form, an automation object as its "Name" property, an omitted argument as an empty
// text; omitted arguments at the end are left out.
#pragma once

#include <vector>

#include "platform/base/Collections.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/com/Variant.h"

inline constexpr int kMacroArgumentCount = 30;

class CMacroCaller : public CObject {
public:
    CMacroCaller();
    ~CMacroCaller() override;
    CMacroCaller(const CMacroCaller&) = delete;
    CMacroCaller& operator=(const CMacroCaller&) = delete;

    // Slot n (0 to 29) is the macro's argument n + 1; the caller fills it.
    VARIANT& GetArgument(int n) { return m_args[n]; }
    VARIANT& GetResult() { return m_result; }

    // Slots start to end - 1 become omitted (ResetArguments) or empty (ClearArguments). A start
    // below 0 or from 30, or an end of 0 or less or above 30, means all 30 slots; a start from
    // end changes nothing. A failing clear raises a COM error.
    void ResetArguments(int nStart = -1, int nEnd = 0);
    void ClearArguments(int nStart = -1, int nEnd = 0);
    void ClearResult();

    void SetUseRunningExcel(BOOL bUse) { m_bUseRunningExcel = bUse; }
    BOOL GetUseRunningExcel() const { return m_bUseRunningExcel; }

    // Runs the macro of the book with the 30 slots; TRUE with the answer in the result, FALSE
    // (the result unchanged) when the book, its program or the macro fails.
    BOOL RunMacro(LPCTSTR lpszBookPath, LPCTSTR lpszMacro);
    // Appends the book's macros: "Proc", "Module.Proc", "'Book'!Proc" or "'Book'!Module.Proc" as
    // bWithBook and bWithModule say. FALSE when the book or its program is missing.
    BOOL ListMacros(LPCTSTR lpszBookPath, int nWithBook, int nWithModule, CStringArray& names);
    // Whether the book has the macro (compared without regard to case, in the form the name has).
    BOOL HasMacro(LPCTSTR lpszBookPath, LPCTSTR lpszName, BOOL& bFound);

    // The book's macro program.
    static CString GetMacroProgramPath(LPCTSTR lpszBookPath);
    // How long a macro program may run, in seconds, for every caller (0 or less: the default).
    static void SetTimeLimit(int nSeconds);
    static int GetTimeLimit();

private:
    // Runs the program; FALSE when it could not start. The exit status (-1 after a signal) and
    // what it wrote to its output.
    // *pbTimedOut: it overran the time limit and was stopped.
    static BOOL RunProgram(const std::vector<CString>& argv, LPCTSTR lpszFolder, int& nStatus, CString& strOutput,
                           BOOL* pbTimedOut);
    BOOL CheckBook(LPCTSTR lpszBookPath) const;
    static CString ArgumentText(const VARIANT& v);

    BOOL m_bUseRunningExcel = FALSE;
    VARIANT m_args[kMacroArgumentCount];
    VARIANT m_result;
};

// ---- the external modules ------------------------------------------------------------------------
struct tagEXTMODULE {
    int nID;
    LPCTSTR lpszRegName;       // the option value that stores the configured macro
    LPCTSTR lpszDefaultMacro;
    UINT nTitleID;
};

inline constexpr int kExtModuleUpdateModel = 0;
inline constexpr int kExtModuleImportLpTable = 1;
inline constexpr int kExtModuleImportData = 2;

int GetExternalModuleCount();
const tagEXTMODULE* FindExternalModule(int nID);
CString GetExternalModuleDefaultMacro(int nID);
// The module whose option value has that name, or null.
const tagEXTMODULE* FindExternalModuleByRegName(LPCTSTR lpszRegName);
