#include "views/HSEADataTableFrame.h"

IMPLEMENT_DYNCREATE(CHSEADataTableFrame, CMDIChildWnd)

CHSEADataTableFrame::CHSEADataTableFrame() = default;
CHSEADataTableFrame::~CHSEADataTableFrame() = default;
