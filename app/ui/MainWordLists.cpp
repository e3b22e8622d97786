// The main window's side of the word-list manager: the lists and folders it works on, reloading
// them, and the Words menu's "Word List Manager..." command.

#include "app/SettingsKey.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "fill/ui/VocabDi.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "words/WordList.h"
#include "words/ui/AnagramDi.h"
#include "words/ui/AutoFindDi.h"
#include "words/ui/FindWordsQV.h"
#include "words/ui/WordListDi.h"
#include "words/ui/WordListManagerHost.h"

namespace {

/// The main window as the manager sees it.
class TMainListHost : public TWordListManagerHost
{
public:
    explicit TMainListHost(TMain &main) : main_(main) {}

    // The lists, folders and font are asked of the main window on each call, so after a reload the
    // manager gets the new state and not a copy.
    std::vector<TWordListEntry> OpenWordLists() const override { return main_.OpenWordLists(); }
    std::vector<std::string> ThemeListNames() const override { return main_.ThemeLists(); }
    std::string WordListFolder() const override { return main_.Settings.ListDir; }
    std::string ThemeListFolder() const override { return main_.Settings.ThemesFolder(); }
    std::string ClueDatabaseFolder() const override { return main_.Settings.DatabaseDir; }
    TFont WordsFont() const override { return main_.Settings.WordsFont; }
    void ReloadWordLists() override { main_.ReloadWordLists(); }
    void ReloadThemeLists() override { main_.ReloadThemeLists(); }
    std::string LastListBackup() const override
    {
        return OpenSettingsKey(false)->ReadString("Last list backup");
    }
    void SetLastListBackup(const std::string &path) override
    {
        OpenSettingsKey(false)->WriteString("Last list backup", path);
    }
    int DefaultListCharset() const override
    {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(false);
        // The value is tested before it is read; until one has been saved the charset is 0.
        return reg->ValueExists("List charset") ? reg->ReadInteger("List charset") : 0;
    }
    void SetDefaultListCharset(int charset) override
    {
        OpenSettingsKey(false)->WriteInteger("List charset", charset);
    }

private:
    TMain &main_;
};

} // namespace

// The two plain pointers are reset by hand so that the next request makes a new dialog. anagramDi_
// is a guarded pointer that becomes null by itself, also when an owner window deletes the dialog,
// and deleting null does nothing.
void TMain::FreeWordDialogs()
{
    delete autoFindDi_;
    autoFindDi_ = nullptr;
    delete findWordDi_;
    findWordDi_ = nullptr;
    delete anagramDi_.data();
}

// The order matters: the dialogs go first because they were given the lists, then the lists are
// freed and loaded, and last the grids are bound to the new ones.
void TMain::ReloadWordLists()
{
    FreeWordDialogs();
    wordLists_.clear();
    loadWordLists();
    // The puzzles' AutoFind lists pointed into the lists just freed.
    const std::vector<TWordListEntry> open = OpenWordLists();
    for (TCWWin *window : PuzzleWindows())
        if (window->HasGrid())
            window->Grid().RebindWordLists(open);
    ReloadThemeLists();
}

void TMain::ReloadThemeLists()
{
    themeLists_ = LoadThemeLists(Settings.ThemesFolder());
    // If the vocabulary dialog does not exist yet, nothing is lost, since VocabDialog() passes
    // themeLists_ on when it makes it.
    if (vocabDi_)
        vocabDi_->SetThemeLists(themeLists_);
}

void TMain::ShowWordMan()
{
    // A fill in any puzzle window blocks the command, not just one in the active puzzle, because
    // all of them share the lists.
    for (const TCWWin *window : PuzzleWindows())
        if (window->Filler()) {
            RunMessageBox(this, "Word lists cannot be changed while a fill is running.",
                          "Word Lists", MB_OK | MB_ICONINFORMATION);
            return;
        }
    TMainListHost host(*this);
    TWordListDi manager(this, host);
    // The placement is restored before the dialog runs and saved however it is closed.
    RestoreFormPlacement(manager, "ListMan");
    manager.RefreshLists();
    manager.exec();
    SaveFormPlacement(manager, "ListMan");
}
