#pragma once

#include "../model/GridFixture.h"
#include "common/Exceptions.h"
#include "formats/ImportSession.h"
#include "platform/ScriptedMessageBoxes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

/// The main window as the importers see it: it opens a plain grid of the asked size for each
/// import and records the importing flag, the requests and the discarded grids.
class ImportTestTarget : public TImportTarget
{
public:
    std::vector<std::unique_ptr<GridFixture>> Windows;
    std::vector<bool> ImportingChanges;
    std::vector<std::string> Templates;
    int Discarded = 0;
    bool Importing = false;
    /// Lays the template's squares on each new grid.
    std::function<void(GridFixture &)> Template;

    void SetImporting(bool on) override
    {
        Importing = on;
        ImportingChanges.push_back(on);
    }

    TGrid &NewGridForImport(const TImportRequest &request, int width, int height) override
    {
        Templates.push_back(request.TemplateName);
        Windows.push_back(std::make_unique<GridFixture>(width, height));
        Windows.back()->Grid->FileName = request.FileName;
        if (Template)
            Template(*Windows.back());
        return *Windows.back()->Grid;
    }

    void DiscardImport(TGrid &grid) override
    {
        for (auto it = Windows.begin(); it != Windows.end(); ++it)
            if ((*it)->Grid.get() == &grid) {
                Windows.erase(it);
                ++Discarded;
                return;
            }
    }

    /// The status texts of the newest window.
    const FakeMain &LastMain() const { return Windows.back()->Main; }
};

/// One import in a test: the target it opens windows in, its result, and whether it was refused.
/// The importers show nothing: a refusal is an ECaptionedError, and what the import tells the
/// user is in the result's report.
struct ImportRun
{
    ImportTestTarget Target;
    ScriptedMessageBoxes Boxes;
    TImportResult Result;
    bool Refused = false;
    std::string Refusal; // "caption: text" of the refusal

    template <typename Import> void Run(Import import)
    {
        try {
            Result = import();
        } catch (const ECaptionedError &error) {
            Refused = true;
            Refusal = error.Caption() + ": " + error.what();
        }
        EXPECT_TRUE(Boxes.ShownBoxes().empty()) << "an import reports, it shows nothing";
    }
    /// Each notice of the report, then the refusal, as "caption: text".
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const TReadNotice &notice : Result.Report.Notices)
            texts.push_back(notice.Caption + ": " + notice.Text);
        if (Refused)
            texts.push_back(Refusal);
        return texts;
    }
    /// The one message (notice or refusal), or "" when there were none or several.
    std::string Message() const
    {
        const std::vector<std::string> texts = Messages();
        return texts.size() == 1 ? texts[0] : "";
    }
};
