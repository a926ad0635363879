// XML documents and the element paths read from them.
#include "fuzz/FuzzSupport.h"

#include "foundation/files/XmlUtils.h"

#include <pugixml.hpp>

using PelkoEngine::XmlUtils;

// Parses the input and stops if that fails. Otherwise it looks up one fixed nested path from the
// document, then each top-level node's own name starting at that node.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    pugi::xml_document document;
    if (!XmlUtils::TryParse(fuzz::Text(data, size), document, "fuzz.xml")) return 0;
    (void)XmlUtils::FindXmlElement(document, "manifest/application/activity");
    for (pugi::xml_node node : document.children()) (void)XmlUtils::FindXmlElement(node, node.name());
    return 0;
}
