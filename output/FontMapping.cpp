/*
 * Fills Qt's process-wide font substitution table once and asks Qt which family a name ends up
 * with, so that layouts naming Windows fonts find a usable face.
 */
#include "output/FontMapping.h"

#include <QFont>
#include <QFontInfo>
#include <QStringList>
#include <mutex>
#include <utility>
#include <vector>

void InstallFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each list is in order of preference: Qt tries the next face when the one before it is
        // not installed.
        const std::vector<std::pair<QString, QStringList>> substitutes = {
            {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
            {"Helvetica", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
            {"Arial Narrow", {"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"}},
            {"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
            {"Times", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
            {"Courier New", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
            {"Courier", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
            {"Symbol", {"OpenSymbol", "DejaVu Sans"}},
            {"Tahoma", {"DejaVu Sans"}},
            {"Verdana", {"DejaVu Sans"}},
            {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
        };
        for (const auto &[name, faces] : substitutes)
            QFont::insertSubstitutions(name, faces);
    });
}

std::string ResolvedFontFamily(const std::string &name)
{
    // The table has to be filled before the lookup. QFontInfo reports the family actually matched,
    // whereas QFont would just return the requested name.
    InstallFontSubstitutes();
    return QFontInfo(QFont(QString::fromStdString(name))).family().toStdString();
}
