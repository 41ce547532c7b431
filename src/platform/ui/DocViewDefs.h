// The numbered vocabulary of documents, views and frames: the standard command ids, window ids,
// string ids, frame and control-bar styles and the MDI messages, with the values of the class
// library (the resource scripts' menus and tool bars and the code name them by number).
#pragma once

#include "platform/ui/UiDefs.h"

// ---- standard commands -------------------------------------------------------------------------
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
// The recent-file commands are one inclusive run of 16 ids, so the entry index is the id minus
// ID_FILE_MRU_FIRST: 0xE113 is entry 3. Keep the run unbroken.
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_FILE_MRU_FIRST ID_FILE_MRU_FILE1
#define ID_FILE_MRU_LAST ID_FILE_MRU_FILE16
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT 0xE135
// The edit commands (the same values as the text view's).
#define ID_EDIT_CLEAR 57632
// In hex the edit commands run from 0xE120 (57632) to 0xE12C (57644), between the recent files,
// which end at 0xE11F, and the window commands, which start at 0xE130. If another header defines
// the same names, the spelling must match as well as the value, because C++ accepts a repeated
// macro only with identical tokens.
#define ID_EDIT_COPY 57634
#define ID_EDIT_UNDO 57643
#define ID_EDIT_REDO 57644
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
// Same number as AFX_IDW_TOOLBAR, as ID_VIEW_STATUS_BAR is the same as AFX_IDW_STATUS_BAR: the
// command that toggles a bar also names the bar's window. Change such a pair together.
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
// Zero marks a gap between buttons or panes, so it cannot serve as a command id.
#define ID_SEPARATOR 0
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
#define ID_INDICATOR_REC 0xE705

// ---- standard window ids -----------------------------------------------------------------------
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PREVIEW_BAR 0xE802
#define AFX_IDW_RESIZE_BAR 0xE803
// The dock bars lie inside the range AFX_IDW_CONTROLBAR_FIRST to AFX_IDW_CONTROLBAR_LAST, so a
// test on that range catches them along with tool bars and status bars.
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
// Room for 256 panes, a grid of 16 by 16. The scroll bar ids leave 16 places for each direction:
// 0xEA00 to 0xEA0F and 0xEA10 to 0xEA1F, with the size box right after them.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_HSCROLL_FIRST 0xEA00
#define AFX_IDW_VSCROLL_FIRST 0xEA10
#define AFX_IDW_SIZE_BOX 0xEA20
#define AFX_IDW_PANE_SAVE 0xEA21

// ---- standard strings --------------------------------------------------------------------------
#define AFX_IDS_IDLEMESSAGE 0xE001
#define AFX_IDS_OPENFILE 0xF000
#define AFX_IDS_SAVEFILE 0xF001
#define AFX_IDS_ALLFILTER 0xF002
// SetDefaultTitle uses this string when the template has no document name; the number is appended
// to it.
#define AFX_IDS_UNTITLED 0xF003
#define AFX_IDS_SAVEFILECOPY 0xF004
#define AFX_IDS_PREVIEW_CLOSE 0xF005
#define AFX_IDS_PRINTONPORT 0xF040
#define AFX_IDS_ONEPAGE 0xF041
#define AFX_IDS_TWOPAGE 0xF042
#define AFX_IDS_PRINTPAGENUM 0xF043
#define AFX_IDS_PREVIEWPAGEDESC 0xF044
#define AFX_IDP_INVALID_FILENAME 0xF100
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102
#define AFX_IDP_ASK_TO_SAVE 0xF103
// Shown by OpenDocumentFile both when the document object and when its frame cannot be made.
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#define AFX_IDP_FILE_TOO_LARGE 0xF105
#define AFX_IDP_FAILED_TO_START_PRINT 0xF106
// The file messages follow the order of the class library's file exception causes, so the base
// plus the cause gives the id: disk full is cause 13, and 0xF120 + 13 is 0xF12D. Inserting an id
// would shift the later texts.
#define AFX_IDP_FILE_NONE 0xF120
#define AFX_IDP_FILE_GENERIC 0xF121
#define AFX_IDP_FILE_NOT_FOUND 0xF122
#define AFX_IDP_FILE_BAD_PATH 0xF123
#define AFX_IDP_FILE_TOO_MANY_OPEN 0xF124
#define AFX_IDP_FILE_ACCESS_DENIED 0xF125
#define AFX_IDP_FILE_INVALID_FILE 0xF126
#define AFX_IDP_FILE_REMOVE_CURRENT 0xF127
#define AFX_IDP_FILE_DIR_FULL 0xF128
#define AFX_IDP_FILE_BAD_SEEK 0xF129
#define AFX_IDP_FILE_HARD_IO 0xF12A
#define AFX_IDP_FILE_SHARING 0xF12B
#define AFX_IDP_FILE_LOCKING 0xF12C
#define AFX_IDP_FILE_DISKFULL 0xF12D
#define AFX_IDP_FILE_EOF 0xF12E
// Same scheme for archive exceptions: bad schema is cause 7, giving 0xF137.
#define AFX_IDP_ARCH_NONE 0xF130
#define AFX_IDP_ARCH_GENERIC 0xF131
#define AFX_IDP_ARCH_READONLY 0xF132
#define AFX_IDP_ARCH_ENDOFFILE 0xF133
#define AFX_IDP_ARCH_WRITEONLY 0xF134
#define AFX_IDP_ARCH_BADINDEX 0xF135
#define AFX_IDP_ARCH_BADCLASS 0xF136
#define AFX_IDP_ARCH_BADSCHEMA 0xF137

