#pragma once

#include "model/LinkWords.h"

#include <QDialog>
#include <memory>

namespace Ui {
class LinkWordsDi;
}
class TGrid;

/// "Link Clues": the setter picks entries that are not linked yet, puts them in order and links
/// them into one group, whose head carries the clue, the number text and the whole format.
/// "&Set links and select new set" links a group and starts on the next one; OK links the group
/// shown and closes.
class TLinkWordsDi : public QDialog
{
    Q_OBJECT

public:
    TLinkWordsDi(QWidget *parent, TGrid &grid);
    ~TLinkWordsDi() override;

    /// Lists the grid's entries that are not linked and empties the words to link.
    void FillWordList();
    /// A group was linked while the dialog was open.
    bool LinksSet() const { return words_.LinksSet; }

private:
    void include();
    void exclude();
    void changeOrder(int step);
    void showLists(int availableRow, int linkRow);
    void showPreview();
    void updateFormatting();
    void setLinks(bool close);

    std::unique_ptr<Ui::LinkWordsDi> ui_;
    TGrid &grid_;
    TLinkWords words_;
};
