#pragma once

#include "app/ListUsage.h"

#include <QDialog>
#include <memory>

class QListWidget;
class TGrid;
class TMain;

namespace Ui {
class ListUsageDi;
}

/// "Word List Usage": which word lists AutoFind searches (at most 25, moved between the
/// available lists and those in use), the default list, and the lists and limits of the
/// anagram, word-finding and spelling searches.
class TListUsageDi : public QDialog
{
    Q_OBJECT

public:
    /// The pages, in the order of their tabs.
    enum TPage
    {
        pgAutoFind = 0,
        pgAnagrams = 1,
        pgWordFinding = 2,
        pgSpelling = 3
    };

    explicit TListUsageDi(QWidget *parent);
    ~TListUsageDi() override;

    void Load(const TListUsageChoice &choice);
    /// The values as the dialog holds them now.
    TListUsageChoice Choice() const;
    void ShowPage(int page);

    /// ">" and ">>" while lists are available, "<" while more than one is in use.
    void SetButtons();

private:
    void moveSelected(QListWidget &from, QListWidget &to);
    void addAll();
    void useAllClicked(bool checked);
    bool refuseWhenFull();
    void insertSorted(QListWidget &list, const QString &name);
    void setItem(QListWidget &lost, int firstRow);
    void refillDefaultList();
    void untickUseAll();

    std::unique_ptr<Ui::ListUsageDi> ui_;
    std::vector<std::string> lists_;
};

/// The "Word List Usage" dialog for the grid, opened on a page (TListUsageDi::TPage) and owned
/// by owner. On OK the grid and the program take its values (the grid is marked modified) and,
/// when asked, they are written as the defaults. False when cancelled; nothing changes then.
bool EditListUsage(TMain &main, TGrid &grid, QWidget *owner, int page);
