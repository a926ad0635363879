/*
 * Answers transform, tag and name requests through the owning GameObject.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kiln {

Transform& Component::transform() const { return _gameObject->transform(); }

const std::string& Component::tag() const { return _gameObject->tag(); }

bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

void Component::SetName(std::string_view name) {
    // With no owner attached yet, the call falls back to Object's own SetName.
    if (_gameObject) _gameObject->SetName(name);
    else Object::SetName(name);
}

}  // namespace kiln
