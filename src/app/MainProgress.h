// The status-bar progress of the main frame (messages 1205 to 1209: range, begin, end, text,
// step) as long operations of the data sets report it. The main frame installs a sink when it
// is created; until then, and on threads other than the user-interface thread, the reports go
// nowhere.
#pragma once

#include "platform/base/String.h"

// The main frame's progress messages, sent on the user-interface thread.
constexpr UINT kMsgProgressRange = 1205;  // wParam: low word minimum, high word maximum
constexpr UINT kMsgProgressBegin = 1206;  // shows the progress control and its text
constexpr UINT kMsgProgressEnd = 1207;    // hides them
constexpr UINT kMsgProgressText = 1208;   // wParam: the text (LPCTSTR), copied by the frame
constexpr UINT kMsgProgressStep = 1209;

class CMainProgressSink {
public:
    virtual ~CMainProgressSink() = default;
    virtual void SetRange(int nLower, int nUpper) = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void SetText(LPCTSTR lpszText) = 0;
    virtual void Step() = 0;
};

// Installs the sink (not owned; null: none); returns the previous one.
CMainProgressSink* SetMainProgressSink(CMainProgressSink* pSink);

void SetMainProgressRange(int nLower, int nUpper);
void BeginMainProgress();
void EndMainProgress();
void SetMainProgressText(LPCTSTR lpszText);
void StepMainProgress();
