#include "app/EditLogWnd.h"

void CEditLogWnd::AppendText(LPCTSTR lpszText) { m_strText += lpszText; }
