#pragma once

#include "clues/ClueDatabaseHost.h"

/// The clue databases' questions as the program asks them: in message boxes.
class TClueDatabaseBoxes : public TClueDatabaseHost
{
public:
    bool AllowConversion(const std::string &fileName) override;
    bool AllowDeleteOldDatabase(const std::string &oldFileName) override;
};
