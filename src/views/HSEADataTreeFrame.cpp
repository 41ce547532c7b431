#include "views/HSEADataTreeFrame.h"

IMPLEMENT_DYNCREATE(CHSEADataTreeFrame, CMDIChildWnd)

CHSEADataTreeFrame::CHSEADataTreeFrame() = default;
CHSEADataTreeFrame::~CHSEADataTreeFrame() = default;
