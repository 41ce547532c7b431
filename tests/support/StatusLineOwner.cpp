/*
 * The map routes message 0x8200 to OnStatus, which copies the text lParam points to.
 */
#include "support/StatusLineOwner.h"

namespace kvtest {

LRESULT CStatusLineOwner::OnStatus(WPARAM, LPARAM l) {
    lines.emplace_back(reinterpret_cast<LPCTSTR>(l));
    return 0;
}

BEGIN_MESSAGE_MAP(CStatusLineOwner, CWnd)
    ON_MESSAGE(0x8200, &CStatusLineOwner::OnStatus)
END_MESSAGE_MAP()

}  // namespace kvtest
