#pragma once

// A node of a page as the painter reads it: an element (its tag, attributes,
// inline style declarations and children) or a text. Elements carry their
// index in their document's element order, so a box can be traced back to
// its element; a frame element carries the document shown in it. A long
// page has a node for each of its elements and texts: a node keeps its
// attributes in a list, as elements have few.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace web {

struct PageDocument;

struct PageNode {
    // Text nodes: the text. Elements: the lower-case tag.
    std::string text;
    std::string tag;
    // Names and values; where a name comes twice, the first counts.
    std::vector<std::pair<std::string, std::string>> attributes;
    // The style attribute and what scripts set on the style object.
    std::string style;
    std::vector<PageNode> children;
    // The document of a frame element, when it has one.
    std::shared_ptr<PageDocument> frame;
    // Position among the document's elements in document order.
    int elementIndex = -1;
    // A canvas element's drawing, when a script made one (see CanvasBindings).
    int canvas = 0;
    bool isText = false;

    // The value of the attribute of that name; nullptr without one.
    const std::string* findAttribute(const std::string& name) const {
        for (const auto& [key, value] : attributes) {
            if (key == name) {
                return &value;
            }
        }
        return nullptr;
    }
    std::string attribute(const std::string& name) const {
        const auto* value = findAttribute(name);
        return value ? *value : std::string();
    }
};

struct PageDocument {
    // The document URL, against which image URLs resolve.
    std::string url;
    // The text of its style elements and linked style sheets, in document
    // order.
    std::vector<std::string> styleSheets;
    PageNode root;
};

}  // namespace web
