/*
 * Registers the NodeLink record during static initialisation, with the names its two fields are
 * stored under.
 */
#include "actors/pathnodes/NodeLink.h"

#include "engine/core/FieldCodec.h"

namespace {

const bool kRegistered = kiln::RegisterRecord<NodeLink>("NodeLink", [](auto& record) {
    record.Field("_linkToNodeId", &NodeLink::_linkToNodeId)
        .Field("_traverseLinkBehaviour", &NodeLink::_traverseLinkBehaviour);
});

}  // namespace
