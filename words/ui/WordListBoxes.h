#pragma once

#include "words/WordListHost.h"

/// The word lists' questions as the program asks them: in message boxes.
class TWordListBoxes : public TWordListHost
{
public:
    bool AllowMakeWritable(const std::string &fileName) override;
};