// ---- frame styles ------------------------------------------------------------------------------
#define FWS_ADDTOTITLE 0x00008000L
// The frame styles sit in the low word, clear of the general window styles in the high word, so
// CreateNewFrame can combine FWS_ADDTOTITLE with WS_OVERLAPPEDWINDOW in one value.
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// The style of a view made by a frame.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)
// The position and size a window takes when it is created with the default rectangle.
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// ---- control bars ------------------------------------------------------------------------------
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
// The border bit of a side is its alignment bit shifted right by four: top is 0x2000 and 0x0200.
// The sides can therefore be masked with CBRS_ALIGN_ANY and CBRS_BORDER_ANY.
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
// This bit lies above the low 16, so a bar style kept in a 16-bit value would lose it.
#define CBRS_GRIPPER 0x00400000L
// A bar at the top or bottom runs horizontally, hence 0xA000; left and right give 0x5000, and both
// together equal CBRS_ALIGN_ANY.
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
// The whole low word plus CBRS_GRIPPER; use it as a mask to separate bar styles from other window
// style bits.
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
// A docked bar has its border on the side facing the client area, so left alignment pairs with the
// right border: 0x1000 | 0x0400 is 0x1400.
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
// These values overlap the CBRS_ bits (0x0800 is also CBRS_BORDER_BOTTOM), so the two sets must
// travel in separate values.
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_LIST 0x1000
#define TBSTYLE_AUTOSIZE 0x0010
// Tool-bar button styles (the low word of a button's style; TBBS_ names of the class library).
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN 0x0008
#define TBBS_AUTOSIZE 0x0010
#define TBBS_NOPREFIX 0x0020
// From here the bits describe the current state of a button; the low byte above holds its kind. A
// checked check box is 0x0102.
#define TBBS_CHECKED 0x0100
#define TBBS_INDETERMINATE 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_PRESSED 0x0800
#define TBBS_HIDDEN 0x1000
#define TBBS_WRAPPED 0x2000
// Status-bar pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
// The last two pane styles need more than 16 bits, so hold pane styles in a 32-bit value.
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// ---- MDI messages ------------------------------------------------------------------------------
#define WM_CHILDACTIVATE 0x0022
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
// Zero is not a bit that can be tested; look for MDITILE_HORIZONTAL and take its absence as
// vertical.
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
// The class name of the window that holds the MDI child frames.
#define WC_MDICLIENT "MDIClient"

// ---- file prompts (the same values as the file dialog's) ---------------------------------------
#define OFN_OVERWRITEPROMPT 0x00000002
// The prompt flags are single bits and combine with OR; the decimal or hex spelling must match any
// other definition of the same name.
#define OFN_HIDEREADONLY 0x00000004
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
