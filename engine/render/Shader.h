#pragma once

#include <string>
#include <string_view>

namespace kiln {

/// Names of shader properties ("_Color", "_MainTex_ST") as small integer ids,
/// so code that sets a property every frame can look its name up once.
///
/// The engine has one built-in lit shader; a material's shader name only
/// chooses between its lit and unlit forms (see Material). Ids are handed
/// out in the order names are first asked for, start at 1 and stay the same
/// for the whole run (test worlds do not reset them), so a class may keep
/// them in static constants. Main thread only.
class Shader final {
public:
    Shader() = delete;

    /// The id of the property name; the same name always gives the same id.
    /// An empty name gives 0, which no property has.
    static int PropertyToID(std::string_view name);
    /// The name behind an id; empty for 0 and for ids never handed out.
    static std::string IdToName(int id);
};

}  // namespace kiln
