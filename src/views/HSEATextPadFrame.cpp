/*
 * Registers the frame class for run-time creation; it adds no behaviour.
 */
#include "views/HSEATextPadFrame.h"

IMPLEMENT_DYNCREATE(CHSEATextPadFrame, CMDIChildWnd)

CHSEATextPadFrame::CHSEATextPadFrame() = default;
CHSEATextPadFrame::~CHSEATextPadFrame() = default;
