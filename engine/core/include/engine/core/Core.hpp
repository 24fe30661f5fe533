#pragma once
/// engine/core: the object model (scene objects, transforms, components, scenes), the
/// world and its frame loop, time, routines, events, named operations, references,
/// random numbers, type descriptions and the log. Depends on engine/math only.

#include "engine/core/Asset.hpp"
#include "engine/core/AssetLink.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Fnv1a.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeDescription.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/World.hpp"
