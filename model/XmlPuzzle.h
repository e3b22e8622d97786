#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

// The puzzle XML document: the namespaces the program writes, and the name-based access the
// reader uses. Elements are matched by their local name, whatever namespace or prefix they
// carry, and a missing element or attribute reads as its default (empty text, false, 0).

/// The web address of the puzzle-hosting service that the document namespaces are made from.
constexpr std::string_view XmlNamespaceBase = "https://quorvane.invalid";
/// The namespace of an element the program writes: the base, "/xml/" and the element name.
std::string XmlNamespaceOf(std::string_view elementName);

/// Document elements of the documents the program writes.
constexpr const char *XmlDocumentElement = "quorvane";
constexpr const char *XmlAppletDocumentElement = "quorvane-applet";
constexpr const char *XmlPuzzleElement = "rectangular-puzzle";

/// The clue-square problem of TGrid::SaveToXml that a save lets pass unless it is told to raise
/// every problem: a clue square with more arrows than clues.
constexpr const char *XmlMoreArrowsError = "Some clue square clues have more arrows than clues";

/// The options of TGrid::SaveToXml.
struct TXmlSaveOptions
{
    /// Pixels of one square for pictures and cell-size-in-pixels; 0: pictures keep their size.
    int PictureSize = 0;
    /// Solutions, key-word texts and citations are written, and clues link to their words in
    /// every clue order.
    bool WithAnswers = false;
    bool Citations = false;
    /// The word breaks of multi-word answers are written as bars (only in grids without bars).
    bool CollocationBars = false;
    bool HintUrls = false;
    /// Set by the writer when some entry has no clue.
    bool Unwritten = false;
    /// Every clue's format is written, whatever the puzzle's own setting.
    bool Formats = false;
};

/// What a reading of a puzzle could not take into the grid.
struct TXmlReadReport
{
    /// The most clues that are named one by one.
    static constexpr size_t MaxNamedClues = 20;
    /// The clues with text that no entry of the grid could hold, in document order, each as
    /// its list's title, its number, its text and why it was left out (the first MaxNamedClues).
    std::vector<std::string> UnplacedClues;
    /// How many clues with text were left out in all.
    size_t UnplacedCount = 0;
    /// The square pictures left out because their format cannot be read here, each as its
    /// cell's position and the format.
    std::vector<std::string> UnreadPictures;
};

/// The element's name without its namespace prefix.
std::string_view XmlLocalName(const pugi::xml_node &node);
/// The first child element with this local name; an empty node when there is none.
pugi::xml_node XmlChild(const pugi::xml_node &node, std::string_view name);
/// Every child element with this local name, in document order.
std::vector<pugi::xml_node> XmlChildren(const pugi::xml_node &node, std::string_view name);
/// The first element with this local name below the node (depth first), never the node itself.
pugi::xml_node FindXmlNode(const pugi::xml_node &node, std::string_view name);
/// An attribute's text; the empty text when it is absent.
std::string_view XmlAttr(const pugi::xml_node &node, const char *name);
/// The text of the first child element with this local name; empty when it is absent.
std::string XmlChildText(const pugi::xml_node &node, std::string_view name);
/// True when the node holds no child element: only text, or nothing.
bool XmlHoldsOnlyText(const pugi::xml_node &node);
/// The text the node holds directly (its text and CDATA children joined).
std::string XmlOwnText(const pugi::xml_node &node);
/// Every text the node holds, at any depth, joined in document order: the letters of a
/// formatted clue without its tags.
std::string XmlAllText(const pugi::xml_node &node);

/// The puzzle element of a document: "rectangular-puzzle" as the document element itself, or
/// else the first one below the document element.
pugi::xml_node GetPuzzleBinding(const pugi::xml_document &document);

/// A new document with an XML declaration and the document element (quorvane or
/// quorvane-applet) in its namespace; returns the document element.
pugi::xml_node CreateXmlPuzzleDocument(pugi::xml_document &document, const char *elementName);
/// The document as UTF-8 text with its declaration, indented, except inside an element of text
/// and markup (a styled clue or heading), where every blank and line break is text.
std::string XmlDocumentText(const pugi::xml_document &document);
/// True for b, i, u, sub, sup and span: the elements that style the text of a clue or a heading.
bool IsXmlTextStyleName(std::string_view name);
/// One element and everything inside it as UTF-8 text.
std::string XmlNodeText(const pugi::xml_node &node);
/// Parses UTF-8 text into the document; no DTD or entity other than the predefined ones is
/// expanded. Returns false when the text is not a well-formed document.
bool ParseXmlText(pugi::xml_document &document, std::string_view text);
