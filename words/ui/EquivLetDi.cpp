/*
 * Edits a word list's letter map as text: the constructor shows the current map, two buttons
 * replace the text with a generated one, and accept parses it into map_. The word list itself
 * isn't changed here.
 */
#include "words/ui/EquivLetDi.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/ui/CaptionedErrorBox.h"
#include "ui_EquivLetDi.h"
#include "words/WordList.h"
#include "words/ui/ListWords.h"

TEquivLetDi::TEquivLetDi(QWidget *parent, const TWordList &list, const TFont &wordsFont)
    : QDialog(parent), ui_(std::make_unique<Ui::EquivLetDi>()),
      charset_(static_cast<int>(list.CharSet()))
{
    ui_->setupUi(this);
    ui_->MapText->setFont(ListWordsFont(wordsFont, charset_));
    ui_->AccentsBut->setEnabled(charset_ <= 1);
    showMap(list.LetterMap());
    connect(ui_->AccentsBut, &QPushButton::clicked, this, [this] {
        TCharMap map;
        BuildFoldMap(map, charset_);
        // Replaces only the text, so the user can still edit it or cancel.
        showMap(map);
    });
    connect(ui_->UpperBut, &QPushButton::clicked, this, [this] {
        TCharMap map;
        BuildCharMap(map, charset_, LCMAP_UPPERCASE);
        showMap(map);
    });
    connect(ui_->Buttons, &QDialogButtonBox::accepted, this, &TEquivLetDi::accept);
    connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TEquivLetDi::~TEquivLetDi() = default;

void TEquivLetDi::showMap(const TLetterMap &map)
{
    ui_->MapText->setPlainText(ShownListText(LetterMapToLines(map), charset_));
}

void TEquivLetDi::accept()
{
    try {
        // Parsing comes before the base accept: on an error map_ keeps its former value and the
        // dialog stays open with the typed text.
        map_ = LetterMapFromLines(TypedListText(ui_->MapText->toPlainText(), charset_));
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
        return;
    }
    QDialog::accept();
}
