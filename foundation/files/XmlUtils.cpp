/*
 * Parses XML text with pugixml and finds, adds, updates and removes child elements, looking only
 * at element nodes and keeping element names well formed. Parsing accepts a document only with
 * exactly one root element and no stray text around it. The overloads that take a name turn it
 * into a predicate or a factory and pass that to the general overloads, where the tree is changed.
 * New elements are first built in a scratch document, checked, and then copied under the parent,
 * so a refused name leaves the tree as it was.
 */
#include "foundation/files/XmlUtils.h"

#include "engine/runtime/Debug.h"
#include "foundation/utilities/PrintableText.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace PelkoEngine {

namespace {

bool IsChildElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

// Folds only A to Z; bytes of non-ASCII letters must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Decodes one well-formed UTF-8 code point at `at` (no overlong forms, no
// surrogates); false for anything else.
bool DecodeUtf8(std::string_view text, std::size_t& at, std::uint32_t& codePoint) {
    // The cast to unsigned keeps bytes from 0x80 up from turning negative where char is signed.
    // `at` must lie inside the text, and it moves only on success.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++at;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else
        return false;
    // `at + extra` is the index of the last byte needed. A three-byte form starting at index 4 of
    // a 6-byte text would need index 6, so it is refused as cut short.
    if (at + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) return false;
        // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // `minimum` rejects forms longer than needed: C0 80 decodes to 0, below the 0x80 that a
    // two-byte form must reach.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
    at += static_cast<std::size_t>(extra) + 1;
    return true;
}

// The colon is left out because IsValidElementName splits the name there before the halves are
// tested.
bool IsNameStart(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) ||
           (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Adds characters that may follow but not start a name: "a-1" passes, "1a" and "-a" do not.
bool IsNameChar(std::uint32_t c) {
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

// A name without ':' (one half of a prefixed name).
bool IsValidNamePart(std::string_view part) {
    if (part.empty()) return false;
    std::size_t at = 0;
    bool first = true;
    while (at < part.size()) {
        std::uint32_t c = 0;
        if (!DecodeUtf8(part, at, c)) return false;
        if (first ? !IsNameStart(c) : !IsNameChar(c)) return false;
        first = false;
    }
    return true;
}

// The first element of the subtree whose name is invalid; null when none.
pugi::xml_node FirstInvalidName(const pugi::xml_node& element) {
    // Tests the element before its children, so the name reported is the first bad one in document
    // order.
    if (!XmlUtils::IsValidElementName(element.name())) return element;
    for (const pugi::xml_node& child : element.children()) {
        if (!IsChildElement(child)) continue;
        if (const pugi::xml_node bad = FirstInvalidName(child)) return bad;
    }
    return {};
}

// "w:p" gives "w". A name without a colon and one that starts with a colon both give an empty
// prefix.
std::string_view PrefixOf(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The default namespace in scope at `node`: the nearest xmlns attribute.
std::string_view DefaultNamespaceAt(pugi::xml_node node) {
    // The walk ends above the root, where the parent is the document node and not an element. An
    // empty xmlns on the way stops it too and yields an empty result, the same as finding none.
    // The returned view points into the document's own text.
    for (; node && IsChildElement(node); node = node.parent())
        if (const pugi::xml_attribute xmlns = node.attribute("xmlns")) return xmlns.value();
    return {};
}

// Returns a null node so that callers can log and leave in one statement.
pugi::xml_node LogInvalidName(const char* operation, std::string_view name) {
    kiln::Debug::LogError(std::string(XmlUtils::LOG_TAG) + operation + ": invalid element name \"" + PrintableText(name) + "\"");
    return {};
}

bool CheckParent(const pugi::xml_node& parentElem) {
    return KILN_ASSERT(parentElem, "pass a present parent element to XmlUtils");
}

bool HasTextOutsideRoot(const pugi::xml_document& document) {
    for (const pugi::xml_node& node : document.children()) {
        // Blank text between top-level nodes is allowed, also inside a CDATA section; any other
        // character counts as stray text.
        if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) continue;
        for (const char* c = node.value(); *c; ++c)
            if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return true;
    }
    return false;
}

}  // namespace

bool XmlUtils::TryParse(std::string_view text, pugi::xml_document& outDocument, std::string_view sourceName) {
    // Old content goes at once, so after a failure the caller holds an empty document, never the
    // previous one.
    outDocument.reset();
    // Fragment mode keeps text outside the root, so it can be refused below
    // instead of being dropped without a word.
    const pugi::xml_parse_result result =
        outDocument.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    // An empty reason means success at the end. The offset comes from the parser and is set to 0
    // for the two structural refusals, which have no single position.
    std::string reason;
    std::ptrdiff_t offset = result.offset;
    if (!result) {
        reason = result.description();
    } else {
        int roots = 0;
        // Fragment mode also accepts input with no element or with several, so the roots are
        // counted here: "<a/><b/>" gives 2 and is refused.
        for (const pugi::xml_node& node : outDocument.children()) roots += IsChildElement(node) ? 1 : 0;
        if (roots != 1)
            reason = "expected one root element, found " + std::to_string(roots);
        else if (HasTextOutsideRoot(outDocument))
            reason = "text outside the root element";
        offset = 0;
    }
    if (reason.empty()) return true;
    outDocument.reset();
    kiln::Debug::LogError(std::string(LOG_TAG) + "TryParse: " + PrintableText(sourceName) + ": " + reason + " at offset " +
                          std::to_string(offset));
    return false;
}

// With an empty predicate the first child element is the answer. Text and other node kinds are
// never offered to the predicate.
pugi::xml_node XmlUtils::FindXmlChild(const pugi::xml_node& parentElem, const DXmlMatch& match) {
    if (!CheckParent(parentElem)) return {};
    for (const pugi::xml_node& child : parentElem.children())
        if (IsChildElement(child) && (!match || match(child))) return child;
    return {};
}

// Walks down one part at a time, ignoring ASCII case, with "/" and "\" both as separators. For
// "Root/Item" the split is at 4, so "Root" is looked up first, then "Item" from index 5. Each step
// takes the first match and does not go back: if the first "Root" has no "Item", a second "Root"
// is not tried.
pugi::xml_node XmlUtils::FindXmlElement(const pugi::xml_node& parentElem, std::string_view elementPath) {
    if (!CheckParent(parentElem) || elementPath.empty()) return {};
    pugi::xml_node current = parentElem;
    std::size_t start = 0;
    for (;;) {
        const std::size_t split = elementPath.find_first_of("/\\", start);
        const std::string_view part =
            elementPath.substr(start, split == std::string_view::npos ? std::string_view::npos : split - start);
        current = FindXmlChild(current, [part](const pugi::xml_node& e) { return EqualsIgnoringAsciiCase(e.name(), part); });
        // Leaving on a null node here also keeps it from reaching the parent check in the next
        // step.
        if (!current || split == std::string_view::npos) return current;
        start = split + 1;
    }
}

pugi::xml_node XmlUtils::AddXmlChild(pugi::xml_node parentElem, const DXmlCreate& createFunc, const DXmlSet& setAction) {
    if (!CheckParent(parentElem)) return {};
    pugi::xml_document scratch;
    const pugi::xml_node created = createFunc ? createFunc(scratch) : pugi::xml_node();
    // A factory that is empty or returns anything but an element is a programming error and
    // throws, whereas a bad name is logged and gives a null node.
    if (!created || !IsChildElement(created)) throw std::logic_error("Failed to create child element");
    if (const pugi::xml_node bad = FirstInvalidName(created)) return LogInvalidName("AddXmlChild", bad.name());
    // The copy takes the whole subtree into the parent's document. The scratch node dies with this
    // call, so `setAction` and the caller get the copy.
    pugi::xml_node added = parentElem.append_copy(created);
    if (setAction) setAction(added);
    return added;
}

pugi::xml_node XmlUtils::AddXmlChild(pugi::xml_node parentElem, std::string_view childName, const DXmlSet& setAction) {
    if (!CheckParent(parentElem)) return {};
    std::string name(childName);
    const std::string_view parentPrefix = PrefixOf(parentElem.name());
    // A child without a prefix takes over the parent's: "p" under "w:body" becomes "w:p", while
    // "x:p" stays as given.
    if (!parentPrefix.empty() && childName.find(':') == std::string_view::npos) name = std::string(parentPrefix) + ":" + name;
    if (!IsValidElementName(name)) return LogInvalidName("AddXmlChild", childName);
    return AddXmlChild(
        parentElem, [&](pugi::xml_document& scratch) { return scratch.append_child(name.c_str()); }, setAction);
}

pugi::xml_node XmlUtils::SetXmlChild(pugi::xml_node parentElem, const DXmlMatch& findPred, const DXmlCreate& createFunc,
                                     const DXmlSet& setAction) {
    if (!CheckParent(parentElem)) return {};
    // An existing match is updated in place and the factory is not run.
    if (pugi::xml_node found = FindXmlChild(parentElem, findPred)) {
        if (setAction) setAction(found);
        return found;
    }
    return AddXmlChild(parentElem, createFunc, setAction);
}

pugi::xml_node XmlUtils::SetXmlChild(pugi::xml_node parentElem, std::string_view childName, const DXmlSet& setAction) {
    if (!CheckParent(parentElem)) return {};
    if (!IsValidElementName(childName)) return LogInvalidName("SetXmlChild", childName);
    const std::string name(childName);
    // Worked out from the real parent, because the scratch element has no ancestors to inherit
    // from. Under a parent with xmlns="urn:x" a new "Item" gets xmlns="", which keeps it out of
    // that namespace as its plain name says.
    const bool leaveDefaultNamespace = !DefaultNamespaceAt(parentElem).empty();
    // The match is exact in case and, unlike AddXmlChild, takes no prefix from the parent.
    return SetXmlChild(
        parentElem, [&](const pugi::xml_node& e) { return name == e.name(); },
        [&](pugi::xml_document& scratch) {
            pugi::xml_node element = scratch.append_child(name.c_str());
            if (leaveDefaultNamespace) element.append_attribute("xmlns") = "";
            return element;
        },
        setAction);
}

// Removes the first match only; handles to that element or its subtree must not be used
// afterwards. An empty predicate removes the first child element.
bool XmlUtils::RemoveXmlChild(pugi::xml_node parentElem, const DXmlMatch& findPred) {
    if (!CheckParent(parentElem)) return false;
    const pugi::xml_node found = FindXmlChild(parentElem, findPred);
    return found && parentElem.remove_child(found);
}

bool XmlUtils::RemoveXmlChild(pugi::xml_node parentElem, std::string_view childName) {
    return RemoveXmlChild(parentElem, [childName](const pugi::xml_node& e) { return childName == e.name(); });
}

bool XmlUtils::IsValidElementName(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return IsValidNamePart(name);
    // Both halves must be valid, so "a:" and ":b" fail on the empty half, and "a:b:c" fails
    // because "b:c" still holds a colon.
    return IsValidNamePart(name.substr(0, colon)) && IsValidNamePart(name.substr(colon + 1));
}

}  // namespace PelkoEngine
