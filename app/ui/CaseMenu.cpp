/*
 * Offers four letter cases as a menu and applies the chosen one; each caption's place in the array
 * is the tag that WithCase tests.
 */
#include "app/ui/CaseMenu.h"

#include <QMenu>

QMenu *MakeCaseMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("CapsMen"));
    const char *captions[] = {"Capitalize", "Initial caps", "Upper case", "Lower case"};
    for (int tag = 0; tag < 4; ++tag)
        menu->addAction(QString::fromLatin1(captions[tag]))->setData(tag);
    return menu;
}

QString WithCase(const QString &text, int tag)
{
    QString changed = text.toLower();
    if (tag == 2)
        return changed.toUpper();
    // Tag 0 turns "new YORK" into "New york", tag 1 into "New York".
    for (qsizetype i = 0; i < changed.size() && tag != 3; ++i)
        if (i == 0 || (tag == 1 && changed[i - 1] == ' '))
            changed[i] = changed[i].toUpper();
    return changed;
}
