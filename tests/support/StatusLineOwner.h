// A window that stands in for the run dialog of the automatic hybrid process: it keeps the text
// of every status line (message 0x8200) that the process sends it, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/MsgMap.h"
#include "platform/ui/Wnd.h"

namespace kvtest {

class CStatusLineOwner : public CWnd {
public:
    std::vector<std::string> lines;
    afx_msg LRESULT OnStatus(WPARAM, LPARAM l);
    DECLARE_MESSAGE_MAP()
};

}  // namespace kvtest
