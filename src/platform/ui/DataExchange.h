// Dialog data exchange (DDX) and validation (DDV): DoDataExchange moves values between member
// variables and controls by control id. Storing (UpdateData(TRUE)) parses and validates; a value
// that fails shows the class library's message, puts the focus on the control and stops the
// exchange (UpdateData returns FALSE).
#pragma once

#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CWnd;

class CDataExchange {
public:
    BOOL m_bSaveAndValidate;        // TRUE: controls -> members
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    UINT m_idLastControl = 0;

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    // The control nIDC (throws when the dialog has none: a programming error).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last prepared control (selecting an edit's text) and stops the
    // exchange with CUserException.
    [[noreturn]] void Fail();
};

// The class library's prompts (replaceable by the same ids in the language resources).
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117
// The prompt of id nID, from the language resources or the built-in English text.
CString AfxGetPromptText(UINT nID);
// A whole finite number between blanks, read in the C locale, as DDX_Text reads one; FALSE for
// any other text (empty, letters, a number followed by more).
BOOL AfxParseReal(LPCTSTR lpszText, double& value);

// ---- exchange --------------------------------------------------------------------------------
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
// Check box state: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first button of a group (WS_GROUP); value is the index of the checked radio
// button in template order, -1 when none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// Binds rControl to the control nIDC (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// ---- validation (on storing; applies to the control exchanged last) --------------------------
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
// On storing: no more than nChars characters; on loading: limits the edit control to nChars.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);

// Sets a window's text only when it differs (no change notification otherwise).
void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew);
