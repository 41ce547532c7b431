// CHSEATextPad (kind 69): a piece of free text kept in the project's tree: notes, or numbers
// that other parts of the program read line by line. The text lives in the element's text
// buffer and is stored with the project; the text pad window only shows and edits that buffer,
// so closing the window keeps the text. The element remembers the frame of its open window.
//
// The program-wide text pad counter numbers new text pads ("Text Pad~%d"); loading a text pad
// raises it to at least the value the file stored.
//
// Stored form (schema 1): the element part, the counter (DWORD), the buffer's own form.
#pragma once

#include <memory>

#include "core/ElementKinds.h"
#include "core/MElement.h"

class CFrameWnd;
class CTextBuffer;

class CHSEATextPad : public CMElement {
    DECLARE_SERIAL(CHSEATextPad)
public:
    static constexpr int kID = kKindTextPad;

    CHSEATextPad();  // for loading
    // An empty text; the name may be edited.
    CHSEATextPad(LPCTSTR lpszName, CMElement* pParent);
    // Closes the window that shows the element first.
    ~CHSEATextPad() override;

    CTextBuffer& GetTextBuffer() { return *m_pBuffer; }
    // Line nLine of the text without its line end; empty for a line that does not exist.
    CString GetLine(int nLine) const;
    int GetLineCount() const;

    // The frame of the open text pad window; null when none is open. Not stored.
    CFrameWnd* GetFrameWnd() const { return m_pFrame; }
    void SetFrameWnd(CFrameWnd* pFrame) { m_pFrame = pFrame; }

    // The program-wide counter; NextCounter raises it by one and gives the new value.
    static DWORD GetCounter();
    static DWORD NextCounter();
    static void SetCounter(DWORD nValue);

    void Serialize(CArchive& ar) override;

private:
    std::unique_ptr<CTextBuffer> m_pBuffer;
    CFrameWnd* m_pFrame = nullptr;  // not owned
};
