#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class SpellDi;
class SpellSc;
} // namespace Ui

/// The buttons of the "Spelling" dialog.
enum class TSpellAnswer
{
    Ignore,
    IgnoreAll,
    Add,
    Change,
    Cancel,
};

/// "Spelling": one word that the list does not know, and what to do with it.
class TSpellDi : public QDialog
{
    Q_OBJECT

public:
    explicit TSpellDi(QWidget *parent);
    ~TSpellDi() override;

    /// Shows the word, with the word itself, selected, as its replacement. "&Add to list" is
    /// enabled as canAdd says.
    void ShowWord(const QString &word, bool canAdd);
    QString Replacement() const;
    /// Shows the dialog modally and returns the button pressed (Escape is Cancel). On its first
    /// showing it stands at the middle of its owner horizontally and of the screen vertically.
    TSpellAnswer Ask();
    /// "&Options...": the word-list usage settings of the spelling check.
    std::function<void()> OnOptions;

private:
    void replacementEdited();
    void answer(TSpellAnswer answer);

    std::unique_ptr<Ui::SpellDi> ui_;
    QString word_;
    TSpellAnswer answer_ = TSpellAnswer::Cancel;
    bool placed_ = false;
};

/// The score the words added by a spelling check take in the list.
class TSpellSc : public QDialog
{
    Q_OBJECT

public:
    explicit TSpellSc(QWidget *parent);
    ~TSpellSc() override;

    /// 1 to 100; 50 at first.
    int Score() const;

private:
    std::unique_ptr<Ui::SpellSc> ui_;
};
