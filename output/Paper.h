#pragma once

#include <QPageLayout>

class QPrinter;

/// Gives a new printer the paper it prints on unless told otherwise: its queue's default paper,
/// or, without a queue, the default paper of the user's locale. (Qt starts every printer on
/// A4, whatever its queue holds.)
void SetDefaultPaper(QPrinter &printer);

/// The paper of the printer for output that goes elsewhere (PDF files, the print preview): its
/// size and orientation, with the edges the printer cannot print on as the margins.
QPageLayout PaperOf(const QPrinter &printer);
