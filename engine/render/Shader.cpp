#include "engine/render/Shader.h"

#include <map>
#include <vector>

namespace kiln {

namespace {

struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names{std::string()};   // index = id; 0 is no property
};

PropertyNames& Names() {
    static auto* names = new PropertyNames();
    return *names;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    if (name.empty()) return 0;
    PropertyNames& table = Names();
    if (auto it = table.ids.find(name); it != table.ids.end()) return it->second;
    const int id = static_cast<int>(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(std::string(name), id);
    return id;
}

std::string Shader::IdToName(int id) {
    const PropertyNames& table = Names();
    if (id <= 0 || id >= static_cast<int>(table.names.size())) return {};
    return table.names[static_cast<std::size_t>(id)];
}

}  // namespace kiln
