/*
 * Gives every engine object its instance id and resolves ids back to objects. The constructor adds
 * the object to the current context's live table and the destructor takes it out; FindLive, on
 * which Ref::Get depends, reads that same table.
 */
#include "engine/core/Object.h"

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/detail/LiveObjects.h"
#include "engine/core/detail/LiveTable.h"
#include "engine/runtime/EngineContext.h"

#include <string>
#include <vector>

namespace kiln {

namespace detail {
std::uint32_t gLastGeneration = 0;
}

namespace {
detail::LiveTable& Table() { return EngineContext::Current().liveTable(); }
}  // namespace

Object::Object() : _instanceId(Table().Add(this)) {}

// As the base destructor this runs after the derived ones, so the id is removed here only once
// they have finished.
Object::~Object() {
    if (EngineContext::Exists()) Table().Remove(_instanceId, this);   // at exit there may be none
}

const TypeInfo& Object::StaticType() {
    static const TypeInfo& type = detail::RegisterRootType();
    return type;
}

const TypeInfo& Object::GetType() const { return StaticType(); }

std::string Object::ToString() const { return _name + " (" + GetType().shortName() + ")"; }

namespace detail {

Object* FindLive(InstanceID instanceId) noexcept { return Table().Find(instanceId); }

std::size_t LiveObjectCount() noexcept { return Table().liveCount; }

void ForEachLiveObject(const std::function<void(Object&)>& visit) {
    for (const detail::LiveTable::Slot& slot : Table().slots)
        if (slot.object) visit(*slot.object);
}

// Instance 0 in the text means the handle was never set; another number belongs to an object that
// is gone.
void ThrowMissingReference(InstanceID instanceId, const char* typeName) {
    throw MissingReference(std::string("The object of type '") + typeName + "' (instance " +
                           std::to_string(instanceId) + ") has been destroyed or was never set, but it is still being accessed.");
}

}  // namespace detail

}  // namespace kiln
