#include "formats/XmlImport.h"

#include "model/Grid.h"
#include "model/XmlPuzzle.h"
#include "model/XmlPuzzleFile.h"

TImportResult ImportXmlPuzzleFile(TImportTarget &target, const TImportRequest &request)
{
    return ImportXmlPuzzleContent(target, request, ReadXmlPuzzleFile(request.FileName));
}

TImportResult ImportXmlPuzzleContent(TImportTarget &target, const TImportRequest &request,
                                     const TXmlPuzzleImport &content)
{
    TImportRequest withTemplate = request;
    // A template the file names that is not installed gives way to the default one.
    if (withTemplate.TemplateName.empty())
        withTemplate.TemplateName = content.TemplateName;
    TImportSession session(target, withTemplate);
    TGrid &grid = session.Begin(content.Width, content.Height);
    session.NoteUnplacedClues(grid.LoadFromXml(content.PuzzleXml));
    // What the reader changed is the file's content, not the user's work.
    grid.SetModified(false);
    return session.FinishAsRead();
}
