/*
 * Keeps a per-thread chain of nested counts, which must be destroyed in the reverse order of their
 * construction.
 */
#include "model/XmlStepCount.h"

namespace {

thread_local TXmlStepCount *innermost = nullptr;

} // namespace

TXmlStepCount::TXmlStepCount() : outer_(innermost)
{
    innermost = this;
}

TXmlStepCount::~TXmlStepCount()
{
    innermost = outer_;
    if (outer_)
        outer_->steps_ += steps_;
}

void TXmlStepCount::Step()
{
    if (innermost)
        ++innermost->steps_;
}
