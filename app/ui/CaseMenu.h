#pragma once

#include <QString>

class QMenu;
class QWidget;

/// The case menu of answer and number texts ("CapsMen"): "Capitalize", "Initial caps",
/// "Upper case" and "Lower case", each action carrying its tag (0 to 3) as its data.
QMenu *MakeCaseMenu(QWidget *parent);

/// The text in the case of a case-menu tag, after it was first put in lower case: 0 the first
/// character upper case, 1 also every character after a blank, 2 all upper case, 3 all lower.
QString WithCase(const QString &text, int tag);
