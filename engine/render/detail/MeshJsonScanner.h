#pragma once

#include "engine/render/Mesh.h"

#include <memory>
#include <string_view>

namespace kiln::detail {

/// The direct reader of a sound .mesh.json file: one pass over the text
/// straight into the mesh's lists, with no tree and no allocation per number.
///
/// It takes only a file the tree reader would read without a word: an object
/// of known members, no "primitive", each member of the right shape and size
/// (numbers read exactly as the tree reader reads them). For anything else
/// (bad text, an unknown or repeated member, a wrong shape, a count or index
/// that does not fit) it returns nullptr without a message, and the caller
/// reads the file through the tree reader, which names the fault.
std::unique_ptr<Mesh> ScanMeshJson(std::string_view text);

}  // namespace kiln::detail
