#pragma once

#include "output/JavaAppProps.h"

#include <QDialog>
#include <memory>

class TGrid;

namespace Ui {
class JavaProp;
}

/// The applet's properties: layout and fonts, button captions, script addresses, colours,
/// what happens when the puzzle is complete, title and copyright, and the size limit.
class TJavaProp : public QDialog
{
    Q_OBJECT

public:
    /// upload: the page of script addresses is hidden (the hosting service has its own).
    TJavaProp(QWidget *parent, const TGrid &grid, bool upload);
    ~TJavaProp() override;

    void SetProps(const TJavaAppProps &props);
    /// The settings of the dialog's controls over those of props (texts trimmed).
    TJavaAppProps Props(TJavaAppProps props) const;

private:
    void layoutChanged();
    void buttonsBelowChanged(bool below);
    void alphabetChanged(bool shown);
    void updateEnabled();

    std::unique_ptr<Ui::JavaProp> ui_;
    bool coded_;
};
