#include "model/XmlPuzzle.h"

#include "model/XmlStepCount.h"

#include <cstring>
#include <sstream>

namespace {

// Collects what a document is written to.
class TStringWriter : public pugi::xml_writer
{
public:
    std::string Text;
    void write(const void *data, size_t size) override
    {
        Text.append(static_cast<const char *>(data), size);
    }
};

} // namespace

std::string XmlNamespaceOf(std::string_view elementName)
{
    return std::string(XmlNamespaceBase) + "/xml/" + std::string(elementName);
}

std::string_view XmlLocalName(const pugi::xml_node &node)
{
    const std::string_view name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node XmlChild(const pugi::xml_node &node, std::string_view name)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        TXmlStepCount::Step();
        if (child.type() == pugi::node_element && XmlLocalName(child) == name)
            return child;
    }
    return {};
}

std::vector<pugi::xml_node> XmlChildren(const pugi::xml_node &node, std::string_view name)
{
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        TXmlStepCount::Step();
        if (child.type() == pugi::node_element && XmlLocalName(child) == name)
            children.push_back(child);
    }
    return children;
}

// Walks the tree without recursion, so that a deeply nested document cannot exhaust the stack.
pugi::xml_node FindXmlNode(const pugi::xml_node &node, std::string_view name)
{
    pugi::xml_node current = node.first_child();
    while (current) {
        TXmlStepCount::Step();
        if (current.type() == pugi::node_element && XmlLocalName(current) == name)
            return current;
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && !current.next_sibling() && current != node)
            current = current.parent();
        if (!current || current == node)
            break;
        current = current.next_sibling();
    }
    return {};
}

std::string_view XmlAttr(const pugi::xml_node &node, const char *name)
{
    return node.attribute(name).value();
}

std::string XmlChildText(const pugi::xml_node &node, std::string_view name)
{
    return XmlOwnText(XmlChild(node, name));
}

bool XmlHoldsOnlyText(const pugi::xml_node &node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return false;
    return true;
}

namespace {

// pugixml walks a tree without recursion, so that a deep document cannot exhaust the stack.
struct TTextCollector : pugi::xml_tree_walker
{
    std::string Text;
    bool for_each(pugi::xml_node &node) override
    {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            Text += node.value();
        return true;
    }
};

} // namespace

std::string XmlAllText(const pugi::xml_node &node)
{
    TTextCollector collector;
    const_cast<pugi::xml_node &>(node).traverse(collector);
    return collector.Text;
}

std::string XmlOwnText(const pugi::xml_node &node)
{
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

pugi::xml_node GetPuzzleBinding(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    if (XmlLocalName(root) == XmlPuzzleElement)
        return root;
    return FindXmlNode(root, XmlPuzzleElement);
}

pugi::xml_node CreateXmlPuzzleDocument(pugi::xml_document &document, const char *elementName)
{
    document.reset();
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(elementName);
    root.append_attribute("xmlns") = XmlNamespaceOf(elementName).c_str();
    return root;
}

bool IsXmlTextStyleName(std::string_view name)
{
    return name == "b" || name == "i" || name == "u" || name == "sub" || name == "sup" ||
           name == "span";
}

namespace {

constexpr const char *XmlIndent = "  ";

// An element of text and markup, such as a clue of styled runs or a heading in bold: every blank
// and line break inside it is part of its text.
bool holdsText(const pugi::xml_node &node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata ||
            (child.type() == pugi::node_element && IsXmlTextStyleName(XmlLocalName(child))))
            return true;
    return false;
}

// An element whose children stand on lines of their own: elements only, none of them text.
bool holdsElementsOnly(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element && node.first_child() && !holdsText(node);
}

// The element's start tag with its attributes, escaped as pugixml escapes them.
std::string startTag(const pugi::xml_node &element)
{
    pugi::xml_document shallow;
    pugi::xml_node copy = shallow.append_child(element.name());
    for (const pugi::xml_attribute &attribute : element.attributes())
        copy.append_copy(attribute);
    TStringWriter writer;
    copy.print(writer, "", pugi::format_raw | pugi::format_no_empty_element_tags,
               pugi::encoding_utf8);
    return writer.Text.substr(0, writer.Text.size() - std::strlen(element.name()) - 3);
}

std::string indentOf(unsigned depth)
{
    std::string indent;
    for (unsigned i = 0; i < depth; ++i)
        indent += XmlIndent;
    return indent;
}

// One node of the document, or the end tag of an element whose children are written.
struct TOutputStep
{
    pugi::xml_node Node;
    unsigned Depth = 0;
    bool EndTag = false;
};

} // namespace

// Indented as pugixml indents, except inside text: pugixml would put each styled run of a clue
// on a line of its own, and the blanks and line breaks of that layout would be the clue's text
// to any other reader. The tree is walked without recursion, as everywhere here.
std::string XmlDocumentText(const pugi::xml_document &document)
{
    TStringWriter writer;
    std::vector<TOutputStep> steps;
    for (pugi::xml_node child = document.last_child(); child; child = child.previous_sibling())
        steps.push_back({child, 0, false});
    while (!steps.empty()) {
        const TOutputStep step = steps.back();
        steps.pop_back();
        const pugi::xml_node &node = step.Node;
        if (step.EndTag) {
            writer.Text += indentOf(step.Depth) + "</" + node.name() + ">\n";
        } else if (holdsElementsOnly(node)) {
            writer.Text += indentOf(step.Depth) + startTag(node) + "\n";
            steps.push_back({node, step.Depth, true});
            for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
                steps.push_back({child, step.Depth + 1, false});
        } else if (holdsText(node)) {
            writer.Text += indentOf(step.Depth);
            node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
            writer.Text += "\n";
        } else {
            node.print(writer, XmlIndent, pugi::format_default, pugi::encoding_utf8, step.Depth);
        }
    }
    return writer.Text;
}

std::string XmlNodeText(const pugi::xml_node &node)
{
    TStringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.Text;
}

bool ParseXmlText(pugi::xml_document &document, std::string_view text)
{
    // Whitespace-only text nodes are kept: a clue of a blank between two styled runs needs them.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    return result && document.document_element();
}
