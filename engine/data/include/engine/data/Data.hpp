#pragma once
/// engine/data: data files (scenes, object templates, data assets, project settings),
/// the asset database that owns every asset, instantiation of templates and live object
/// trees, saving, and validation. The file format is described in docs/data-format.md.
/// Depends on engine/core.

#include "engine/data/AssetDatabase.hpp"
#include "engine/data/AssetFiles.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/ObjectTemplate.hpp"
#include "engine/data/ProjectSettings.hpp"
#include "engine/data/Saving.hpp"
#include "engine/data/SceneLoading.hpp"
#include "engine/data/TypeListing.hpp"
#include "engine/data/Validation.hpp"
