#pragma once

#include <cstdint>
#include <functional>

namespace kiln {

class Object;
class TypeInfo;

/// Memory and object statistics for tools and reports: the run-time memory
/// size of one object, the process's heap figures, and object counts.
///
/// Sizes of objects come from size functions that the asset modules register
/// once at start-up for their types, so this module needs none of them:
///   - Texture2D: width x height x bytes per pixel of its format (RGB24 3,
///     RGBA32 4);
///   - Mesh: the bytes of its vertex channels and index lists;
///   - AudioClip: its samples (frames x channels x 4 bytes);
///   - Material: the object itself plus its stored property values;
///   - Shader: a fixed sizeof(Shader) (the GL programs are shared).
/// Every figure is in bytes. Main thread only; allowed in any hook; each call
/// is cheap except the counts, which walk every object.
namespace MemoryStats {

using SizeFunction = std::function<std::int64_t(const Object& object)>;

/// Gives objects of `type` (and of types derived from it that register none
/// of their own) their size. Registered once per type, at start-up; a second
/// registration replaces the first. Returns true, for use in a static
/// initialiser.
bool RegisterSizeFunction(const TypeInfo& type, SizeFunction size);

/// The memory the object takes, by the size function of its type or its
/// nearest registered base type; 0 for nullptr, for an object whose
/// destruction has begun, and for types without a size function.
std::int64_t GetRuntimeMemorySize(const Object* object);

/// Heap bytes in use by the program's allocations (malloc's in-use bytes,
/// large mapped blocks included).
std::int64_t totalAllocatedMemory();
/// Heap bytes the allocator holds from the system (in use or free).
std::int64_t totalReservedMemory();
/// totalReservedMemory minus what is in use; 0 or more.
std::int64_t totalUnusedReservedMemory();
/// Bytes of the process in RAM (VmRSS of /proc/self/status); -1 when the
/// system does not tell.
std::int64_t residentMemory();

/// Both counts leave out objects whose destruction has begun; one queued by
/// Destroy counts until the end of the frame destroys it.
/// Scene objects that exist, active or not, in any scene (kept ones too).
int sceneObjectCount();
/// Every object that exists: scene objects, components and assets.
int objectCount();

}  // namespace MemoryStats

}  // namespace kiln
