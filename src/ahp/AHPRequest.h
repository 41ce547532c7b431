// Requests of another program to the automatic hybrid process (the document's members RunAHP,
// IsAHPRunning and AbortAHP) and how they are refused. A member opens a CAHPRequestScope for
// its call; a refusal inside it becomes the call's automation error, with the message's text and
// the number of the argument at fault. Without a request the same refusal is a message box.
#pragma once

#include "platform/base/String.h"

class CAHPRequestScope {
public:
    CAHPRequestScope();
    ~CAHPRequestScope();
    CAHPRequestScope(const CAHPRequestScope&) = delete;
    CAHPRequestScope& operator=(const CAHPRequestScope&) = delete;
    // The innermost open request of this thread, or null.
    static CAHPRequestScope* Current();
    // The first message a step of the request reported (its string id, its text); id 0 when none.
    UINT GetNotedID() const { return m_nNotedID; }
    const CString& GetNotedText() const { return m_strNoted; }
    void Note(UINT nID, const CString& strText);

private:
    CAHPRequestScope* m_pOuter = nullptr;
    UINT m_nNotedID = 0;
    CString m_strNoted;
};

// A message a step of a request shows (the settings import's): the open request keeps the first
// one, the reason of a refusal that follows without a text of its own. No-op without a request.
void NoteAHPRequestMessage(UINT nID, const CString& strText);

// The automation error codes of a refusal: an argument at fault, or the state of the process.
inline constexpr WORD kAHPRefusedArgument = 2;
inline constexpr WORD kAHPRefusedState = 15;

// Refuses the request with the text of string nID formatted printf-style with the arguments,
// naming the 1-based automation argument at fault (0 for none). Inside a request it throws the
// call's automation error with the code AHPRefusalCode gives and the text FormatAHPRefusal
// gives; otherwise it shows the message alone in an error box and returns 0.
int RefuseAHPRequest(UINT nID, int nArgument, ...);
// The same with the text composed already.
int RefuseAHPRequestText(UINT nID, int nArgument, const CString& strText);
// The code of a refusal: kAHPRefusedState for a run under way (8580, 7725) and when no argument
// is at fault, else kAHPRefusedArgument.
WORD AHPRefusalCode(UINT nID, int nArgument);
// The text a refusal gives: the message, then which argument is at fault.
CString FormatAHPRefusal(const CString& strText, int nArgument);
