/*
 * Answers each prompt with IDOK and keeps the texts, so nobody need attend.
 */
#include "bench/RoadWindow.h"

#include "platform/MessageBox.h"

int RoadWindow::AskUser(const std::string &text, const std::string &, unsigned)
{
    told_.push_back(text);
    return IDOK;
}

void RoadWindow::ShowCrashReport(const std::string &message, int, uint32_t)
{
    told_.push_back(message);
}
