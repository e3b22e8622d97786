#pragma once

/// A paper size in millimetres.
struct TPaperSize
{
    int Width = 210;
    int Height = 297;
};

/// The default paper of the user's locale (the paper category of the environment's locale, as
/// LC_ALL, LC_PAPER and LANG name it): US Letter in the United States, A4 in most countries.
/// A4 when the locale is not installed or gives no paper.
TPaperSize LocalePaperSize();
