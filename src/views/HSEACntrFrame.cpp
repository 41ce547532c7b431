/*
 * Adds nothing but run-time creation to the inherited child frame.
 */
#include "views/HSEACntrFrame.h"

IMPLEMENT_DYNCREATE(CHSEACntrFrame, CMDIChildWnd)

CHSEACntrFrame::CHSEACntrFrame() = default;
CHSEACntrFrame::~CHSEACntrFrame() = default;
