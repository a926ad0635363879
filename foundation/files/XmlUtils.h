#pragma once

#include <pugixml.hpp>

#include <functional>
#include <string_view>

namespace PelkoEngine {

/// Finds, adds, replaces and removes child elements of an XML element
/// (pugixml's document model). "Child elements" are the element children in
/// document order; comments, text and other nodes are skipped. An absent
/// element is pugixml's null node (tests false).
///
/// Outside text enters through TryParse and through element names and paths;
/// both are checked: a malformed document gives false and one logged error,
/// an invalid element name is refused with a logged error and an absent
/// result, a path that matches nothing gives absent. Passing an absent parent
/// is a programming error (assert, absent result). Main thread only.
class XmlUtils final {
public:
    static constexpr const char* LOG_TAG = "[XmlUtils] ";

    XmlUtils() = delete;

    using DXmlMatch = std::function<bool(const pugi::xml_node& element)>;
    /// Builds the new element inside `scratch` (e.g. scratch.append_child)
    /// and returns it; it is then copied under the parent. Returning a null
    /// node means the factory failed.
    using DXmlCreate = std::function<pugi::xml_node(pugi::xml_document& scratch)>;
    using DXmlSet = std::function<void(pugi::xml_node element)>;

    /// Parses `text` (UTF-8) into `outDocument`. False, after the error
    /// "[XmlUtils] TryParse: <sourceName>: <reason> at offset <n>", for text
    /// pugixml cannot parse, for a document without exactly one root element,
    /// and for text outside the root element. pugixml is lenient beyond that
    /// (it keeps undefined entities as text and the first of two equal
    /// attributes wins a lookup). On failure the document is left empty.
    [[nodiscard]] static bool TryParse(std::string_view text, pugi::xml_document& outDocument, std::string_view sourceName);

    /// The first child element that `match` accepts (the first child element
    /// when `match` is empty); absent when none.
    static pugi::xml_node FindXmlChild(const pugi::xml_node& parentElem, const DXmlMatch& match = {});

    /// Walks down the path's parts (split at every '/' and '\\'), at each
    /// level taking the first child element whose name equals the part
    /// ignoring ASCII case. Absent for an empty path and as soon as a level
    /// has no match ("a//b" finds nothing).
    static pugi::xml_node FindXmlElement(const pugi::xml_node& parentElem, std::string_view elementPath);

    /// Creates an element with `createFunc`, appends it as the last child and
    /// passes it to `setAction` (when given); returns it. A factory that
    /// returns no element is a programming error: std::logic_error "Failed to
    /// create child element". An element with an invalid name is refused
    /// (error logged, absent).
    static pugi::xml_node AddXmlChild(pugi::xml_node parentElem, const DXmlCreate& createFunc, const DXmlSet& setAction = {});
    /// The same, creating an element `childName` in the parent's namespace: a
    /// parent "p:root" gets "p:childName" (a name with its own prefix stays as
    /// given); an unprefixed parent's children share its default namespace.
    static pugi::xml_node AddXmlChild(pugi::xml_node parentElem, std::string_view childName, const DXmlSet& setAction = {});

    /// When a child element matches `findPred`, passes it to `setAction` (when
    /// given) and returns it; otherwise adds one as AddXmlChild does.
    static pugi::xml_node SetXmlChild(pugi::xml_node parentElem, const DXmlMatch& findPred, const DXmlCreate& createFunc,
                                      const DXmlSet& setAction = {});
    /// The same with "name equals childName exactly" as the match and a new
    /// element `childName` in no namespace (it gets xmlns="" when a default
    /// namespace is in scope).
    static pugi::xml_node SetXmlChild(pugi::xml_node parentElem, std::string_view childName, const DXmlSet& setAction = {});

    /// Removes the first matching child element; false when none matches.
    static bool RemoveXmlChild(pugi::xml_node parentElem, const DXmlMatch& findPred);
    static bool RemoveXmlChild(pugi::xml_node parentElem, std::string_view childName);

    /// An XML 1.0 element name with at most one ':' between two non-empty
    /// parts (letters, digits and the name punctuation of the standard;
    /// non-ASCII letters as well-formed UTF-8).
    static bool IsValidElementName(std::string_view name);
};

}  // namespace PelkoEngine
