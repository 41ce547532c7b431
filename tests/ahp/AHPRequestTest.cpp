// Refusals of the automatic hybrid process: inside a request of another program they are the
// call's automation error, with the message and the argument at fault; for a person, a box.
#include <gtest/gtest.h>

#include "ahp/AHPRequest.h"
#include "platform/com/OleException.h"
#include "platform/ui/MessageQueue.h"
#include "support/ScriptedHost.h"

namespace {

std::string RequestText(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s.str();
}

std::string FormattedText(UINT nID, const char* pszArgument) {
    CString s;
    s.Format(nID, pszArgument);
    return s.str();
}

}  // namespace

TEST(AHPRequest, RefusalInARequestIsTheCallsErrorWithItsCodeTextAndArgument) {
    struct Case {
        UINT nID;
        int nArgument;
        const char* pszDetail;
        WORD wCode;
        std::string text;
    };
    CString strArgument1, strArgument2;
    strArgument1.Format(7607u, 1);
    strArgument2.Format(7607u, 2);
    for (const Case& c : {Case{8099, 2, "/no/such.xls", 2, FormattedText(8099, "/no/such.xls") + "\n" + strArgument2.str()},
                          Case{8580, 0, nullptr, 15, RequestText(8580)},
                          Case{7725, 1, nullptr, 15, RequestText(7725) + "\n" + strArgument1.str()}}) {
        CAHPRequestScope request;
        try {
            if (c.pszDetail)
                RefuseAHPRequest(c.nID, c.nArgument, c.pszDetail);
            else
                RefuseAHPRequest(c.nID, c.nArgument);
            ADD_FAILURE() << c.nID << ": no error";
        } catch (const COleDispatchException& e) {
            EXPECT_EQ(e.m_wCode, c.wCode) << c.nID;
            EXPECT_EQ(e.m_strDescription.str(), c.text) << c.nID;
        }
    }
    EXPECT_EQ(CAHPRequestScope::Current(), nullptr);
}

// A person reads the message alone: the dialog has no arguments to name.
TEST(AHPRequest, RefusalWithoutARequestIsAnErrorBoxAndAnswersZero) {
    AfxSetUiThread();
    CScriptedHost host;
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(RefuseAHPRequest(8580, 1), 0);
    const auto boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.str(), RequestText(8580));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST(AHPRequest, TheRequestKeepsTheFirstMessageItsStepsReported) {
    NoteAHPRequestMessage(8099, "outside");  // no request: nothing kept anywhere
    CAHPRequestScope request;
    EXPECT_EQ(request.GetNotedID(), 0u);
    NoteAHPRequestMessage(8147, "first");
    NoteAHPRequestMessage(8148, "second");
    EXPECT_EQ(request.GetNotedID(), 8147u);
    EXPECT_EQ(request.GetNotedText().str(), "first");
}
